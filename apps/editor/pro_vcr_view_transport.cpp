// The VCR view's commands: transport, playback, marks, jumps, the slider,
// time-code entry, the properties panel and the buttons that ask the main
// window.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/small_dialogs.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"
#include "platform/framework/tooltips.h"
#include "platform/framework/window_hit_test.h"

// Turns buttons, menu entries, slider moves and typed time codes into frame changes on the
// document, or into commands for the main window. Playing is a chain of posted messages: OnPlay
// posts the first WM_VCR_PLAY_STEP, OnPlayStep shows one picture and posts the next, and OnPause
// ends the chain. Slider moves, jumps and typed codes meet in OnPositionChanged, which reads the
// position from the slider, so the slider has to be moved first. Commands that move or mark also
// close the properties panel.
BEGIN_MESSAGE_MAP(CProVcrView, CFormView)
ON_COMMAND(IDC_START, OnStart)
ON_COMMAND(IDC_STEP_BACK, OnStepBack)
ON_COMMAND(IDC_STEP_FORWARD, OnStepForward)
ON_COMMAND(IDC_PLAY, OnPlay)
ON_COMMAND(IDC_PAUSE, OnPause)
ON_COMMAND(IDC_END, OnEnd)
ON_COMMAND(IDC_MARK_IN, OnMarkIn)
ON_COMMAND(IDC_MARK_OUT, OnMarkOut)
ON_COMMAND(IDC_CLOSE, OnCloseButton)
ON_COMMAND(IDC_OPEN, OnOpenButton)
ON_COMMAND(IDC_SAVE, OnSaveButton)
ON_COMMAND(IDC_CREATE, OnCreateButton)
ON_COMMAND(IDC_COPY, OnCopy)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(IDC_PROPERTIES, OnInfo)
ON_COMMAND(ID_PROPERTIES, OnProperties)
ON_WM_HSCROLL()
ON_MESSAGE(WM_VCR_JUMP_BACKWARD, OnJumpBackward)
ON_MESSAGE(WM_VCR_JUMP_FORWARD, OnJumpForward)
ON_MESSAGE(WM_VCR_POSITION, OnPositionChanged)
ON_MESSAGE(WM_VCR_TIME_CODE_CLICKED, OnTimeCode)
ON_MESSAGE(WM_VCR_PLAY_STEP, OnPlayStep)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_OPEN_SOURCE, OnUpdateOpenSource)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateProperties)
ON_UPDATE_COMMAND_UI(ID_CREATE_MOVIE, OnUpdateCreate)
ON_UPDATE_COMMAND_UI(ID_TITLING, OnUpdateTitling)
ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateFileClose)
ON_UPDATE_COMMAND_UI(ID_CLOSE_SOURCE, OnUpdateCloseSource)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_HELP_FINDER, OnUpdateAlways)
END_MESSAGE_MAP()

namespace {
// SendMessage returns only after the command has run. A close command may have destroyed the view
// by then, so callers must not touch their members afterwards.
void SendToMain(UINT command) {
  if (CWnd* main = AfxGetApp()->m_pMainWnd) main->SendMessage(WM_COMMAND, command);
}
}  // namespace

// ---- transport ---------------------------------------------------------------------

void CProVcrView::OnStepBack() {
  if (IsBusy()) return;
  CloseInfoPanel();
  CStreamDoc* doc = GetStreamDoc();
  if (doc->IsProject() && IsEmptyProject()) return;
  // The frame number is unsigned: 0 - 1 would wrap to the largest value.
  if (doc->m_currentFrame == 0) return;
  doc->SetCurrentFrame(doc->m_currentFrame - 1);
}

void CProVcrView::OnStepForward() {
  if (IsBusy()) return;
  CloseInfoPanel();
  CStreamDoc* doc = GetStreamDoc();
  if (doc->IsProject() && IsEmptyProject()) return;
  // No upper limit is tested here; UpdateButtons disables the button at the slider's maximum.
  doc->SetCurrentFrame(doc->m_currentFrame + 1);
}

void CProVcrView::OnStart() {
  if (IsBusy()) return;
  CloseInfoPanel();
  CStreamDoc* doc = GetStreamDoc();
  // A project begins at 0, the position before its first picture, a source at picture 1.
  if (doc->IsProject()) {
    if (!IsEmptyProject()) doc->SetCurrentFrame(0);
  } else {
    doc->SetCurrentFrame(1);
  }
}

