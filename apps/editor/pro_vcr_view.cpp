// The VCR view: set-up, updates and the picture area.
#include "apps/editor/pro_vcr_view.h"

#include <algorithm>
#include <cmath>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"

// Builds the form's controls, follows the document's changes and paints the picture area. The
// constructor makes the controls as objects, OnInitialUpdate attaches them and computes the
// rectangles, and until the slider has a window OnUpdate and UpdateButtons do nothing. OnUpdate
// then compares the document with what the slider shows and draws straight away through
// DrawPicture, which OnDraw also uses for repaints. Between these calls m_viewState remembers
// which placeholder was painted last and whether the background is due, and m_displayRect keeps
// the picture's destination.
IMPLEMENT_DYNAMIC(CProVcrView, CFormView)

namespace {

// Orders the edges so that widths and heights taken from the result are not negative.
RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The strict comparison asks for a real overlap: rectangles that only share an edge, or that are
// empty, do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Half-width pictures are shown twice as wide, half-height ones twice as high.
bool IsHalfWidth(int w, int h) {
  // Only these exact sizes count; a picture of 360x576 keeps its shape.
  return (w == 384 && h == 576) || (w == 352 && h == 576) || (w == 320 && h == 480) ||
         (w == 352 && h == 480) || (w == 384 && h == 480);
}
bool IsHalfHeight(int w, int h) {
  return (w == 768 && h == 288) || (w == 720 && h == 288) || (w == 704 && h == 288) ||
         (w == 640 && h == 240) || (w == 704 && h == 240) || (w == 720 && h == 240) ||
         (w == 768 && h == 240);
}

// The whole factor by which a length is scaled down into room: 1 when it
// fits, else the ratio rounded up (0.99 added), an odd factor above 1 made even.
int ScaleFactor(int length, int room) {
  // 720 in a room of 360 gives 2.0 + 0.99, cut to 2; 900 in 360 gives 2.5 + 0.99, cut to 3 and
  // then made 4. An excess below one hundredth is ignored, and a room of zero or less gives 1.
  double s = room > 0 && length > room ? (double)length / room : 1.0;
  int factor = (int)(s + 0.99);
  if (factor > 1 && factor % 2 == 1) ++factor;
  return factor;
}

}  // namespace

namespace {

// MakeButton reads the faces, tip and mode when the button object is made; AttachButtons needs the
// control id later, when the form's windows exist.
struct ButtonRow {
  UINT up, down, disabled, tip;
  int mode;
  UINT control;
};
// Faces, tip, press mode and control of each button, in VcrButton order.
// The open and close tips are those of projects; source views give theirs.
const ButtonRow kButtonRows[kButtonCount] = {
    {IDB_START_UP, IDB_START_DOWN, IDB_START_OFF, IDS_TIP_START, CVcrBitmapButton::kPush,
     IDC_START},
    {IDB_STEP_BACK_UP, IDB_STEP_BACK_DOWN, IDB_STEP_BACK_OFF, IDS_TIP_PREVIOUS,
     CVcrBitmapButton::kPush, IDC_STEP_BACK},
    {IDB_STEP_FORWARD_UP, IDB_STEP_FORWARD_DOWN, IDB_STEP_FORWARD_OFF, IDS_TIP_NEXT,
     CVcrBitmapButton::kPush, IDC_STEP_FORWARD},
    {IDB_PLAY_UP, IDB_PLAY_DOWN, IDB_PLAY_OFF, IDS_TIP_PLAY, CVcrBitmapButton::kLatch, IDC_PLAY},
    {IDB_END_UP, IDB_END_DOWN, IDB_END_OFF, IDS_TIP_END, CVcrBitmapButton::kPush, IDC_END},
    {IDB_PAUSE_UP, IDB_PAUSE_DOWN, IDB_PAUSE_OFF, IDS_TIP_PAUSE, CVcrBitmapButton::kPush,
     IDC_PAUSE},
    {IDB_MARK_IN_UP, IDB_MARK_IN_DOWN, IDB_MARK_IN_OFF, IDS_TIP_SELECTION_START,
     CVcrBitmapButton::kPush, IDC_MARK_IN},
    {IDB_MARK_OUT_UP, IDB_MARK_OUT_DOWN, IDB_MARK_OUT_OFF, IDS_TIP_SELECTION_END,
     CVcrBitmapButton::kPush, IDC_MARK_OUT},
    {IDB_OPEN_UP, IDB_OPEN_DOWN, IDB_OPEN_OFF, IDS_TIP_OPEN_PROJECT, CVcrBitmapButton::kPush,
     IDC_OPEN},
    {IDB_SAVE_UP, IDB_SAVE_DOWN, IDB_SAVE_OFF, IDS_TIP_SAVE, CVcrBitmapButton::kPush, IDC_SAVE},
    {IDB_PROPERTIES_UP, IDB_PROPERTIES_DOWN, IDB_PROPERTIES_OFF, IDS_TIP_PROJECT_PROPERTIES,
     CVcrBitmapButton::kToggle, IDC_PROPERTIES},
    {IDB_CREATE_UP, IDB_CREATE_DOWN, IDB_CREATE_OFF, IDS_TIP_CREATE, CVcrBitmapButton::kPush,
     IDC_CREATE},
    {IDB_CLOSE_UP, IDB_CLOSE_DOWN, IDB_CLOSE_OFF, IDS_TIP_CLOSE_PROJECT, CVcrBitmapButton::kPush,
     IDC_CLOSE},
    {IDB_PASTE_UP, IDB_PASTE_DOWN, IDB_PASTE_OFF, IDS_TIP_PASTE, CVcrBitmapButton::kPush,
     IDC_PASTE},
    {IDB_UNDO_UP, IDB_UNDO_DOWN, IDB_UNDO_OFF, IDS_TIP_UNDO, CVcrBitmapButton::kPush, IDC_UNDO},
    {IDB_COPY_UP, IDB_COPY_DOWN, IDB_COPY_OFF, IDS_TIP_COPY, CVcrBitmapButton::kPush, IDC_COPY},
    {IDB_EFFECTS_UP, IDB_EFFECTS_DOWN, IDB_EFFECTS_OFF, IDS_TIP_EFFECTS, CVcrBitmapButton::kPush,
     IDC_EFFECTS},
};

}  // namespace

