// The titling dialog driven as a user drives it: lines typed and pasted,
// fonts chosen and cancelled, the caret's line moved with the mouse, a title
// corrected; the preview's geometry and the record Edit makes from it.
#include <cstring>
#include <memory>
#include <vector>

#include "apps/editor/dib_image.h"
#include "apps/editor/drawdib_image.h"
#include "apps/editor/effect.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "apps/editor/tests/marks_fixtures.h"
#include "apps/editor/title_dialog.h"
#include "platform/framework/afx_file.h"
#include "platform/framework/edit_ctrl.h"

using namespace KavloTest;

namespace {

// The preview's scale for pictures of the sizes the dialog doubles or not.
TEST(TitlePreview, ScaleAndPlaceByWholeEvenFactors) {
  struct {
    int width, height;
    RECT area;
    int drawnWidth, drawnHeight;
    double horizontal, vertical;
  } cases[] = {
      {720, 576, {0, 0, 360, 300}, 360, 288, 2.0, 2.0},
      {352, 576, {0, 0, 360, 300}, 352, 288, 1.0, 2.0},
      {720, 576, {0, 0, 200, 200}, 180, 144, 4.0, 4.0},
      {352, 288, {10, 20, 370, 320}, 352, 288, 1.0, 1.0},
      {720, 576, {0, 0, 0, 0}, 720, 576, 1.0, 1.0},  // no area: nothing divided by 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                 std::to_string(c.area.right - c.area.left));
    const TitlePreview p = TitlePreviewOf(c.width, c.height, c.area);
    if (c.area.right == 0) continue;  // only that it returns
    EXPECT_EQ(p.picture.right - p.picture.left, c.drawnWidth);
    EXPECT_EQ(p.picture.bottom - p.picture.top, c.drawnHeight);
    EXPECT_EQ(p.horizontalRatio, c.horizontal);
    EXPECT_EQ(p.verticalRatio, c.vertical);
    // Centred in the area.
    EXPECT_NEAR((p.picture.left + p.picture.right) / 2, (c.area.left + c.area.right) / 2, 1);
    EXPECT_NEAR((p.picture.top + p.picture.bottom) / 2, (c.area.top + c.area.bottom) / 2, 1);
  }
}

template <typename T>
void Append(std::vector<uint8_t>& out, T value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

// "A" typed at preview (10, 20) with the preview's origin at (0, 0) and
// ratios 2.0 on a 704x576 picture: the stored record, byte for byte.
TEST(TitleRecord, TheOneLineExample) {
  CTitleDlg dialog(nullptr, FALSE, nullptr);
  dialog.m_pictureRect = RECT{0, 0, 352, 288};
  dialog.m_horizontalRatio = dialog.m_verticalRatio = 2.0;
  dialog.m_lineCount = 1;
  dialog.m_position[0] = POINT{10, 20};
  dialog.m_colour[0] = RGB(0, 0, 0);
  dialog.m_font[0].lfHeight = 24;
  dialog.m_font[0].lfWidth = 12;
  dialog.m_font[0].lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  std::strcpy(dialog.m_font[0].lfFaceName, "Times New Roman");
  dialog.m_text[0] = "A";
  CTitleEffect title;
  title.TakeOver(dialog, 704, 576, 0);

  std::vector<uint8_t> want;
  Append<uint32_t>(want, 4);
  want.insert(want.end(), {'T', 'i', 't', 0});
  Append<uint32_t>(want, 0);   // parameter
  Append<uint32_t>(want, 30);  // TA_BASELINE | TA_CENTER
  Append<double>(want, 2.0);
  Append<double>(want, 2.0);
  for (int i = 0; i < 2; ++i) {
    if (i == 1) want.push_back(1);  // the line count between the two positions
    Append<int32_t>(want, 20);
    Append<int32_t>(want, 40);
  }
  Append<uint32_t>(want, 0);  // black
  LOGFONT font{};
  font.lfHeight = 48;  // the preview's font times the ratios
  font.lfWidth = 24;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  std::strcpy(font.lfFaceName, "Times New Roman");
  Append<LOGFONT>(want, font);
  Append<uint32_t>(want, 1);
  want.push_back('A');
  Append<uint32_t>(want, 1);    // scaled
  Append<uint32_t>(want, 576);  // height before width
  Append<uint32_t>(want, 704);

  CMemFile file(1024);
  ASSERT_EQ(WriteEffectToFile(&title, file), 1);
  const ULONGLONG length = file.GetLength();
  std::vector<uint8_t> got((size_t)length);
  file.SeekToBegin();
  ASSERT_EQ(file.Read(got.data(), (UINT)length), (UINT)length);
  EXPECT_EQ(got, want);

  // A clone is the same title, edited.
  std::unique_ptr<CEffect> clone(CloneEffect(&title));
  auto* copy = dynamic_cast<CTitleEffect*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_edited, 1u);
  CMemFile again(1024);
  WriteEffectToFile(copy, again);
  std::vector<uint8_t> copied((size_t)again.GetLength());
  again.SeekToBegin();
  again.Read(copied.data(), (UINT)copied.size());
  EXPECT_EQ(copied, want);
}

class TitleDialog : public ProjectFixture {
 protected:
  // Picture 10 of the marked program stream, 352x288.
  CDibImage* Picture() {
    if (m_picture != nullptr) return m_picture.get();
    CStreamSourceDoc* source = OpenSourceDoc(MarksFixture("ps2_marks.mpg"), kPrg2);
    if (source == nullptr) return nullptr;
    CStreamFile* file = source->GetStreamFile();
    m_picture.reset(CreateDisplayImage(file->GetPictureFormat()));
    if (m_picture == nullptr || file->GetPicture(10, m_picture.get()) != 1) m_picture.reset();
    return m_picture.get();
  }
  UINT Template() const {
    return host.screen.dpiY == 96 ? (UINT)IDD_TITLE : (UINT)IDD_TITLE_SMALL_FONTS;
  }
  // Runs Edit on the picture with fill acting on the dialog.
  int Edit(CTitleEffect* title, std::function<void(CTitleDlg*)> fill) {
    bool shown = false;
    host.OnDialog(Template(), [&](CDialog* d) {
      shown = true;
      UiDriver::PumpUntilIdle();
      fill(static_cast<CTitleDlg*>(d));
      if (!d->IsModalEnded()) UiDriver::Click(d, IDCANCEL);
    });
    int result = title->Edit(Picture(), 0, 7);
    EXPECT_TRUE(shown);
    return result;
  }
  static void Type(CTitleDlg* d, const std::string& text) {
    UiDriver::TypeText(d, IDC_TITLE_TEXT, text);
    UiDriver::PumpUntilIdle();
  }
  static LOGFONT Points30() {
    LOGFONT font{};
    font.lfHeight = -40;  // 30 points at 96 dots per inch
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
  }
  std::unique_ptr<CDibImage> m_picture;
};

// A new line takes the font, colour and x of the line before it, one spacing
// lower, also when several lines arrive at once; the font dialog sets the
// selected lines (width half the height) and its Cancel keeps them.
TEST_F(TitleDialog, NewLinesTakeTheLineBefore) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Picture(), nullptr);
  CTitleEffect title;
  ASSERT_EQ(Edit(&title,
                 [&](CTitleDlg* d) {
                   EXPECT_EQ(UiDriver::Title(d), "Title configuration");
                   const POINT first = d->m_position[0];
                   const int spacing = d->m_spacing;
                   EXPECT_GT(spacing, 0);
                   Type(d, "ONE");
                   EXPECT_EQ(d->m_lineCount, 1);
                   d->TextBox().SetSel(0, -1);
                   host.ExpectFont(Points30(), RGB(255, 0, 0));
                   UiDriver::Click(d, IDC_TITLE_FONT);
                   EXPECT_EQ(d->m_font[0].lfHeight, 40);
                   EXPECT_EQ(d->m_font[0].lfWidth, 20);
                   EXPECT_STREQ(d->m_font[0].lfFaceName, "Arial");
                   EXPECT_EQ(d->m_colour[0], RGB(255, 0, 0));
                   Type(d, "ONE\r\nTWO");
                   Type(d, "ONE\r\nTWO\r\nTHREE\r\nFOUR");  // two lines at once
                   ASSERT_EQ(d->m_lineCount, 4);
                   for (int i = 1; i < 4; ++i) {
                     SCOPED_TRACE(i);
                     EXPECT_EQ(0, std::memcmp(&d->m_font[i], &d->m_font[0], sizeof(LOGFONT)));
                     EXPECT_EQ(d->m_colour[i], RGB(255, 0, 0));
                     EXPECT_EQ(d->m_position[i].x, first.x);
                     EXPECT_EQ(d->m_position[i].y, first.y + i * spacing);
                   }
                   // Cancel in the font dialog changes nothing.
                   LOGFONT before[4];
                   std::memcpy(before, d->m_font, sizeof before);
                   d->TextBox().SetSel(0, -1);
                   host.ExpectFontCancel();
                   UiDriver::Click(d, IDC_TITLE_FONT);
                   EXPECT_EQ(0, std::memcmp(before, d->m_font, sizeof before));
                   EXPECT_EQ(d->m_colour[3], RGB(255, 0, 0));
                   UiDriver::Click(d, IDOK);
                 }),
            1);
  ASSERT_EQ(title.m_lineCount, 4);
  EXPECT_EQ(title.m_text[3], "FOUR");
  EXPECT_EQ(title.m_parameter, 7u);
  EXPECT_EQ(title.m_designWidth, 352u);
  EXPECT_EQ(title.m_designHeight, 288u);
  EXPECT_EQ(title.m_alignment, (uint32_t)(TA_BASELINE | TA_CENTER));
}