void CProVcrView::OnEnd() {
  if (IsBusy()) return;
  CloseInfoPanel();
  CStreamDoc* doc = GetStreamDoc();
  if (doc->IsProject() && IsEmptyProject()) return;
  // EndFrame is the edit list's length for a project and the last frame for a source.
  doc->SetCurrentFrame(EndFrame());
}

void CProVcrView::OnPlay() {
  CStreamDoc* doc = GetStreamDoc();
  // The display is opened only when the document is free; if that fails, nothing has been changed
  // yet.
  if (IsBusy() || !doc->EnsureDisplayOpen()) return;
  doc->m_state.Clear(kDocPlayingAlso);
  doc->m_state.Set(kDocPlaying);
  CloseInfoPanel();
  // Comes after the playing flag is set, because UpdateButtons asks IsBusy to decide whether Pause
  // or the other buttons are enabled.
  UpdateButtons(kHintAll);
  // Posted, not called, so that the message loop runs between pictures and a click on Pause gets
  // through.
  PostMessage(WM_VCR_PLAY_STEP);
}

LRESULT CProVcrView::OnPlayStep(WPARAM, LPARAM) {
  // Waiting input is handled before the next picture. Those messages may change the view's state,
  // so the document and the slider's window are checked only after this.
  AfxPumpMessages();
  CStreamDoc* doc = GetStreamDoc();
  if (doc == nullptr || m_slider->m_hWnd == 0) return 0;
  // A refused step ends playback in the same way as reaching the end.
  if (!doc->PlayStep()) {
    OnPause();
    return 0;
  }
  m_slider->SetPos((int)doc->m_currentFrame);
  CClientDC dc(this);
  DrawPicture(&dc, 1, nullptr);
  // With an end frame of 250, picture 249 posts another step and picture 250 stops.
  if (doc->m_currentFrame < EndFrame())
    PostMessage(WM_VCR_PLAY_STEP);
  else
    OnPause();
  return 0;
}

// The common end of playback, reached from the button, from a failed step and from the last
// picture. Playing stops first, so that UpdateButtons sees the new state.
void CProVcrView::OnPause() {
  CStreamDoc* doc = GetStreamDoc();
  doc->StopPlaying();
  // Play is a latching button and stays down until it is released here.
  if (CVcrBitmapButton* play = m_buttons[kButtonPlay]; play != nullptr && play->m_hWnd != 0)
    play->Release();
  UpdateButtons(kHintAll);
}

// ---- marks ----------------------------------------------------------------------------

void CProVcrView::OnMarkIn() {
  CloseInfoPanel();
  CStreamDoc* doc = GetStreamDoc();
  doc->OnUpdateIn(doc->m_currentFrame);
  if (m_inDisplay != nullptr) m_inDisplay->SendMessage(WM_VCR_SHOW_FRAME, 0, doc->m_currentFrame);
}

void CProVcrView::OnMarkOut() {
  CloseInfoPanel();
  CStreamDoc* doc = GetStreamDoc();
  doc->OnUpdateOut(doc->m_currentFrame);
  if (m_outDisplay != nullptr) m_outDisplay->SendMessage(WM_VCR_SHOW_FRAME, 0, doc->m_currentFrame);
}

void CProVcrView::OnCopy() {
  CStreamDoc* doc = GetStreamDoc();
  if (doc->m_state.IsSet(kDocMarksToSnap)) {
    // The marks were set under a finer edit mode: snap them again.
    uint32_t in = doc->m_markIn, out = doc->m_markOut;
    // Both marks were read beforehand, since setting one may change the document. Each is set with
    // its own frame as the current one, and the document is left at the out mark.
    doc->SetCurrentFrame(in);
    doc->OnUpdateIn(in);
    doc->SetCurrentFrame(out);
    doc->OnUpdateOut(out);
    doc->m_state.Clear(kDocMarksToSnap);
  }
  // A project has only its marks snapped; copying is for sources.
  if (doc->IsProject()) return;
  static_cast<CStreamSourceDoc*>(doc)->CopySelection();
  CKavloApp* app = KavloApp();
  std::vector<CDocTemplate*> templates(app->DocTemplates().begin(), app->DocTemplates().end());
  // Source templates already in the list are left out, so that no document gets the clipboard hint
  // twice.
  for (CMultiDocTemplate* t : app->SourceTemplates())
    if (t != nullptr && std::find(templates.begin(), templates.end(), t) == templates.end())
      templates.push_back(t);
  // Every open document of these templates is told, not just this one, because the clipboard is
  // shared between them. The null sender includes this view as well.
  for (CDocTemplate* t : templates)
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
      t->GetNextDoc(pos)->UpdateAllViews(nullptr, kHintClipboard);
}

