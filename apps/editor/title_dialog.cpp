// The titling dialog: its preview geometry, the lines typed with their
// fonts, colours and places, and the live preview drawn on the dialog's own
// device context.
#include "apps/editor/title_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "apps/common/vcr/vcr_bitmap_button.h"
#include "apps/editor/dib_image.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/font_dialog.h"
#include "platform/framework/tooltips.h"
#include "platform/framework/window_input.h"

namespace {

// Lets the user lay out title lines over a scaled picture and leaves the result in preview
// coordinates for CTitleEffect::TakeOver. OnInitDialog works out the picture's place and ratios
// first, since the steps after it convert or round by them, then seeds the line records and sets
// up the one device context kept for drawing. Text, font, mouse and alignment handlers change
// those records and post WM_PAINT, and OnPaint draws from them together with the text box's
// current lines. OnOK copies the text out while the text box still exists.
bool OneOf(int width, int height, std::initializer_list<std::pair<int, int>> sizes) {
  for (auto [w, h] : sizes)
    if (w == width && h == height) return true;
  return false;
}

// A reduction factor: whole, rounded up, and even when above 1.
int Reduction(double ratio) {
  // The cap keeps the cast within int range. Adding 0.99 lets an excess under about one per cent
  // pass: 1.005 stays 1, while 2.2 becomes 3 and then 4.
  int r = (int)std::min(ratio + 0.99, 1e6);
  if (r > 1 && r % 2 == 1) ++r;
  return std::max(r, 1);
}

// A font size rounded down to a multiple of the whole preview pixels that one
// picture pixel covers (ratios below 1 only).
LONG RoundedDown(LONG size, double ratio) {
  if (ratio >= 1.0 || ratio <= 0.0) return size;
  // 0.5 is the only ratio below 1 that TitlePreviewOf yields, so the step is 2 there: 17 becomes
  // 16, and -17 becomes -16 because the division goes toward zero.
  const BYTE step = (BYTE)(int)(1.0 / ratio);
  return step > 1 ? size / step * step : size;
}

}  // namespace

// A 352 x 576 picture counts as 704 x 576; in a 320 x 240 area both reductions come to 4, so it is
// drawn 176 x 144 with ratios 2 across and 4 down. One factor serves both directions to keep the
// proportions.
TitlePreview TitlePreviewOf(int width, int height, const RECT& area) {
  const bool wide =
      OneOf(width, height, {{384, 576}, {352, 576}, {320, 480}, {352, 480}, {384, 480}});
  const bool tall =
      OneOf(width, height,
            {{768, 288}, {720, 288}, {704, 288}, {640, 240}, {704, 240}, {720, 240}, {768, 240}});
  const int w = wide ? 2 * width : width, h = tall ? 2 * height : height;
  const int areaWidth = std::max<int>(area.right - area.left, 1);
  const int areaHeight = std::max<int>(area.bottom - area.top, 1);
  const int r = std::max(Reduction((double)w / areaWidth), Reduction((double)h / areaHeight));
  TitlePreview p;
  p.picture = RECT{0, 0, (int)(w / (double)r + 0.5), (int)(h / (double)r + 0.5)};
  const int dx = (area.left + area.right) / 2 - (p.picture.left + p.picture.right) / 2;
  const int dy = (area.top + area.bottom) / 2 - (p.picture.top + p.picture.bottom) / 2;
  p.picture =
      RECT{p.picture.left + dx, p.picture.top + dy, p.picture.right + dx, p.picture.bottom + dy};
  p.horizontalRatio = wide ? r / 2.0 : r;
  p.verticalRatio = tall ? r / 2.0 : r;
  return p;
}

BEGIN_MESSAGE_MAP(CTitleDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_EN_CHANGE(IDC_TITLE_TEXT, OnTextChanged)
ON_BN_CLICKED(IDC_TITLE_FONT, OnFont)
ON_BN_CLICKED(IDC_ALIGN_CENTER, OnAlignCenter)
ON_BN_CLICKED(IDC_ALIGN_LEFT, OnAlignLeft)
ON_BN_CLICKED(IDC_ALIGN_RIGHT, OnAlignRight)
ON_BN_CLICKED(IDC_ALIGN_BASELINE, OnAlignBaseline)
ON_BN_CLICKED(IDC_ALIGN_BOTTOM, OnAlignBottom)
ON_BN_CLICKED(IDC_ALIGN_TOP, OnAlignTop)
ON_EN_KILLFOCUS(IDC_TITLE_SPACING, OnSpacingKillFocus)
ON_BN_CLICKED(IDC_TITLE_DEFAULT, OnDefaultClicked)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipNeedText)
END_MESSAGE_MAP()