// Makes only the buttons that OnInitialUpdate attaches. The other entries of m_buttons and both
// mark displays stay null unless a derived class fills them, which is why the code here tests them
// before use.
CProVcrView::CProVcrView(UINT templateId)
    : CFormView(templateId),
      m_slider(new CPositionSlider(IDB_SLIDER_THUMB, IDB_SLIDER_BACKGROUND, IDB_JUMP_BACK_UP,
                                   IDB_JUMP_BACK_DOWN, IDB_JUMP_BACK_OFF, IDB_JUMP_FORWARD_UP,
                                   IDB_JUMP_FORWARD_DOWN, IDB_JUMP_FORWARD_OFF,
                                   IDS_TIP_BACKWARD_JUMP, IDS_TIP_FORWARD_JUMP)) {
  for (VcrButton b : {kButtonStart, kButtonStepBack, kButtonStepForward, kButtonPlay, kButtonEnd,
                      kButtonPause, kButtonProperties})
    m_buttons[b] = MakeButton(b);
}

// The view owns whatever the slider, the button array and the mark displays point to at the end,
// so anything a derived class stores there must come from new and must not be deleted elsewhere.
CProVcrView::~CProVcrView() {
  delete m_slider;
  m_slider = nullptr;
  for (CVcrBitmapButton*& b : m_buttons) {
    delete b;
    b = nullptr;
  }
  FreeDisplayRect();
  delete m_inDisplay;
  m_inDisplay = nullptr;
  delete m_outDisplay;
  m_outDisplay = nullptr;
}

// Returns a new button that the caller owns; storing it in m_buttons hands it to the destructor.
CVcrBitmapButton* CProVcrView::MakeButton(VcrButton which, UINT tipId) {
  const ButtonRow& row = kButtonRows[which];
  return new CVcrBitmapButton(row.up, row.down, row.disabled, tipId != 0 ? tipId : row.tip,
                              row.mode, 0);
}

void CProVcrView::AttachButtons(std::initializer_list<VcrButton> which) {
  for (VcrButton b : which)
    if (m_buttons[b] != nullptr) m_buttons[b]->Attach(this, kButtonRows[b].control, TRUE);
}