// Eleven lines: ten are drawn and kept, and typing stops until a line goes.
TEST_F(TitleDialog, ElevenLinesKeepTen) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Picture(), nullptr);
  CTitleEffect title;
  std::string text;
  int tenLines = 0;
  for (int i = 1; i <= 11; ++i) {
    const std::string line = "L" + std::to_string(i);
    text += (i > 1 ? "\r\n" : "") + line;
    if (i <= 10) tenLines += (int)line.size();
  }
  ASSERT_EQ(Edit(&title,
                 [&](CTitleDlg* d) {
                   Type(d, text);
                   EXPECT_EQ(d->m_lineCount, 11);
                   EXPECT_EQ(d->m_totalCharacters, tenLines);
                   d->TextBox().SetSel(2, 2);
                   UiDriver::TypeKeys(&d->TextBox(), "x");
                   EXPECT_EQ(UiDriver::Text(d, IDC_TITLE_TEXT), text);
                   Type(d, "ONE\r\nTWO");
                   d->TextBox().SetSel(3, 3);
                   UiDriver::TypeKeys(&d->TextBox(), "x");
                   EXPECT_EQ(UiDriver::Text(d, IDC_TITLE_TEXT), "ONEx\r\nTWO");
                   Type(d, text);
                   UiDriver::Click(d, IDOK);
                 }),
            1);
  ASSERT_EQ(title.m_lineCount, 10);
  EXPECT_EQ(title.m_text[9], "L10");
}