CTitleDlg::CTitleDlg(CDibImage* picture, BOOL edited, CTitleEffect* effect, CWnd* parent)
    : CDialog(KavloApp() != nullptr && KavloApp()->IsSmallFontsScreen() ? IDD_TITLE
                                                                        : IDD_TITLE_SMALL_FONTS,
              parent),
      m_effect(effect),
      m_picture(picture),
      m_edited(edited) {
  m_okButton = new CVcrBitmapButton(IDB_TITLE_OK_UP, IDB_TITLE_OK_DOWN, IDB_TITLE_OK_OFF,
                                    IDS_TITLE_OK, CVcrBitmapButton::kPush, 0);
  m_cancelButton =
      new CVcrBitmapButton(IDB_TITLE_CANCEL_UP, IDB_TITLE_CANCEL_DOWN, IDB_TITLE_CANCEL_OFF,
                           IDS_TITLE_CANCEL, CVcrBitmapButton::kPush, 0);
  m_fontButton = new CVcrBitmapButton(IDB_TITLE_FONT_UP, IDB_TITLE_FONT_DOWN, IDB_TITLE_FONT_OFF,
                                      IDS_TITLE_FONT, CVcrBitmapButton::kPush, 0);
}

CTitleDlg::~CTitleDlg() {
  delete m_okButton;
  delete m_cancelButton;
  delete m_fontButton;
  if (m_dc != nullptr && m_hWnd != 0) ReleaseDC(m_dc);
}

void CTitleDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_TITLE_SPACING, m_spacing);
  // The check belongs right after its field's exchange. A value outside 0 to 1500 makes
  // UpdateData(TRUE) fail, which keeps OnOK from closing the dialog.
  DDV_MinMaxInt(dx, m_spacing, 0, 1500);
  DDX_Check(dx, IDC_TITLE_DEFAULT, m_default);
}

LOGFONT CTitleDlg::RoundedToRatios(LOGFONT font) const {
  font.lfWidth = RoundedDown(font.lfWidth, m_horizontalRatio);
  font.lfHeight = RoundedDown(font.lfHeight, m_verticalRatio);
  return font;
}

BOOL CTitleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString title;
  title.LoadString(m_edited ? IDS_TITLE_CORRECTION : IDS_TITLE_CONFIGURATION);
  SetWindowText(title);
  m_textLimited = FALSE;
  m_totalCharacters = 0;
  m_textBox.SubclassDlgItem(IDC_TITLE_TEXT, this);

  if (CWnd* frame = GetDlgItem(IDC_PICTURE)) {
    frame->GetWindowRect(&m_previewFrame);
    ScreenToClient(&m_previewFrame);
  }
  const int fw = m_previewFrame.right - m_previewFrame.left;
  const int fh = m_previewFrame.bottom - m_previewFrame.top;
  // A 320 x 158 frame loses 10 pixels at each side and 7 at top and bottom, which leaves the frame
  // bitmap visible around the picture.
  const RECT area{m_previewFrame.left + fw / 32, m_previewFrame.top + 7 * fh / 158,
                  m_previewFrame.right - fw / 32, m_previewFrame.bottom - 7 * fh / 158};
  const BITMAPINFOHEADER* header = m_picture != nullptr ? m_picture->Header() : nullptr;
  const TitlePreview preview =
      header != nullptr ? TitlePreviewOf(header->biWidth, std::abs(header->biHeight), area)
                        : TitlePreview{area, 1.0, 1.0};
  m_pictureRect = preview.picture;
  m_horizontalRatio = preview.horizontalRatio;
  m_verticalRatio = preview.verticalRatio;

  m_okButton->Attach(this, IDOK, TRUE);
  m_cancelButton->Attach(this, IDCANCEL, TRUE);
  m_fontButton->Attach(this, IDC_TITLE_FONT, TRUE);
  EnableToolTips(TRUE);

  // Undoes TakeOver: with ratio 2 and the picture starting at 10, a stored x of 100 becomes 60.
  if (m_edited && m_effect != nullptr) {
    const int lines = std::min<int>(m_effect->m_lineCount, kTitleLines);
    for (int i = 0; i < lines; ++i) {
      m_font[i] = m_effect->m_font[i];
      m_font[i].lfHeight = (LONG)(m_font[i].lfHeight / m_verticalRatio);
      m_font[i].lfWidth = (LONG)(m_font[i].lfWidth / m_horizontalRatio);
      m_colour[i] = m_effect->m_colour[i];
      m_position[i] =
          POINT{(LONG)(m_effect->m_position[i].x / m_horizontalRatio) + m_pictureRect.left,
                (LONG)(m_effect->m_position[i].y / m_verticalRatio) + m_pictureRect.top};
    }
    m_verticalPart = m_effect->m_verticalPart;
    m_horizontalPart = m_effect->m_horizontalPart;
    m_lineCount = (BYTE)lines;
    // At least 1, because OnTextChanged fills a new line from index i - 1.
    m_keptLines = std::max(lines, 1);
  } else {
    LOGFONT font{};
    GetObject(GetStockObject(SYSTEM_FIXED_FONT), sizeof font, &font);
    font.lfHeight *= 2;
    font.lfWidth *= 2;
    font = RoundedToRatios(font);
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strcpy(font.lfFaceName, "Times New Roman");
    m_font[0] = font;
    m_position[0] = POINT{(m_pictureRect.left + m_pictureRect.right) / 2,
                          (m_pictureRect.top + m_pictureRect.bottom) / 2};
    m_colour[0] = RGB(0, 0, 0);
    m_verticalPart = TA_BASELINE;
    m_horizontalPart = TA_CENTER;
    // The stock font's height is given as a character height (negative).
    m_spacing = std::abs((int)font.lfHeight);
    m_lineCount = 0;
    m_keptLines = 1;
  }

  m_dc = GetDC();
  m_dc->SetMapperFlags(ASPECT_FILTERING);
  // Background mode and alignment stay set in this context from paint to paint: OnPaint relies on
  // them and sets only font and colour.
  m_dc->SetBkMode(TRANSPARENT);
  m_dc->SetTextAlign(m_verticalPart | m_horizontalPart);

  SendMessage(WM_NEXTDLGCTL, (WPARAM)m_textBox.GetSafeHwnd(), TRUE);
  UpdateData(FALSE);
  PostPaint();
  return TRUE;
}