// A button that is missing or not yet attached is passed over, so callers may name buttons this
// kind of view does not have.
void CProVcrView::EnableButton(VcrButton which, bool enable) {
  if (m_buttons[which] != nullptr && m_buttons[which]->m_hWnd != 0)
    m_buttons[which]->EnableWindow(enable ? TRUE : FALSE);
}

// A missing or unattached button counts as disabled, which also greys the menu entries that depend
// on it.
bool CProVcrView::IsButtonEnabled(VcrButton which) const {
  return m_buttons[which] != nullptr && m_buttons[which]->m_hWnd != 0 &&
         m_buttons[which]->IsWindowEnabled();
}

// A view without a document counts as not busy.
bool CProVcrView::IsBusy() const {
  CStreamDoc* doc = GetStreamDoc();
  return doc != nullptr && doc->IsBusy();
}

// False for sources and without a document; the cast is valid only because IsProject is tested
// before it.
bool CProVcrView::IsEmptyProject() const {
  CStreamDoc* doc = GetStreamDoc();
  return doc != nullptr && doc->IsProject() &&
         static_cast<CStreamProjectDoc*>(doc)->IsEditListEmpty();
}

// A project ends at the length of its edit list, a source at its last frame number. An empty
// project and a view without a document both give 0.
uint32_t CProVcrView::EndFrame() const {
  CStreamDoc* doc = GetStreamDoc();
  if (doc == nullptr) return 0;
  if (!doc->IsProject()) return doc->m_lastFrame;
  auto* project = static_cast<CStreamProjectDoc*>(doc);
  return project->IsEditListEmpty() ? 0 : project->EditList()->GetLength();
}

// Makes the next DrawPicture that has a picture work out the destination from that picture's size.
// Until this is called, later pictures are drawn into the same rectangle.
void CProVcrView::FreeDisplayRect() {
  delete m_displayRect;
  m_displayRect = nullptr;
}

// Turns the three flag bits back into one Placeholder value; with none of them set a decoded
// picture is showing.
int CProVcrView::GetPlaceholder() const {
  if (m_viewState.IsSet(kViewPlaceholder1)) return kPlaceholderNothing;
  if (m_viewState.IsSet(kViewPlaceholder2)) return kPlaceholderNoPicture;
  if (m_viewState.IsSet(kViewPlaceholder3)) return kPlaceholderBeforeFirst;
  return kPlaceholderPicture;
}

void CProVcrView::SetPlaceholder(int kind) {
  // Clearing all three first keeps at most one placeholder bit set, which GetPlaceholder relies
  // on.
  m_viewState.Clear(kViewPlaceholder1 | kViewPlaceholder2 | kViewPlaceholder3);
  if (kind == kPlaceholderNothing) m_viewState.Set(kViewPlaceholder1);
  if (kind == kPlaceholderNoPicture) m_viewState.Set(kViewPlaceholder2);
  if (kind == kPlaceholderBeforeFirst) m_viewState.Set(kViewPlaceholder3);
}

// ---- set-up -----------------------------------------------------------------------

void CProVcrView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
  ResizeParentToFit(FALSE);
  RECT frame{0, 0, 0, 0};
  if (CWnd* picture = GetDlgItem(IDC_PICTURE)) {
    // GetWindowRect answers in screen coordinates, while the drawing code needs client ones.
    picture->GetWindowRect(&frame);
    ScreenToClient(&frame);
  }
  frame = Normalized(frame);
  CStreamDoc* doc = GetStreamDoc();
  if (doc != nullptr && doc->IsAudioKind()) {
    // The properties panel of audio views lies below the form's controls.
    int height = frame.bottom - frame.top;
    // The panel starts 5 below the control and is 55 taller than it: a control from 100 to 200
    // gives a panel from 205 to 360.
    frame.top += height + 5;
    frame.bottom += height + 5 + 55;
  }
  m_frameRect = frame;
  // The border of the frame bitmap scales with the area: a frame of 384x316 gives dx = 12 and dy =
  // 14, leaving an inner area of 360x288.
  int dx = (frame.right - frame.left) / 32;
  int dy = 7 * (frame.bottom - frame.top) / 158;
  m_innerRect =
      Normalized(RECT{frame.left + dx, frame.top + dy, frame.right - dx, frame.bottom - dy});
  if (doc == nullptr) return;

  m_slider->AttachControls(this, IDC_SLIDER, IDC_JUMP_BACK, IDC_JUMP_FORWARD, IDC_POSITION_DISPLAY,
                           &doc->m_frameRate);
  struct Mark {
    CTimeCodeEdit* display;
    UINT control;
    uint32_t frame;
  };
  for (const Mark& m : {Mark{m_inDisplay, IDC_IN_DISPLAY, doc->m_markIn},
                        Mark{m_outDisplay, IDC_OUT_DISPLAY, doc->m_markOut}}) {
    // Views without mark displays leave these pointers null.
    if (m.display == nullptr) continue;
    m.display->Attach(this, m.control, &doc->m_frameRate);
    m.display->SetMinimum(doc->m_firstFrame);
    m.display->SetMaximum(doc->m_lastFrame);
    m.display->SendMessage(WM_VCR_SHOW_FRAME, 0, m.frame);
  }
  AttachButtons({kButtonStart, kButtonStepBack, kButtonStepForward, kButtonPlay, kButtonEnd,
                 kButtonPause, kButtonProperties});
  EnableToolTips(TRUE);
  m_slider->SetRange((int)doc->m_firstFrame, (int)doc->m_lastFrame, TRUE);
  m_slider->SetPos((int)doc->m_currentFrame);
  // A project gets no selection here; its marks reach the slider later through ShowSelection.
  if (doc->IsProject())
    m_slider->SetProjectFlag(1);
  else
    m_slider->SetSelection((int)doc->m_markIn, (int)doc->m_markOut);
}