// A title of blanks, or Cancel, leaves the effect as it was.
TEST_F(TitleDialog, BlanksOrCancelChangeNothing) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Picture(), nullptr);
  for (const char* text : {"   \r\n  ", "", (const char*)nullptr}) {
    CTitleEffect title;
    EXPECT_EQ(Edit(&title,
                   [&](CTitleDlg* d) {
                     if (text == nullptr) {
                       Type(d, "HELLO");
                       UiDriver::Click(d, IDCANCEL);
                       return;
                     }
                     Type(d, text);
                     UiDriver::Click(d, IDOK);
                   }),
              0);
    EXPECT_EQ(title.m_lineCount, 0);
    EXPECT_EQ(title.m_edited, 0u);
  }
}

// A click, or a drag, inside the picture moves the caret's line; outside it
// nothing moves.
TEST_F(TitleDialog, TheMouseMovesTheCaretLine) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Picture(), nullptr);
  CTitleEffect title;
  Edit(&title, [&](CTitleDlg* d) {
    Type(d, "ONE\r\nTWO");
    d->TextBox().SetSel(6, 6);  // in line 1
    const RECT r = d->m_pictureRect;
    const POINT line0 = d->m_position[0];
    const POINT at{r.left + 30, r.top + 40}, to{r.left + 60, r.top + 50};
    UiDriver::Mouse(d, WM_LBUTTONDOWN, at.x, at.y);
    EXPECT_EQ(d->m_position[1].x, at.x);
    EXPECT_EQ(d->m_position[1].y, at.y);
    UiDriver::Mouse(d, WM_MOUSEMOVE, to.x, to.y);
    UiDriver::Mouse(d, WM_LBUTTONUP, to.x, to.y);
    EXPECT_EQ(d->m_position[1].x, to.x);
    EXPECT_EQ(d->m_position[1].y, to.y);
    UiDriver::Mouse(d, WM_MOUSEMOVE, at.x, at.y);  // no button: no move
    UiDriver::Mouse(d, WM_LBUTTONDOWN, r.left - 2, r.top + 5);
    UiDriver::Mouse(d, WM_LBUTTONUP, r.left - 2, r.top + 5);
    EXPECT_EQ(d->m_position[1].x, to.x);
    EXPECT_EQ(d->m_position[0].x, line0.x);
    EXPECT_EQ(d->m_position[0].y, line0.y);
    UiDriver::Click(d, IDCANCEL);
  });
}