// PostPaint posts WM_PAINT without invalidating anything, so a paint DC could be clipped to
// nothing; m_dc lets the preview be redrawn anyway. Validating is still needed, or Windows would
// keep sending WM_PAINT for a real update region.
void CTitleDlg::OnPaint() {
  // The update region validated; the preview is drawn with the dialog's own DC.
  { CPaintDC validate(this); }
  if (m_picture == nullptr || m_dc == nullptr) return;
  RECT clip;
  m_dc->GetClipBox(&clip);
  m_dc->PatBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, BLACKNESS);
  if (CKavloApp* app = KavloApp())
    app->StretchSharedBitmap(m_dc, IDB_PICTURE_FRAME, m_previewFrame);
  m_picture->DrawStretched(m_dc, m_pictureRect, 0);
  m_totalCharacters = 0;
  char line[1024];
  for (int i = 0; i < m_lineCount && i < kTitleLines; ++i) {
    CFont font;
    if (!font.CreateFontIndirect(&m_font[i])) continue;
    CFont* old = m_dc->SelectObject(&font);
    m_dc->SetTextColor(m_colour[i]);
    // The edit control returns a line without a terminating zero, so the returned length has to go
    // along to ExtTextOut.
    const int length = m_textBox.GetLine(i, line, (int)sizeof line);
    m_totalCharacters += length;
    m_dc->ExtTextOut(m_position[i].x, m_position[i].y, ETO_CLIPPED, &m_pictureRect, line,
                     (UINT)length);
    m_dc->SelectObject(old);
  }
}

// Records outlive their lines: m_keptLines does not shrink, so a line deleted and typed again gets
// back its earlier font, colour and place. Only lines past it are filled in.
void CTitleDlg::OnTextChanged() {
  const int before = m_lineCount;
  const int n = m_textBox.GetLineCount();
  m_lineCount = (BYTE)n;
  if (n > before && n > 1) {
    if (m_default) {
      const int caretLine = std::clamp(m_textBox.LineFromChar(-1), 0, kTitleLines - 1);
      m_spacing = std::abs((int)m_font[caretLine].lfHeight);
    }
    // Every line new to the dialog starts from the line before it.
    for (int i = std::max(before, m_keptLines); i < n && i < kTitleLines; ++i) {
      // Going upward lets several pasted lines build on each other: with y 100 and spacing 20 the
      // next two land at 120 and 140.
      m_font[i] = m_font[i - 1];
      m_colour[i] = m_colour[i - 1];
      m_position[i] = POINT{m_position[i - 1].x, m_position[i - 1].y + m_spacing};
    }
    m_keptLines = std::max(m_keptLines, std::min(n, kTitleLines));
  }
  if (n > kTitleLines && !m_textLimited) {
    // No more characters than there are: typing stops until a line goes.
    m_textBox.LimitText(std::max(m_textBox.GetWindowTextLength(), 1));
    m_textLimited = TRUE;
  } else if (n <= kTitleLines && m_textLimited) {
    m_textBox.LimitText(0);
    m_textLimited = FALSE;
  }
  UpdateData(FALSE);
  PostPaint();
}