void CProVcrView::OnUpdate(CView*, LPARAM hint, CObject*) {
  // Lower hints redraw only when one of the steps below finds a reason.
  bool redraw = hint > 3;
  CStreamDoc* doc = GetStreamDoc();
  // Updates that arrive before the controls are attached can be dropped, because OnInitialUpdate
  // reads the range, position and marks from the document itself.
  if (doc == nullptr || m_slider->m_hWnd == 0) return;
  // The flag lives in the document: once it is cleared, the next update hands the rate over again.
  if (!doc->m_state.IsSet(kDocViewsHaveRate)) {
    HandRateToDisplays();
    doc->m_state.Set(kDocViewsHaveRate);
  }
  int wanted;
  if (doc->IsProject()) {
    wanted = (int)EndFrame();
    if (IsEmptyProject()) FreeDisplayRect();
  } else {
    bool open = static_cast<CStreamSourceDoc*>(doc)->GetStreamFile() != nullptr;
    // A source without a stream gets a range end of 1 instead of the document's last frame.
    wanted = open ? (int)doc->m_lastFrame : 1;
    // The next stream may have another picture size, so the old destination must not outlive this
    // one. The same holds for a project that has become empty.
    if (!open) FreeDisplayRect();
  }
  // The slider's maximum serves as the record of the last known length; the mark displays take the
  // new limit together with it.
  if (m_slider->GetRangeMax() != wanted) {
    m_slider->SetRangeMax(wanted, TRUE);
    for (CTimeCodeEdit* d : {m_inDisplay, m_outDisplay})
      if (d != nullptr) d->SetMaximum((DWORD)wanted);
    redraw = true;
  }
  if (hint == kHintEditList) {
    // After an edit the same position can stand for another picture, so the frame is set again
    // although its number has not changed.
    doc->SetCurrentFrame(doc->m_currentFrame);
    redraw = true;
  }
  // SetPos has to stay the first operand: with the order reversed, a current-frame hint would skip
  // the call and the slider would not move.
  if (m_slider->SetPos((int)doc->m_currentFrame) != 0 || hint == kHintCurrentFrame) redraw = true;
  ShowSelection();
  if (redraw) {
    UpdateButtons(hint);
    UpdateTimeUnit();
    // Drawn at once instead of through a paint message. Without an update rectangle the background
    // is painted only if its flag is set or the placeholder changes.
    CClientDC dc(this);
    DrawPicture(&dc, 1, nullptr);
  } else if (hint == kHintMarkIn || hint == kHintMarkOut) {
    UpdateButtons(hint);
  }
}