// At both screen resolutions: the template of the screen; a new title's
// dialog, then the correction of a copy of it (as read from a project)
// starting from its fonts, colours and places with an empty text box, whose
// OK replaces the lines.
TEST_F(TitleDialog, NewAndCorrectedAtBothResolutions) {
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    m_picture.reset();
    ASSERT_TRUE(Start({}, dpi));
    ASSERT_NE(Picture(), nullptr);
    const std::string stem = BinFile("kavlo_title_" + std::to_string(dpi) + "_");
    CTitleEffect title;
    ASSERT_EQ(Edit(&title,
                   [&](CTitleDlg* d) {
                     EXPECT_EQ(d->GetTemplateId(), Template());
                     Type(d, "KAVLO\r\nTITLE");
                     host.ExpectFont(Points30(), RGB(255, 255, 0));
                     d->TextBox().SetSel(0, 0);
                     UiDriver::Click(d, IDC_TITLE_FONT);
                     UiDriver::PumpUntilIdle();
                     EXPECT_TRUE(UiDriver::SavePng(d, stem + "new.png"));
                     UiDriver::Click(d, IDOK);
                   }),
              1);
    std::unique_ptr<CEffect> copy(CloneEffect(&title));
    auto* read = static_cast<CTitleEffect*>(copy.get());
    ASSERT_EQ(Edit(read,
                   [&](CTitleDlg* d) {
                     EXPECT_EQ(UiDriver::Title(d), "Title correction");
                     EXPECT_EQ(UiDriver::Text(d, IDC_TITLE_TEXT), "");
                     EXPECT_EQ(d->m_lineCount, 2);
                     for (int i = 0; i < 2; ++i) {
                       EXPECT_EQ(d->m_colour[i], title.m_colour[i]);
                       EXPECT_EQ((LONG)(d->m_font[i].lfHeight * d->m_verticalRatio),
                                 title.m_font[i].lfHeight);
                       EXPECT_EQ((LONG)((d->m_position[i].x - d->m_pictureRect.left) *
                                        d->m_horizontalRatio),
                                 title.m_position[i].x);
                     }
                     Type(d, "NEW");
                     UiDriver::PumpUntilIdle();
                     EXPECT_TRUE(UiDriver::SavePng(d, stem + "correction.png"));
                     UiDriver::Click(d, IDOK);
                   }),
              1);
    EXPECT_EQ(read->m_lineCount, 1);
    EXPECT_EQ(read->m_text[0], "NEW");
    EXPECT_EQ(read->m_colour[0], RGB(255, 255, 0));
    EXPECT_EQ(read->m_position[0].x, title.m_position[0].x);
    EXPECT_EQ(read->m_position[0].y, title.m_position[0].y);
    EXPECT_EQ(read->m_font[0].lfHeight, title.m_font[0].lfHeight);
    Stop();
  }
}

}  // namespace