// ---- the main window's commands ---------------------------------------------------------

void CProVcrView::OnCloseButton() {
  CStreamDoc* doc = GetStreamDoc();
  if (doc->IsProject()) {
    auto* project = static_cast<CStreamProjectDoc*>(doc);
    // An empty edit list holds nothing to save, so clearing the flag lets the project close
    // without the question whether to save it.
    if (project->EditList() != nullptr && project->EditList()->IsEmpty())
      project->SetModifiedFlag(FALSE);
    SendToMain(ID_FILE_CLOSE);
  } else {
    // Sources are closed directly on the document, without the main window. Nothing follows the
    // call, since the view may go with its document.
    doc->OnCloseDocument();
  }
}

void CProVcrView::OnOpenButton() {
  SendToMain(GetStreamDoc()->IsProject() ? ID_FILE_OPEN : ID_OPEN_SOURCE);
}

void CProVcrView::OnSaveButton() { SendToMain(ID_FILE_SAVE); }

void CProVcrView::OnCreateButton() { SendToMain(ID_CREATE_MOVIE); }

// ---- slider and jumps ------------------------------------------------------------------

void CProVcrView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // While the thumb is being dragged the frame stays; the other scroll codes set it from the
  // slider. The pos argument is not used for that.
  if (bar == m_slider && code != SB_THUMBTRACK) {
    CloseInfoPanel();
    OnPositionChanged(0, 0);
  }
  CFormView::OnHScroll(code, pos, bar);
}

// Ignores its parameters and takes the slider's position, so a sender must move the slider before
// sending WM_VCR_POSITION.
LRESULT CProVcrView::OnPositionChanged(WPARAM, LPARAM) {
  if (!IsEmptyProject()) GetStreamDoc()->SetCurrentFrame((uint32_t)m_slider->GetPos());
  return 0;
}

LRESULT CProVcrView::OnJumpBackward(WPARAM, LPARAM) {
  if (IsBusy()) return 0;
  int pos = m_slider->GetPos();
  if (pos > m_slider->GetRangeMin()) m_slider->SetPos(pos - m_slider->GetPageSize());
  // Lets waiting messages run, so that the slider can repaint at its new position before the
  // picture is fetched.
  AfxPumpMessages();
  // Code 0 is not SB_THUMBTRACK, so OnHScroll treats the jump as a finished move and sets the
  // frame.
  OnHScroll(0, 0, m_slider);
  UpdateButtons(kHintAll);
  return 0;
}

LRESULT CProVcrView::OnJumpForward(WPARAM, LPARAM) {
  if (IsBusy()) return 0;
  int pos = m_slider->GetPos();
  // At the maximum the slider stays, but the frame is still set again below.
  if (pos < m_slider->GetRangeMax()) m_slider->SetPos(pos + m_slider->GetPageSize());
  AfxPumpMessages();
  OnHScroll(0, 0, m_slider);
  UpdateButtons(kHintAll);
  return 0;
}

// ---- time-code entry -------------------------------------------------------------------