// The slider's selection is the record of the marks last shown, so nothing is sent when it already
// equals the document's marks. Needs a document, which OnUpdate has checked.
void CProVcrView::ShowSelection() {
  CStreamDoc* doc = GetStreamDoc();
  int start = 0, end = 0;
  m_slider->GetSelection(start, end);
  if (IsEmptyProject()) {
    if (start != 0 || end != 0) m_slider->ClearSel(TRUE);
    return;
  }
  if (start == (int)doc->m_markIn && end == (int)doc->m_markOut) return;
  // Marks in the wrong order, such as in 50 and out 20, show no selection, yet the displays below
  // still follow them.
  if (doc->m_markIn > doc->m_markOut) {
    m_slider->ClearSel(TRUE);
  } else {
    m_slider->SetSelection((int)doc->m_markIn, (int)doc->m_markOut);
    m_slider->Invalidate(FALSE);
  }
  // start and end still hold the selection from before this call, so each display is sent its mark
  // only if that mark differs.
  if (m_inDisplay != nullptr && start != (int)doc->m_markIn)
    m_inDisplay->SendMessage(WM_VCR_SHOW_FRAME, 0, doc->m_markIn);
  if (m_outDisplay != nullptr && end != (int)doc->m_markOut)
    m_outDisplay->SendMessage(WM_VCR_SHOW_FRAME, 0, doc->m_markOut);
}

// Needs a document. The slider's display is included, and absent displays are skipped.
void CProVcrView::HandRateToDisplays() {
  CStreamDoc* doc = GetStreamDoc();
  for (CTimeCodeEdit* d : {m_slider->GetDisplay(), m_inDisplay, m_outDisplay})
    if (d != nullptr) d->SetRate(doc->m_frameRate);
}

void CProVcrView::UpdateTimeUnit() {
  CKavloApp* app = KavloApp();
  CTimeCodeEdit* position = m_slider->GetDisplay();
  if (app == nullptr || position == nullptr || position->m_hWnd == 0) return;
  int mode = app->TimeUnit();
  // The position display stands for all three: the mark displays are switched only together with
  // it, so this one comparison is enough.
  if (position->GetDisplayMode() == mode) return;
  CStreamDoc* doc = GetStreamDoc();
  struct Display {
    CTimeCodeEdit* display;
    uint32_t frame;
  };
  for (const Display& d :
       {Display{position, doc->m_currentFrame}, Display{m_inDisplay, doc->m_markIn},
        Display{m_outDisplay, doc->m_markOut}}) {
    if (d.display == nullptr || d.display->m_hWnd == 0) continue;
    d.display->SetDisplayMode(mode);
    // The frame is sent again so that the text is rewritten in the new unit.
    d.display->SendMessage(WM_VCR_SHOW_FRAME, 0, d.frame);
  }
}

void CProVcrView::UpdateButtons(LPARAM) {
  CStreamDoc* doc = GetStreamDoc();
  if (doc == nullptr || m_slider->m_hWnd == 0) return;
  bool video = !doc->IsAudioKind();
  // While busy only Pause is usable, and only for video. Play is not touched here; OnPause lets it
  // up when playback ends.
  if (IsBusy()) {
    EnableButton(kButtonPause, video);
    for (VcrButton b : {kButtonStart, kButtonStepBack, kButtonStepForward, kButtonEnd})
      EnableButton(b, false);
    m_slider->EnableButtons(0, FALSE);
    return;
  }
  EnableButton(kButtonPause, false);
  EnableButton(kButtonPlay, video);
  int pos = m_slider->GetPos();
  // When the range has a single position both are true, and every movement, Play included, is
  // disabled.
  bool atMin = pos == m_slider->GetRangeMin();
  bool atMax = pos == m_slider->GetRangeMax();
  EnableButton(kButtonStart, !atMin);
  EnableButton(kButtonStepBack, !atMin);
  m_slider->EnableButtons(1, !atMin);
  EnableButton(kButtonEnd, !atMax);
  EnableButton(kButtonStepForward, !atMax);
  EnableButton(kButtonPlay, video && !atMax);
  m_slider->EnableButtons(2, !atMax);
}

void CProVcrView::ShowProperties(CDC*) {}

// ---- the picture area -------------------------------------------------------------

