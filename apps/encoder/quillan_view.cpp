/*
 * Runs the encoder's source window, showing the open document's current picture or an information
 * panel, moving and playing through the pictures and setting the selection. The document holds the
 * position, selection and playing state. It counts its current frame from 0, while the slider, the
 * time fields and the selection count from 1, so the code adds or subtracts 1 where they meet. A
 * move goes to the document first, then the slider and buttons are brought into line and the
 * picture is drawn directly. Playback is a chain of messages in which a step shows one picture and
 * posts the next. OnInitialUpdate must come before drawing, since it opens the drawing handle,
 * attaches the controls and measures the picture area.
 */
#include "apps/encoder/quillan_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "apps/common/vcr/vcr_messages.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_dialogs.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/source_panel.h"
#include "platform/framework/control_colours.h"
#include "platform/framework/tooltips.h"

// Lets the framework create the view from its runtime class, which is why the constructor takes no
// arguments.
IMPLEMENT_DYNCREATE(CQuillanView, CFormView)

BEGIN_MESSAGE_MAP(CQuillanView, CFormView)
ON_BN_CLICKED(IDC_OPEN, OnOpen)
ON_BN_CLICKED(IDC_INFO, OnInfo)
ON_BN_CLICKED(IDC_MPEG, OnMpeg)
ON_BN_CLICKED(IDC_PLAY, OnPlay)
ON_BN_CLICKED(IDC_PAUSE, OnPause)
ON_BN_CLICKED(IDC_TO_START, OnToStart)
ON_BN_CLICKED(IDC_TO_END, OnToEnd)
ON_BN_CLICKED(IDC_REV_STEP, OnRevStep)
ON_BN_CLICKED(IDC_STEP, OnStep)
ON_BN_CLICKED(IDC_MARK_IN, OnMarkIn)
ON_BN_CLICKED(IDC_MARK_OUT, OnMarkOut)
ON_MESSAGE(WM_QUILLAN_PLAY_STEP, OnPlayStep)
ON_MESSAGE(WM_VCR_JUMP_FORWARD, OnJumpForward)
ON_MESSAGE(WM_VCR_JUMP_BACKWARD, OnJumpBackward)
ON_MESSAGE(WM_VCR_TIME_CODE_CLICKED, OnTimeCode)
ON_WM_HSCROLL()
ON_WM_CTLCOLOR()
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipNeedText)
END_MESSAGE_MAP()