LRESULT CProVcrView::OnTimeCode(WPARAM wParam, LPARAM) {
  // wParam is the control id of the display that was clicked; other ids end the call without a
  // dialog.
  CTimeCodeEdit* display = wParam == IDC_POSITION_DISPLAY ? m_slider->GetDisplay()
                           : wParam == IDC_IN_DISPLAY     ? m_inDisplay
                           : wParam == IDC_OUT_DISPLAY    ? m_outDisplay
                                                          : nullptr;
  if (display == nullptr) return 0;
  const int mode = display->GetDisplayMode();
  static const UINT kTemplates[] = {IDD_TIME_CODE_FRAME, IDD_TIME_CODE_HMSF, IDD_TIME_CODE_HMSMS};
  // The display mode picks the template; the clamp keeps an unexpected mode inside the table.
  CTimeCodeDlg dialog(kTemplates[std::clamp(mode, 0, 2)], this);
  const PackedTimeCode shown = display->GetTimeCode();
  const DWORD frame = display->PackedToFrame(shown);
  dialog.m_frameNumber = frame;
  if (mode == CTimeCodeEdit::kHmsf) {
    dialog.m_hours = shown.hours;
    dialog.m_minutes = shown.minutes;
    dialog.m_seconds = shown.seconds;
    dialog.m_frames = shown.frames;
  } else if (mode == CTimeCodeEdit::kHmsMs) {
    // 3725040 ms splits into 1 hour, 2 minutes, 5 seconds and 40 ms; the sum after the dialog
    // reverses this.
    DWORD ms = display->GetRate().FrameToMs(frame);
    dialog.m_hours = (BYTE)(ms / 3600000);
    dialog.m_minutes = (BYTE)(ms % 3600000 / 60000);
    dialog.m_seconds = (BYTE)(ms % 60000 / 1000);
    dialog.m_milliseconds = ms % 1000;
  }
  if (dialog.DoModal() != IDOK) return 0;
  DWORD entered;
  if (mode == CTimeCodeEdit::kHmsf) {
    PackedTimeCode code{dialog.m_hours, dialog.m_minutes, dialog.m_seconds, dialog.m_frames};
    // Confirming an unchanged code does nothing, so it does not set a mark either.
    if (code == shown) return 0;
    entered = display->PackedToFrame(code);
  } else if (mode == CTimeCodeEdit::kHmsMs) {
    entered = display->GetRate().MsToFrame(
        ((dialog.m_hours * 60u + dialog.m_minutes) * 60u + dialog.m_seconds) * 1000u +
        dialog.m_milliseconds);
    // Compared as frames: a changed millisecond value that still falls on the same frame counts as
    // unchanged.
    if (entered == frame) return 0;
  } else {
    entered = dialog.m_frameNumber;
    if (entered == frame) return 0;
  }
  if (wParam == IDC_POSITION_DISPLAY) {
    // The position entry goes to the slider, not to this view, and the picture's area is then
    // marked for repainting.
    m_slider->SendMessage(WM_VCR_POSITION, 0, entered);
    InvalidateRect(&m_innerRect, FALSE);
    return 0;
  }
  // The order matters: the slider moves, OnPositionChanged takes its position into the document,
  // and only then do OnMarkIn or OnMarkOut mark the current frame. Marking earlier would use the
  // old frame.
  m_slider->SetPos((int)entered);
  SendMessage(WM_VCR_POSITION, 0, entered);
  if (wParam == IDC_IN_DISPLAY)
    OnMarkIn();
  else
    OnMarkOut();
  return 0;
}

// ---- the properties panel ---------------------------------------------------------------

void CProVcrView::OnInfo() {
  // The flag is switched first; the repaint and the frame's resizing below both read the new
  // state.
  if (IsPropertiesShown())
    m_viewState.Clear(kViewPropertiesShown);
  else
    m_viewState.Set(kViewPropertiesShown);
  CStreamDoc* doc = GetStreamDoc();
  if (!doc->IsAudioKind()) {
    InvalidateRect(&m_frameRect, FALSE);
    return;
  }
  // Audio views open their panel below the form: the frame grows by it.
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  WINDOWPLACEMENT placement{};
  // Windows requires the length to be set before the structure is passed to GetWindowPlacement.
  placement.length = sizeof placement;
  frame->GetWindowPlacement(&placement);
  int height = m_frameRect.bottom - m_frameRect.top;
  // With a panel height of 155 the frame's restored size grows by 155 on opening and shrinks by
  // 155 on closing. Every opening therefore needs a matching close through OnInfo.
  placement.rcNormalPosition.bottom += IsPropertiesShown() ? height : -height;
  frame->SetWindowPlacement(&placement);
}

// For the menu entry: the button was not pressed, so its face is toggled here. A press of the
// button itself goes straight to OnInfo.
void CProVcrView::OnProperties() {
  if (CVcrBitmapButton* b = m_buttons[kButtonProperties]; b != nullptr && b->m_hWnd != 0)
    b->Toggle();
  OnInfo();
}