RECT CProVcrView::FitPicture(int width, int height, const RECT& inner) {
  // The height test sees the doubled width, but no listed size is doubled both ways. A 352x576
  // picture becomes 704x576; in an inner area of 360x288 both factors are 2, which gives 352x288,
  // placed from 4 to 356 across when the area starts at 0.
  if (IsHalfWidth(width, height)) width *= 2;
  if (IsHalfHeight(width, height)) height *= 2;
  int innerWidth = inner.right - inner.left, innerHeight = inner.bottom - inner.top;
  // The larger of the two factors is used for both directions, so the proportions stay and the
  // tighter side decides.
  int s = std::max(ScaleFactor(width, innerWidth), ScaleFactor(height, innerHeight));
  int w = (int)((double)width / s + 0.5);
  int h = (int)((double)height / s + 0.5);
  int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
  RECT r{cx - w / 2, cy - h / 2, 0, 0};
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

void CProVcrView::DrawPicture(CDC* dc, int part, const RECT* update) {
  CStreamDoc* doc = GetStreamDoc();
  // Parts 2 and 3, which OnDraw also passes, draw nothing.
  if ((part != 1 && part != 4) || dc == nullptr || doc == nullptr || IsIconic() ||
      doc->IsAudioKind())
    return;
  CDibImage* picture = doc->GetPicture();
  bool hasBits = picture != nullptr && picture->HasValidBits() && picture->Header() != nullptr;
  // Worked out once and kept until FreeDisplayRect. The height is taken as an absolute value
  // because a top-down bitmap stores it as negative.
  if (hasBits && m_displayRect == nullptr)
    m_displayRect = new RECT(
        FitPicture(picture->Header()->biWidth, std::abs(picture->Header()->biHeight), m_innerRect));
  int wanted = kPlaceholderPicture;
  if (!hasBits) {
    if (doc->IsProject()) {
      bool empty = static_cast<CStreamProjectDoc*>(doc)->IsEditListEmpty();
      wanted = empty                      ? kPlaceholderNothing
               : doc->m_currentFrame != 0 ? kPlaceholderNoPicture
                                          : kPlaceholderBeforeFirst;
    } else {
      wanted = static_cast<CStreamSourceDoc*>(doc)->GetStreamFile() != nullptr
                   ? kPlaceholderNoPicture
                   : kPlaceholderNothing;
    }
  }
  // The picture and each placeholder have their own background bitmap, so a change of kind forces
  // a repaint even when no area was reported as damaged.
  if (wanted != GetPlaceholder()) {
    SetPlaceholder(wanted);
    m_viewState.Set(kViewRedrawBackground);
  }
  if (update != nullptr && Intersects(*update, m_frameRect)) m_viewState.Set(kViewRedrawBackground);
  if (m_viewState.IsSet(kViewRedrawBackground)) {
    // Indexed by GetPlaceholder, so the order must follow the Placeholder values 0 to 3.
    static const UINT kBitmaps[] = {IDB_PICTURE_FRAME, IDB_NOTHING_TO_SHOW, IDB_NO_PICTURE,
                                    IDB_BEFORE_FIRST};
    if (CKavloApp* app = KavloApp())
      app->StretchSharedBitmap(dc, kBitmaps[GetPlaceholder()], m_frameRect);
    // Takes the area just painted out of the pending update region, so that a direct draw is not
    // repeated by a paint message.
    ValidateRect(&m_frameRect);
    m_viewState.Clear(kViewRedrawBackground);
  }
  // The background above may have been repainted, but while the properties panel is open the
  // picture must not cover it.
  if (hasBits && !m_viewState.IsSet(kViewPropertiesShown)) {
    picture->DrawStretched(dc, *m_displayRect, 0);
    ValidateRect(m_displayRect);
  }
}

void CProVcrView::OnDraw(CDC* dc) {
  RECT clip;
  dc->GetClipBox(&clip);
  CBrush background(RGB(57, 57, 62));
  dc->FillRect(&clip, &background);
  if (!m_viewState.IsSet(kViewPropertiesShown)) {
    // The area being painted stands for the window's update rectangle.
    for (int part = 1; part <= 3; ++part) DrawPicture(dc, part, &clip);
    return;
  }
  // The panel replaces any placeholder. Resetting the kind and flagging the background makes
  // DrawPicture paint the right one again after the panel closes.
  if (GetPlaceholder() != kPlaceholderPicture) {
    SetPlaceholder(kPlaceholderPicture);
    m_viewState.Set(kViewRedrawBackground);
  }
  // Painted before ShowProperties, whose records are drawn on top of it.
  if (CKavloApp* app = KavloApp()) app->StretchSharedBitmap(dc, IDB_PICTURE_FRAME, m_frameRect);
  ShowProperties(dc);
}