// Applies one font and colour to the lines the selection touches, or to the caret's line when
// nothing is selected. The clamped index only picks the starting font; the loop uses the real
// range, so a selection wholly past the last record changes no line.
void CTitleDlg::OnFont() {
  int start = 0, end = 0;
  m_textBox.GetSel(start, end);
  const int first = m_textBox.LineFromChar(start), last = m_textBox.LineFromChar(end);
  const int firstLine = std::clamp(first, 0, kTitleLines - 1);
  LOGFONT font = m_font[firstLine];
  CFontDialog dialog(
      &font, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_FORCEFONTEXIST, m_dc, this);
  dialog.m_cf.rgbColors = m_colour[firstLine];
  dialog.m_cf.nFontType = SCREEN_FONTTYPE;
  // Cancel keeps the lines' fonts and colours.
  if (dialog.DoModal() == IDOK) {
    dialog.GetCurrentFont(&font);
    // The font dialog can return a negative character height; made positive it is a cell height.
    // -33 gives 33 and a width of 16, and a vertical ratio of 0.5 then rounds the height to 32.
    font.lfHeight = std::abs(font.lfHeight);
    font.lfWidth = font.lfHeight / 2;
    const LOGFONT rounded = RoundedToRatios(font);
    for (int i = std::max(first, 0); i <= last && i < kTitleLines; ++i) {
      m_font[i] = rounded;
      m_colour[i] = dialog.GetColor();
    }
    if (m_default) {
      m_spacing = std::abs((int)m_font[firstLine].lfHeight);
      UpdateData(FALSE);
    }
  }
  m_textBox.SetFocus();
  PostPaint();
}

void CTitleDlg::MoveCaretLine(POINT point) {
  const int line = m_textBox.LineFromChar(-1);
  if (point.x > m_pictureRect.left && point.x < m_pictureRect.right &&
      point.y > m_pictureRect.top && point.y < m_pictureRect.bottom && line >= 0 &&
      line < kTitleLines)
    m_position[line] = point;
  PostPaint();
}

void CTitleDlg::OnLButtonDown(UINT, POINT point) {
  Default();
  MoveCaretLine(point);
}

void CTitleDlg::OnMouseMove(UINT flags, POINT point) {
  if (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) MoveCaretLine(point);
}

void CTitleDlg::SetAlignment(uint32_t vertical, uint32_t horizontal) {
  m_verticalPart = vertical;
  m_horizontalPart = horizontal;
  // OnPaint does not set the alignment, so the context must get it here; before OnInitDialog there
  // is none.
  if (m_dc != nullptr) m_dc->SetTextAlign(m_verticalPart | m_horizontalPart);
  m_textBox.SetFocus();
  PostPaint();
}

// The spacing read here places only lines added later; existing ones stay where they are.
void CTitleDlg::OnSpacingKillFocus() {
  UpdateData(TRUE);
  PostPaint();
}

void CTitleDlg::OnDefaultClicked() {
  UpdateData(TRUE);
  // With the box ticked the spacing is computed from font heights, so typing one is disabled; the
  // current value stays until a line is added or a font chosen.
  if (CWnd* spacing = GetDlgItem(IDC_TITLE_SPACING)) spacing->EnableWindow(!m_default);
  m_textBox.SetFocus();
}

BOOL CTitleDlg::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(header);
  *result = 0;
  if ((tip->uFlags & TTF_IDISHWND) == 0) return FALSE;
  CWnd* control = CWnd::FromHandle((HWND)header->idFrom);
  const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
  if (id != IDOK && id != IDCANCEL && id != IDC_TITLE_FONT) return FALSE;
  CString text;
  control->GetWindowText(text);
  snprintf(tip->szText, sizeof tip->szText, "%s", text.GetString());
  *result = 1;
  return TRUE;
}

void CTitleDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The text box may hold more lines than there are records, so the count is cut before it indexes
  // m_text.
  m_lineCount = (BYTE)std::min<int>(m_lineCount, kTitleLines);
  bool blank = true;
  char line[1024];
  for (int i = 0; i < m_lineCount; ++i) {
    const int length = m_textBox.GetLine(i, line, (int)sizeof line);
    m_text[i] = CString(line, length);
    for (int c = 0; c < length; ++c) blank = blank && std::isspace((unsigned char)line[c]);
  }
  // A title of nothing but white space ends as a cancel, so Edit returns 0 and leaves the effect
  // as it was.
  EndDialog(m_lineCount == 0 || blank ? IDCANCEL : IDOK);
}

void CTitleDlg::OnCancel() {
  m_lineCount = 0;
  CDialog::OnCancel();
}