namespace {

// Buttons loaded by their captions (the play and info buttons keep a
// pressed look and are made apart).
const UINT kPlainButtons[] = {IDC_OPEN,     IDC_MPEG, IDC_PAUSE,    IDC_TO_START, IDC_TO_END,
                              IDC_REV_STEP, IDC_STEP, IDC_MARK_OUT, IDC_MARK_IN};

// Pairs a control id with the id of the string resource shown as its tip.
struct ToolTipRow {
  UINT control;
  UINT text;
};
// Searched from the top by OnToolTipNeedText; a control without a row gets no tip from this view.
constexpr ToolTipRow kToolTips[] = {
    {IDC_OPEN, IDS_TIP_OPEN},
    {IDC_INFO, IDS_TIP_INFO},
    {IDC_MPEG, IDS_TIP_MPEG},
    {IDC_PLAY, IDS_TIP_PLAY},
    {IDC_PAUSE, IDS_TIP_PAUSE},
    {IDC_TO_START, IDS_TIP_TO_START},
    {IDC_TO_END, IDS_TIP_TO_END},
    {IDC_REV_STEP, IDS_TIP_REV_STEP},
    {IDC_STEP, IDS_TIP_STEP},
    {IDC_MARK_OUT, IDS_TIP_MARK_OUT},
    {IDC_MARK_IN, IDS_TIP_MARK_IN},
    {IDC_SELECTION_START, IDS_TIP_SELECTION_START},
    {IDC_CURRENT_TIME, IDS_TIP_CURRENT_TIME},
    {IDC_SELECTION_END, IDS_TIP_SELECTION_END},
    {IDC_JUMP_FORWARD, IDS_TIP_JUMP_FORWARD},
    {IDC_JUMP_BACKWARD, IDS_TIP_JUMP_BACKWARD},
};

// A button whose faces are named after its caption: the ids of the up,
// down and disabled faces.
CVcrBitmapButton* MakeCaptionButton(CWnd* parent, UINT id, int mode) {
  // If the control does not exist the caption stays empty, and the faces are then looked up by the
  // suffix alone.
  CString caption;
  if (CWnd* item = parent->GetDlgItem((int)id)) item->GetWindowText(caption);
  auto idOf = [&](const char* suffix) {
    // A face without a bitmap of that name gets id 0 instead of failing the whole button.
    const PictureRes* p = AfxFindBitmapByName(caption + suffix);
    return p != nullptr ? p->id : 0u;
  };
  // The caller owns the new button; the view keeps both of these in members that its destructor
  // deletes.
  return new CVcrBitmapButton(idOf("U"), idOf("D"), idOf("X"), 0, mode, 0);
}

// A rectangle smaller than twice the margins comes out with a negative width or height, so callers
// have to test for that before dividing by the size.
RECT Deflated(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

}  // namespace

// Reduces by one whole factor for both directions, so the shape is kept. With an area of 384 x 316
// the inner part is 360 x 288: a 720 x 576 picture gets factor 2 and fills it exactly, while a 352
// x 288 picture already fits and is drawn at its own size.
RECT FitPictureRect(const RECT& area, int w, int h) {
  const RECT inner = Deflated(area, 12, 14);
  const int width = inner.right - inner.left, height = inner.bottom - inner.top;
  int k = 1;
  // Pictures that fit skip the whole block and are neither reduced nor widened. The tests on width
  // and height also keep an empty area from causing a division by zero.
  if ((w > width || h > height) && width > 0 && height > 0) {
    // Half-width pictures and single fields are shown at their displayed shape.
    if ((w == 384 || w == 352) && h == 576) w *= 2;
    // The doubled size only feeds the calculation of the target rectangle; the stretching happens
    // when the picture is drawn. A 352 x 576 picture in an inner area of 360 x 288 counts as 704 x
    // 576, gets factor 2 and is drawn as 352 x 288.
    if ((w == 320 || w == 352 || w == 384) && h == 480) w *= 2;
    if (h == 288 && (w == 768 || w == 720 || w == 704)) h *= 2;
    if (h == 240 && (w == 640 || w == 704 || w == 720 || w == 768)) h *= 2;
    // Adding 0.99 before cutting off rounds up, except that an excess of less than a hundredth
    // does not raise the factor. The larger of the two ratios wins, so the tighter direction
    // decides.
    k = std::max((int)std::trunc((double)h / height + 0.99),
                 (int)std::trunc((double)w / width + 0.99));
    // Odd factors above 1 move to the next even one: a picture 1080 wide in 360 pixels gives 3,
    // becomes 4 and is drawn 270 wide.
    if (k > 1 && (k & 1)) ++k;
  }
  // Right and bottom are built from left and top plus the full size, so halving an odd size for
  // centring does not lose a pixel.
  const int dw = (int)std::lround((double)w / k), dh = (int)std::lround((double)h / k);
  const int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
  return RECT{cx - dw / 2, cy - dh / 2, cx - dw / 2 + dw, cy - dh / 2 + dh};
}

// Picks the dialog template by the system's font size. The slider and the two selection fields are
// created here without controls; OnInitialUpdate and LayoutSource attach them, so until then only
// the objects exist.
CQuillanView::CQuillanView()
    : CFormView(QuillanApp()->IsSmallFonts() ? IDD_SOURCE_SMALL : IDD_SOURCE_LARGE),
      m_slider(new CPositionSlider(IDB_SLIDER_THUMB, IDB_SLIDER_BACKGROUND, IDB_JUMP_BACKWARD_UP,
                                   IDB_JUMP_BACKWARD_DOWN, IDB_JUMP_BACKWARD_OFF,
                                   IDB_JUMP_FORWARD_UP, IDB_JUMP_FORWARD_DOWN, IDB_JUMP_FORWARD_OFF,
                                   0, 0)),
      m_startField(new CTimeCodeEdit),
      m_endField(new CTimeCodeEdit) {}

// The view owns the slider, the fields and the buttons. The drawing handle is null if
// OnInitialUpdate never ran, hence the test; deleting the buttons needs none, as deleting null
// does nothing.
CQuillanView::~CQuillanView() {
  if (m_drawDib != nullptr) DrawDibClose(m_drawDib);
  delete m_slider;
  delete m_startField;
  delete m_endField;
  delete m_play;
  delete m_infoButton;
  for (CBitmapButton* b : m_buttons) delete b;
}

CQuillanDoc* CQuillanView::GetDocument() const { return static_cast<CQuillanDoc*>(m_pDocument); }

// Does the setup that needs real windows: the base call comes before the controls are looked up,
// and the picture area is measured before LayoutSource fits a picture into it.
void CQuillanView::OnInitialUpdate() {
  CQuillanDoc* doc = GetDocument();
  EnableToolTips(TRUE);
  CFormView::OnInitialUpdate();
  ResizeParentToFit(FALSE);
  // Has to stay the same colour as the text background set in OnCtlColor, or the text of the
  // controls would stand in boxes of another shade.
  m_brush.CreateSolidBrush(RGB(57, 58, 62));
  for (UINT id : kPlainButtons) {
    auto* b = new CBitmapButton;
    // AutoLoad finds the bitmaps through the control's caption, so changing a caption in the
    // dialog template also changes which bitmaps are looked for.
    b->AutoLoad(id, this);
    m_buttons.push_back(b);
  }
  m_play = MakeCaptionButton(this, IDC_PLAY, CVcrBitmapButton::kLatch);
  m_play->Attach(this, IDC_PLAY, TRUE);
  m_infoButton = MakeCaptionButton(this, IDC_INFO, CVcrBitmapButton::kToggle);
  m_infoButton->Attach(this, IDC_INFO, TRUE);
  m_slider->AttachControls(this, IDC_POSITION, IDC_JUMP_BACKWARD, IDC_JUMP_FORWARD,
                           IDC_CURRENT_TIME, &doc->GetFrameRate());
  m_slider->GetForwardButton()->ShowWindow(SW_SHOW);
  m_slider->GetBackwardButton()->ShowWindow(SW_SHOW);
  m_drawDib = DrawDibOpen();
  m_sourceBitmap.LoadBitmap(IDB_SOURCE_BACKGROUND);
  m_emptyBitmap.LoadBitmap(IDB_NO_SOURCE_BACKGROUND);
  // The two backgrounds stay selected in their own memory contexts for the life of the view, so
  // OnDraw can copy from them without loading or selecting anything.
  m_sourceBackground.CreateCompatibleDC(nullptr);
  m_sourceBackground.SelectObject(&m_sourceBitmap);
  m_emptyBackground.CreateCompatibleDC(nullptr);
  m_emptyBackground.SelectObject(&m_emptyBitmap);
  BITMAP info{};
  if (m_sourceBitmap.GetBitmap(&info)) m_backgroundSize = SIZE{info.bmWidth, info.bmHeight};
  // A placeholder control in the template marks the picture area. Its rectangle comes in screen
  // coordinates and is converted, since all drawing here uses client coordinates.
  if (CWnd* frame = GetDlgItem(IDC_PICTURE)) {
    frame->GetWindowRect(&m_pictureArea);
    ScreenToClient(&m_pictureArea);
  }
  if (doc->IsOpen()) {
    LayoutSource();
  } else {
    CString title;
    title.LoadString(IDS_EMPTY_SOURCE);
    doc->SetTitle(title);
    // With no source the slider gets the single position 1.
    m_slider->SetRange(1, 1, TRUE);
    DisableControls();
  }
  UpdateButtons();
}

// Fits the controls to an open source. It relies on the picture area having been measured and on
// the slider being attached, because it uses the slider's time display.
void CQuillanView::LayoutSource() {
  CQuillanDoc* doc = GetDocument();
  CTimeCodeEdit* current = m_slider->GetDisplay();
  current->SetRate(doc->GetFrameRate());
  current->SetDisplayMode(QuillanApp()->GetTimeUnit());
  // A source without pictures still gets the range 1 to 1 rather than an inverted one. With 250
  // pictures the range is 1 to 250, and document frame 0 is position 1.
  m_slider->SetRange(1, std::max<LONG>(1, doc->GetPictureCount()), TRUE);
  m_slider->SetPos(doc->GetCurrentFrame() + 1);
  current->SetPosition((DWORD)(doc->GetCurrentFrame() + 1));
  m_slider->SetSelection(doc->GetSelectionFirst(), doc->GetSelectionLast());
  Enable(IDC_CURRENT_TIME, TRUE);
  const BITMAPINFOHEADER* picture = doc->GetPicture();
  const SourceInfo& info = doc->GetSourceInfo();
  // Before a picture is available the size comes from the source information. A DIB stored top
  // down has a negative height, so the absolute value is used.
  m_pictureRect =
      FitPictureRect(m_pictureArea, picture != nullptr ? picture->biWidth : (int)info.width,
                     picture != nullptr ? std::abs(picture->biHeight) : (int)info.height);
  // Without an output there is nothing to select for, so the selection fields are never attached.
  // Their window handles stay 0, which ShowSelection and OnUpdate test for.
  if (doc->GetOutputKind() == CQuillanDoc::kOutputNone) return;
  for (UINT id : {IDC_MPEG, IDC_MARK_IN, IDC_MARK_OUT, IDC_SELECTION_START, IDC_SELECTION_END}) {
    ShowControl(id, TRUE);
    Enable(id, TRUE);
  }
  for (CTimeCodeEdit* field : {m_startField, m_endField}) {
    field->Attach(this, field == m_startField ? IDC_SELECTION_START : IDC_SELECTION_END,
                  &doc->GetFrameRate());
    field->SetMinimum(1);
    field->SetMaximum((DWORD)doc->GetPictureCount());
    field->SetDisplayMode(QuillanApp()->GetTimeUnit());
  }
  ShowSelection();
}

// Switches off everything listed, Open and Pause included; UpdateButtons calls it first and then
// turns back on what the state permits.
void CQuillanView::DisableControls() {
  for (UINT id :
       {IDC_OPEN, IDC_INFO, IDC_MPEG, IDC_PLAY, IDC_PAUSE, IDC_TO_START, IDC_TO_END, IDC_REV_STEP,
        IDC_STEP, IDC_MARK_OUT, IDC_MARK_IN, IDC_POSITION, IDC_CURRENT_TIME})
    Enable(id, FALSE);
  m_slider->EnableButtons(0, FALSE);
}

void CQuillanView::Enable(UINT id, BOOL enable) {
  // An id missing from the chosen dialog template is passed over.
  if (CWnd* c = GetDlgItem((int)id)) c->EnableWindow(enable);
}

void CQuillanView::ShowControl(UINT id, BOOL show) {
  if (CWnd* c = GetDlgItem((int)id)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Copies the document's selection to the slider and both fields. Call it after each change to the
// selection, since the controls keep their own copies.
void CQuillanView::ShowSelection() {
  CQuillanDoc* doc = GetDocument();
  m_slider->SetSelection(doc->GetSelectionFirst(), doc->GetSelectionLast());
  m_slider->Invalidate(FALSE);
  if (m_startField->m_hWnd != 0) m_startField->SetPosition((DWORD)doc->GetSelectionFirst());
  if (m_endField->m_hWnd != 0) m_endField->SetPosition((DWORD)doc->GetSelectionLast());
}

// Works out the button states from scratch, testing encoding first, then playback, then the
// position. The position is read from the slider, not the document, so the slider must be set
// before this is called.
void CQuillanView::UpdateButtons() {
  CQuillanDoc* doc = GetDocument();
  CQuillanApp* app = QuillanApp();
  const BOOL video = doc->IsOpen() && doc->HasVideo();
  if (app->IsEncoding()) {
    DisableControls();
    return;
  }
  // Playback reported by the application counts as well as that of this document; in both cases
  // Pause alone can come back on, and only if there is video.
  if (doc->IsPlaying() || app->IsPlaying()) {
    DisableControls();
    Enable(IDC_PAUSE, video);
    return;
  }
  const int pos = m_slider->GetPos();
  // At position 1 of 250 the buttons towards the start go off and those towards the end stay on;
  // with a range of 1 to 1 both sides are off.
  const BOOL atMin = pos <= m_slider->GetRangeMin(), atMax = pos >= m_slider->GetRangeMax();
  for (UINT id : {IDC_OPEN, IDC_INFO, IDC_MARK_IN, IDC_MARK_OUT, IDC_POSITION}) Enable(id, TRUE);
  Enable(IDC_MPEG, doc->GetOutputKind() != CQuillanDoc::kOutputNone);
  Enable(IDC_PAUSE, FALSE);
  Enable(IDC_PLAY, video);
  for (UINT id : {IDC_TO_START, IDC_REV_STEP}) Enable(id, !atMin);
  m_slider->EnableButtons(1, !atMin);
  for (UINT id : {IDC_TO_END, IDC_STEP}) Enable(id, !atMax);
  m_slider->EnableButtons(2, !atMax);
}

// The hint is a plain number agreed with the callers, so a value must keep its meaning here and
// where it is sent. Unlisted values, including the 0 of an ordinary update, repaint the whole
// view.
void CQuillanView::OnUpdate(CView*, LPARAM hint, CObject*) {
  CQuillanDoc* doc = GetDocument();
  CQuillanApp* app = QuillanApp();
  switch (hint) {
    case 1:
      UpdateButtons();
      break;
    // Tries to draw whatever the display flag says, and clears the flag on failure. DrawPicture
    // validates the rectangle it painted, so the pending repaint is left with the border around
    // the picture.
    case 2:
      m_slider->SetPos(doc->GetCurrentFrame() + 1);
      RedrawBackground();
      if (!DrawPicture()) app->SetPictureDisplay(FALSE);
      break;
    case 3:
      m_slider->SetPos(1);
      RedrawBackground();
      break;
    // Unlike hint 2, this draws only while the display flag is set, so after one failure the
    // slider goes on following but no more pictures are tried. The background then replaces the
    // last picture.
    case 4:
      m_slider->SetPos(doc->GetCurrentFrame() + 1);
      if (app->GetPictureDisplay() && !DrawPicture()) {
        app->SetPictureDisplay(FALSE);
        RedrawBackground();
      }
      break;
    case 5:
      UpdateButtons();
      DrawPicture();
      break;
    // Hint 6 disables Open and hint 7 enables it again.
    case 6:
    case 7:
      Enable(IDC_OPEN, hint == 7);
      break;
    // The time unit has changed: each attached field takes the new mode and is given its frame
    // again from the document.
    case 8:
      for (CTimeCodeEdit* field : {m_slider->GetDisplay(), m_startField, m_endField}) {
        if (field == nullptr || field->m_hWnd == 0) continue;
        field->SetDisplayMode(app->GetTimeUnit());
        field->SetPosition(FieldFrame(field->GetDlgCtrlID()));
        field->Invalidate(TRUE);
      }
      break;
    default:
      Invalidate(TRUE);
      break;
  }
}

// No erasing is asked for, because OnDraw covers the whole area with the background bitmap and
// erasing first would only flicker.
void CQuillanView::RedrawBackground() { InvalidateRect(&m_pictureArea, FALSE); }

// Draws at once instead of waiting for a paint message. It also returns FALSE while the
// information panel is shown, which callers treat like a failed draw: OnPlayStep, for one, ends
// the playback.
BOOL CQuillanView::DrawPicture() {
  CQuillanDoc* doc = GetDocument();
  const BITMAPINFOHEADER* dib = doc->GetPicture();
  if (!doc->IsOpen() || dib == nullptr || m_info) return FALSE;
  CDC* dc = GetDC();
  // The picture is a packed DIB, so the pixels are found by adding the pixel offset to the address
  // of the header.
  const BOOL drawn = DrawDibDraw(m_drawDib, dc->m_hDC, m_pictureRect.left, m_pictureRect.top,
                                 m_pictureRect.right - m_pictureRect.left,
                                 m_pictureRect.bottom - m_pictureRect.top, dib,
                                 (const BYTE*)dib + DibPixelOffset(*dib), 0, 0, -1, -1, 0);
  ReleaseDC(dc);
  // Takes the rectangle out of the pending repaint, so that OnDraw does not paint over the picture
  // just drawn.
  ValidateRect(&m_pictureRect);
  return drawn;
}

void CQuillanView::OnDraw(CDC* dc) {
  CQuillanDoc* doc = GetDocument();
  CDC& background = doc->IsOpen() ? m_sourceBackground : m_emptyBackground;
  BITMAP info{};
  (doc->IsOpen() ? m_sourceBitmap : m_emptyBitmap).GetBitmap(&info);
  dc->StretchBlt(m_pictureArea.left, m_pictureArea.top, m_pictureArea.right - m_pictureArea.left,
                 m_pictureArea.bottom - m_pictureArea.top, &background, 0, 0, info.bmWidth,
                 info.bmHeight, SRCCOPY);
  // During encoding and playback a repaint restores only the background; the pictures come from
  // DrawPicture as they advance.
  if (!doc->IsOpen() || doc->IsEncoding() || doc->IsPlaying()) return;
  if (m_info) {
    DrawPanel(dc);
    return;
  }
  const BITMAPINFOHEADER* dib = doc->GetPicture();
  if (dib == nullptr) return;
  DrawDibDraw(m_drawDib, dc->m_hDC, m_pictureRect.left, m_pictureRect.top,
              m_pictureRect.right - m_pictureRect.left, m_pictureRect.bottom - m_pictureRect.top,
              dib, (const BYTE*)dib + DibPixelOffset(*dib), 0, 0, -1, -1, 0);
}

// Writes the panel lines downwards from the inner top edge. With a line height of 16 and the top
// at 14, a first heading stands at 14, the line below it at 30, and a second heading after that at
// 56, which is 46 plus the gap of 10.
void CQuillanView::DrawPanel(CDC* dc) {
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  CFont* oldFont = dc->SelectObject(&font);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  // Called mainly for the old colour it returns; each line sets its own colour before it is
  // written.
  COLORREF oldColour = dc->SetTextColor(RGB(255, 255, 255));
  const RECT inner = Deflated(m_pictureArea, 12, 14);
  int y = inner.top;
  TEXTMETRIC tm{};
  // The metrics belong to the font currently selected, so this has to follow the SelectObject
  // call.
  dc->GetTextMetrics(&tm);
  bool first = true;
  for (const PanelLine& line : BuildSourcePanel(*GetDocument())) {
    if (line.style == PanelLine::kHeading) {
      if (!first) y += 10;
      RECT band{inner.left, y, inner.right, y + tm.tmHeight};
      dc->FillSolidRect(&band, RGB(70, 70, 90));
    }
    first = false;
    dc->SetTextColor(PanelLineColour(line.style));
    dc->TextOut(inner.left + 4, y, line.text);
    y += tm.tmHeight;
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // The font must be out of the device context before the local CFont is destroyed at the end of
  // the method.
  dc->SelectObject(oldFont);
}

// ---- buttons ----------------------------------------------------------------------

void CQuillanView::OnOpen() { AfxGetApp()->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN); }

// Goes through the main window's command handling, and returns only when the command has been
// handled.
void CQuillanView::OnMpeg() {
  AfxGetApp()->m_pMainWnd->SendMessage(WM_COMMAND, ID_ENCODING_PARAMS);
}

void CQuillanView::OnInfo() {
  if (!GetDocument()->IsOpen()) return;
  m_info = !m_info;
  if (m_infoButton->GetState() != (m_info ? 0 : 1)) m_infoButton->Toggle();
  // OnDraw chooses between panel and picture from the flag just changed, so repainting the area is
  // enough.
  InvalidateRect(&m_pictureArea, FALSE);
}

// Nothing starts when a playback is running or the last picture is showing. In the second case the
// latching Play button is released, as it would otherwise stay down.
void CQuillanView::OnPlay() {
  CQuillanDoc* doc = GetDocument();
  if (doc->IsPlaying() || doc->GetCurrentFrame() >= doc->GetPictureCount() - 1) {
    if (!doc->IsPlaying()) m_play->Release();
    return;
  }
  doc->SetPlaying(TRUE);
  // The playing flag is already set, so this leaves Pause as the button to use.
  UpdateButtons();
  // A posted step runs once control is back in the message loop, while a sent one shows its
  // picture before this method returns. The steps after the first are posted in both cases.
  if (doc->IsAviKind())
    PostMessage(WM_QUILLAN_PLAY_STEP);
  else
    SendMessage(WM_QUILLAN_PLAY_STEP);
}

// Shows one picture and queues the next step, so clicks and repaints are handled between pictures.
LRESULT CQuillanView::OnPlayStep(WPARAM, LPARAM) {
  CQuillanDoc* doc = GetDocument();
  // Drops a step that was still in the queue when playback was stopped.
  if (!doc->IsPlaying()) return 0;
  // A negative result ends the playback, with the slider placed on the last picture. The playing
  // flag is cleared before StopPlaying, because UpdateButtons reads it.
  if (doc->NextFrame() < 0) {
    m_slider->SetPos(doc->GetPictureCount());
    doc->SetPlaying(FALSE);
    StopPlaying();
    return 0;
  }
  m_slider->SetPos(doc->GetCurrentFrame() + 1);
  if (!DrawPicture()) {
    doc->SetPlaying(FALSE);
    StopPlaying();
    return 0;
  }
  // A click on Pause may be handled in here, which is why the flag is tested again below. Posting
  // only afterwards keeps this call from running the next step inside the current one.
  AfxPumpMessages();
  if (doc->IsPlaying()) PostMessage(WM_QUILLAN_PLAY_STEP);
  return 0;
}

// Waiting messages are handled while the playing flag is still set; a step left in the queue
// afterwards finds it cleared and does nothing.
void CQuillanView::OnPause() {
  AfxPumpMessages();
  GetDocument()->SetPlaying(FALSE);
  StopPlaying();
}

// Expects the document's playing flag to be cleared already, otherwise UpdateButtons would keep
// the controls in their playback state.
void CQuillanView::StopPlaying() {
  m_play->Release();
  UpdateButtons();
}

void CQuillanView::MoveTo(LONG n) {
  CQuillanDoc* doc = GetDocument();
  doc->GoToFrame(n);
  // Reads the frame back from the document instead of using n, so the slider shows where the
  // document really is.
  m_slider->SetPos(doc->GetCurrentFrame() + 1);
  UpdateButtons();
  DrawPicture();
}

void CQuillanView::OnToStart() {
  if (!GetDocument()->IsOpen()) return;
  CWaitCursor wait;
  MoveTo(0);
}

void CQuillanView::OnToEnd() {
  if (!GetDocument()->IsOpen()) return;
  CWaitCursor wait;
  // Frames count from 0, so the last of 250 pictures is frame 249.
  MoveTo(GetDocument()->GetPictureCount() - 1);
}

void CQuillanView::OnRevStep() {
  CQuillanDoc* doc = GetDocument();
  doc->PreviousFrame();
  // Follows the document whether or not the step succeeded, so slider and document stay in
  // agreement.
  m_slider->SetPos(doc->GetCurrentFrame() + 1);
  UpdateButtons();
  DrawPicture();
}

void CQuillanView::OnStep() {
  CQuillanDoc* doc = GetDocument();
  doc->NextFrame();
  m_slider->SetPos(doc->GetCurrentFrame() + 1);
  UpdateButtons();
  DrawPicture();
}

void CQuillanView::OnMarkIn() {
  CQuillanDoc* doc = GetDocument();
  // The start must lie before the last picture of the selection. With 10 to 50 selected, marking
  // on picture 49 is accepted and on picture 50 is ignored.
  if (doc->GetCurrentFrame() + 1 >= doc->GetSelectionLast()) return;
  doc->SetSelectionFirst(doc->GetCurrentFrame() + 1);
  ShowSelection();
}

void CQuillanView::OnMarkOut() {
  CQuillanDoc* doc = GetDocument();
  // The end may equal the start: with 10 to 50 selected, marking on picture 10 leaves that one
  // picture, and marking on picture 9 is ignored.
  if (doc->GetCurrentFrame() + 1 < doc->GetSelectionFirst()) return;
  doc->SetSelectionLast(doc->GetCurrentFrame() + 1);
  ShowSelection();
}

// ---- slider ------------------------------------------------------------------------

void CQuillanView::SliderScrolled() {
  CQuillanDoc* doc = GetDocument();
  if (doc->IsPlaying() || !doc->IsOpen()) return;
  // Here the slider leads and the document follows, the reverse of MoveTo; position 1 is frame 0.
  doc->GoToFrame(m_slider->GetPos() - 1);
  DrawPicture();
  UpdateButtons();
}

void CQuillanView::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  // Positions passed while the thumb is being dragged are ignored, so a picture is not fetched for
  // each of them.
  if (bar == m_slider && code != SB_THUMBTRACK) SliderScrolled();
}

// Moves by the slider's line size, and not at all when already at the end in that direction.
// Setting the position from code sends no scroll message, so SliderScrolled is called directly.
void CQuillanView::Jump(int direction) {
  if (GetDocument()->IsPlaying()) return;
  const int pos = m_slider->GetPos();
  if (direction < 0 && pos > m_slider->GetRangeMin())
    m_slider->SetPos(pos - m_slider->GetLineSize());
  else if (direction > 0 && pos < m_slider->GetRangeMax())
    m_slider->SetPos(pos + m_slider->GetLineSize());
  // Messages handled here could start a playback, and SliderScrolled tests for that again before
  // it moves the document.
  AfxPumpMessages();
  SliderScrolled();
}

LRESULT CQuillanView::OnJumpForward(WPARAM, LPARAM) {
  Jump(1);
  return 0;
}

LRESULT CQuillanView::OnJumpBackward(WPARAM, LPARAM) {
  Jump(-1);
  return 0;
}

// ---- time fields ---------------------------------------------------------------------

CTimeCodeEdit* CQuillanView::Field(UINT fieldId) const {
  if (fieldId == IDC_CURRENT_TIME) return m_slider->GetDisplay();
  if (fieldId == IDC_SELECTION_START) return m_startField;
  if (fieldId == IDC_SELECTION_END) return m_endField;
  return nullptr;
}

// Gives the 1-based frame a field stands for; ids other than the two selection fields get the
// current position.
DWORD CQuillanView::FieldFrame(UINT fieldId) const {
  CQuillanDoc* doc = GetDocument();
  if (fieldId == IDC_SELECTION_START) return (DWORD)doc->GetSelectionFirst();
  if (fieldId == IDC_SELECTION_END) return (DWORD)doc->GetSelectionLast();
  return (DWORD)(doc->GetCurrentFrame() + 1);
}

// Opens a dialog to type a new time for the field whose control id arrives in wParam, then turns
// the entry back into a frame and applies it to the position or the selection.
LRESULT CQuillanView::OnTimeCode(WPARAM wParam, LPARAM) {
  CQuillanDoc* doc = GetDocument();
  CTimeCodeEdit* field = Field((UINT)wParam);
  if (field == nullptr || !doc->IsOpen() || doc->IsPlaying()) return 0;
  const DWORD frame = FieldFrame((UINT)wParam);
  const int mode = field->GetDisplayMode();
  // Indexed by the display mode, so the order must match the mode values.
  const UINT templates[] = {IDD_TIME_CODE_FRAMES, IDD_TIME_CODE_HMSF, IDD_TIME_CODE_HMSMS};
  CQuillanTimeCodeDlg dialog(templates[mode], this);
  const PackedTimeCode code = field->FrameToPacked(frame);
  const DWORD ms = field->GetRate().FrameToMs(frame);
  dialog.m_pictureNumber = frame;
  if (mode == CTimeCodeEdit::kHmsf) {
    dialog.m_hours = code.hours, dialog.m_minutes = code.minutes;
    dialog.m_seconds = code.seconds, dialog.m_frames = code.frames;
  } else if (mode == CTimeCodeEdit::kHmsMs) {
    // Splits the milliseconds into parts: 3723500 gives 1 hour, 2 minutes, 3 seconds and 500
    // milliseconds. The sum after the dialog puts them together again in the same way.
    dialog.m_hours = (BYTE)(ms / 3600000), dialog.m_minutes = (BYTE)(ms % 3600000 / 60000);
    dialog.m_seconds = (BYTE)(ms % 60000 / 1000), dialog.m_milliseconds = ms % 1000;
  }
  if (dialog.DoModal() != IDOK) return 0;
  DWORD entered = dialog.m_pictureNumber;
  if (mode == CTimeCodeEdit::kHmsf)
    entered = field->PackedToFrame(
        PackedTimeCode{dialog.m_hours, dialog.m_minutes, dialog.m_seconds, dialog.m_frames});
  else if (mode == CTimeCodeEdit::kHmsMs)
    entered = field->GetRate().MsToFrame(
        ((dialog.m_hours * 60u + dialog.m_minutes) * 60u + dialog.m_seconds) * 1000u +
        dialog.m_milliseconds);
  if (entered == frame) return 0;
  const LONG count = doc->GetPictureCount();
  // The position is clamped, while the selection limits below reject what is out of range. With
  // 250 pictures an entry of 300 goes to frame 249 and an entry of 0 to frame 0.
  if (wParam == IDC_CURRENT_TIME) {
    // A picture past either end is the nearest one.
    LONG n = (LONG)std::min<DWORD>(entered, (DWORD)count) - 1;
    MoveTo(std::max<LONG>(n, 0));
  } else if (wParam == IDC_SELECTION_START) {
    // Unlike Mark In, a typed start may equal the end, giving a selection of one picture.
    if (entered == 0 || entered > (DWORD)doc->GetSelectionLast()) return 0;
    doc->SetSelectionFirst((LONG)entered);
    ShowSelection();
  } else {
    // The end has to lie between the start of the selection and the number of pictures; otherwise
    // the old end stays.
    if (entered > (DWORD)count || entered < (DWORD)doc->GetSelectionFirst()) return 0;
    doc->SetSelectionLast((LONG)entered);
    ShowSelection();
  }
  return 0;
}

// ---- colours and tips --------------------------------------------------------------

HBRUSH CQuillanView::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CFormView::OnCtlColor(dc, wnd, ctlColor);
  // Edit and list boxes keep their default colours; the other controls get white text on the dark
  // background.
  if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX) return brush;
  dc->SetTextColor(RGB(255, 255, 255));
  dc->SetBkColor(RGB(57, 58, 62));
  // The brush belongs to the view and is reused for each request, so the receiver must not delete
  // it.
  return (HBRUSH)m_brush.GetSafeHandle();
}

BOOL CQuillanView::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(header);
  *result = 0;
  // Only tips whose idFrom is a window handle are served, because the control id is taken from
  // that window.
  if ((tip->uFlags & TTF_IDISHWND) == 0) return FALSE;
  const UINT id = (UINT)::GetDlgCtrlID((HWND)header->idFrom);
  for (const ToolTipRow& row : kToolTips) {
    if (row.control != id) continue;
    // The string's resource id travels in the pointer itself; it is not the address of a text.
    tip->lpszText = reinterpret_cast<char*>((uintptr_t)row.text);
    *result = 1;
    return TRUE;
  }
  // Returning FALSE lets the notification go on to other handlers.
  return FALSE;
}