// Called at the start of the commands that move or mark; it does nothing when the panel is hidden,
// so OnInfo's toggle can only close here.
void CProVcrView::CloseInfoPanel() {
  if (!IsPropertiesShown()) return;
  // Makes the next DrawPicture paint the frame bitmap over the panel's texts.
  m_viewState.Set(kViewRedrawBackground);
  if (CVcrBitmapButton* b = m_buttons[kButtonProperties]; b != nullptr && b->m_hWnd != 0)
    b->Release();
  OnInfo();
}

// ---- tips, help and menu entries --------------------------------------------------------

BOOL CProVcrView::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(header);
  *result = 0;
  // Only with this flag does idFrom hold a window handle, which the lookup below depends on.
  if ((tip->uFlags & TTF_IDISHWND) == 0) return FALSE;
  CWnd* control = CWnd::FromHandle((HWND)header->idFrom);
  for (CVcrBitmapButton* b : m_buttons) {
    if (b == nullptr || b != control) continue;
    CString text = b->GetToolTip();
    // The tip's buffer has a fixed size; snprintf cuts longer texts and ends them with a null.
    snprintf(tip->szText, sizeof tip->szText, "%s", text.GetString());
    *result = 1;
    return TRUE;
  }
  // The jump buttons belong to the slider and are not in m_buttons.
  for (CVcrBitmapButton* b : {m_slider->GetBackwardButton(), m_slider->GetForwardButton()}) {
    if (b == nullptr || b != control) continue;
    snprintf(tip->szText, sizeof tip->szText, "%s", b->GetToolTip().GetString());
    *result = 1;
    return TRUE;
  }
  return FALSE;
}

LRESULT CProVcrView::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The casts to short keep negative coordinates: without them -1 would be read as 65535.
  POINT at{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  CWnd* child = ChildWindowFromPoint(this, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (child == nullptr) return kHelpNoControl;
  UINT id = child->GetDlgCtrlID();
  // The bare form and the picture have no help context of their own.
  if (child == this || id == IDC_PICTURE) return 0;
  bool project = GetStreamDoc()->IsProject();
  // Open and Close do different things in projects and sources, so each gets a context by document
  // kind; other controls use the base plus their id, 1000 giving 0x403E8.
  if (id == IDC_CLOSE) return project ? kHelpProjectClose : kHelpSourceClose;
  if (id == IDC_OPEN) return project ? kHelpProjectOpen : kHelpSourceOpen;
  return kHelpControlBase + id;
}

void CProVcrView::OnUpdateEditPaste(CCmdUI* ui) {
  // The menu entry follows its button: where the view has no such button, IsButtonEnabled is false
  // and the entry is greyed.
  ui->Enable(!IsBusy() && GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonPaste));
}
void CProVcrView::OnUpdateEditUndo(CCmdUI* ui) {
  ui->Enable(!IsBusy() && GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonUndo));
}
void CProVcrView::OnUpdateOpenSource(CCmdUI* ui) {
  // Not limited by document kind, unlike the entries around it.
  ui->Enable(!IsBusy() && IsButtonEnabled(kButtonOpen));
}
void CProVcrView::OnUpdateEditCopy(CCmdUI* ui) {
  ui->Enable(!IsBusy() && !GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonCopy));
}
void CProVcrView::OnUpdateProperties(CCmdUI* ui) {
  ui->Enable(!IsBusy() && IsButtonEnabled(kButtonProperties));
}
void CProVcrView::OnUpdateCreate(CCmdUI* ui) {
  ui->Enable(!IsBusy() && GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonCreate));
}
void CProVcrView::OnUpdateTitling(CCmdUI* ui) {
  ui->Enable(!IsBusy() && GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonEffects));
}
void CProVcrView::OnUpdateFileClose(CCmdUI* ui) {
  ui->Enable(!IsBusy() && GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonClose));
}
void CProVcrView::OnUpdateCloseSource(CCmdUI* ui) {
  // Shares the close button with OnUpdateFileClose; the test for the document kind lets at most
  // one of the two entries be enabled.
  ui->Enable(!IsBusy() && !GetStreamDoc()->IsProject() && IsButtonEnabled(kButtonClose));
}
// Independent of kind and buttons, but still greyed while the document is busy.
void CProVcrView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(!IsBusy()); }
