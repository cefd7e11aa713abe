/*
 * Runs a form whose members hold the edited encoding settings and whose controls mirror them
 * through one two-way exchange. LoadFromParams fills the members from the document's parameters,
 * and nothing here writes them back. Most click handlers first pull the controls into the members,
 * change what depends on the click, and then push the members out. A push rewrites every exchanged
 * control, so a change that has not been pulled yet would be lost. The rate box holds either a bit
 * rate or a quantiser, as m_rateMode says, and the slider follows it.
 */
#include "apps/encoder/param_view.h"

#include <cstdlib>

#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "platform/framework/control_colours.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/tooltips.h"

IMPLEMENT_DYNCREATE(CParamView, CFormView)

BEGIN_MESSAGE_MAP(CParamView, CFormView)
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_SAVE_BUTTON, OnSave)
ON_BN_CLICKED(IDC_CLOSE_BUTTON, OnCloseButton)
ON_EN_CHANGE(IDC_RATE_EDIT, OnBitrateChange)
ON_EN_KILLFOCUS(IDC_RATE_EDIT, OnBitrateKillFocus)
ON_BN_CLICKED(IDC_CONSTANT_RATE, OnConstantBitrate)
ON_BN_CLICKED(IDC_VARIABLE_RATE, OnVariableBitrate)
ON_BN_CLICKED(IDC_VIDEO_CD, OnVideoCd)
ON_BN_CLICKED(IDC_INTERLACED, OnInterlaced)
ON_BN_CLICKED(IDC_MPEG1, OnMpeg1)
ON_BN_CLICKED(IDC_MODEL_FAST, OnModelFast)
ON_BN_CLICKED(IDC_MODEL_MIDDLE, OnModelMiddle)
ON_BN_CLICKED(IDC_MODEL_FULL, OnModelFull)
ON_BN_CLICKED(IDC_VIDEO_ONLY, OnVideoOnly)
ON_BN_CLICKED(IDC_KEEP_DURATION, OnKeepDuration)
ON_BN_CLICKED(IDC_KEEP_FRAMES, OnKeepFrames)
ON_BN_CLICKED(IDC_REVERSE_FIELD, OnReverseField)
ON_CBN_SELCHANGE(IDC_AUDIO_RATE, OnAudioBitrateSelChange)
ON_CBN_SELCHANGE(IDC_FRAME_RATE, OnFrameRateSelChange)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipNeedText)
END_MESSAGE_MAP()

namespace {

// Per-channel audio rates of the combo's entries, kbit/s.
constexpr int kAudioRates[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192};
// Both lists run parallel to kAudioRates: the mono entries equal it and the stereo entries are its
// doubles, so entry 6 reads 112 or 224. A change to one needs the same change in the others.
const char* const kMonoItems[] = {"32", "48", "56", "64", "80", "96", "112", "128", "160", "192"};
const char* const kStereoItems[] = {"64",  "96",  "112", "128", "160",
                                    "192", "224", "256", "320", "384"};
// In the full list the index is the frame rate code less one, so code 4 is entry 3, "29.97 NTSC".
const char* const kFrameRates[] = {"23.976",  "24 FILM", "25 PAL", "29.97 NTSC",
                                   "30 NTSC", "50",      "59.94"};

// The controls Video CD mode takes over.
constexpr UINT kVideoCdLocked[] = {
    IDC_AUDIO_BOX,     IDC_VARIABLE_RATE, IDC_CONSTANT_RATE, IDC_RATE_EDIT,   IDC_MODEL_FULL,
    IDC_MODEL_FAST,    IDC_MODEL_MIDDLE,  IDC_VIDEO_ONLY,    IDC_MPEG1,       IDC_AUDIO_RATE,
    IDC_KEEP_DURATION, IDC_KEEP_FRAMES,   IDC_RATE_UNIT,     IDC_AUDIO_LAYER, IDC_AUDIO_MODE,
    IDC_AUDIO_UNIT,    IDC_RATE_BOX,      IDC_OPTION_BOX};
constexpr UINT kAudioControls[] = {IDC_AUDIO_BOX, IDC_AUDIO_RATE, IDC_AUDIO_UNIT, IDC_AUDIO_LAYER,
                                   IDC_AUDIO_MODE};

struct ToolTipRow {
  UINT control, text;
};
constexpr ToolTipRow kToolTips[] = {{IDC_RATE_EDIT, IDS_TIP_RATE},
                                    {IDC_CLOSE_BUTTON, IDS_TIP_CLOSE},
                                    {IDC_SAVE_BUTTON, IDS_TIP_SAVE},
                                    {IDC_AUDIO_RATE, IDS_TIP_AUDIO_RATE},
                                    {IDC_FRAME_RATE, IDS_TIP_FRAME_RATE}};

CString Loaded(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

}  // namespace

CParamView::CParamView()
    : CFormView(IDD_PARAMETERS),
      m_slider(new CLabelledSlider(IDB_SLIDER_THUMB, IDB_SLIDER_BACKGROUND)) {}

// m_brush is null until OnInitialUpdate has run, and deleting null does nothing.
CParamView::~CParamView() {
  delete m_slider;
  delete m_brush;
}

CQuillanDoc* CParamView::GetDocument() const { return static_cast<CQuillanDoc*>(m_pDocument); }
EncodeParams& CParamView::Params() const { return GetDocument()->GetParams(); }

void CParamView::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_RATE_EDIT, m_editValue);
  // The check must directly follow the exchange of its own control. The radio buttons are read
  // afterwards, so the upper limit comes from m_rateMode as it was before this exchange: 40 passes
  // as a bit rate but not as a quantiser.
  if (m_checkRanges) DDV_MinMaxUInt(dx, m_editValue, 1, m_rateMode == 1 ? 15000 : 31);
  DDX_Radio(dx, IDC_VARIABLE_RATE, m_rateMode);
  DDX_Radio(dx, IDC_MODEL_FAST, m_modelIndex);
  DDX_Check(dx, IDC_MPEG1, m_mpeg1);
  DDX_Check(dx, IDC_VIDEO_ONLY, m_videoOnly);
  DDX_CBIndex(dx, IDC_AUDIO_RATE, m_audioRateIndex);
  DDX_CBIndex(dx, IDC_FRAME_RATE, m_frameRateIndex);
  DDX_Radio(dx, IDC_KEEP_DURATION, m_keepIndex);
  DDX_Check(dx, IDC_VIDEO_CD, m_videoCd);
  DDX_Check(dx, IDC_INTERLACED, m_interlaced);
  DDX_Check(dx, IDC_REVERSE_FIELD, m_reverseField);
}

// The flag is raised again at once because OnBitrateKillFocus calls UpdateData itself and depends
// on the check.
void CParamView::MoveControlsToMembers() {
  m_checkRanges = FALSE;
  UpdateData(TRUE);
  m_checkRanges = TRUE;
}

void CParamView::MoveMembersToControls() { UpdateData(FALSE); }

// An id without a control in the dialog is passed over, here and in Enable.
void CParamView::Show(UINT id, BOOL show) {
  if (CWnd* c = GetDlgItem((int)id)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CParamView::Enable(UINT id, BOOL enable) {
  if (CWnd* c = GetDlgItem((int)id)) c->EnableWindow(enable);
}

void CParamView::EnableGroup(const UINT* ids, size_t count, BOOL enable) {
  for (size_t i = 0; i < count; ++i) Enable(ids[i], enable);
}

void CParamView::OnInitialUpdate() {
  GetParentFrame()->SetWindowText(Loaded(IDS_PARAMETERS_TITLE));
  EnableToolTips(TRUE);
  CFormView::OnInitialUpdate();
  m_brush = new CBrush(m_background);
  m_cancel.AutoLoad(IDC_CLOSE_BUTTON, this);
  m_save.AutoLoad(IDC_SAVE_BUTTON, this);
  m_save.EnableWindow(!QuillanApp()->IsBusy());
  // The slider has to be attached before LoadFromParams, which sets its range and position through
  // ShowRateMode.
  m_slider->Attach(this, IDC_RATE_SLIDER, 0, nullptr);
  LoadFromParams();
  MoveMembersToControls();
}

// The position is taken from m_editValue, so callers must store the new value there first. The
// range is set before the position so that the value is placed within its own mode's scale.
void CParamView::SetSliderRange(int min, int max, int selStart, int selEnd) {
  m_slider->ClearSel(FALSE);
  m_slider->SetRange(min, max, FALSE);
  m_slider->SetPos((int)m_editValue);
  m_slider->SetSelection(selStart, selEnd);
  m_slider->Invalidate(TRUE);
}

// The rate box, its unit and the slider for the mode.
void CParamView::ShowRateMode() {
  CQuillanDoc* doc = GetDocument();
  if (m_rateMode == 1) {
    Show(IDC_RATE_UNIT, TRUE);
    SetDlgItemText(IDC_RATE_BOX, Loaded(IDS_VIDEO_BITRATE_BOX));
    // The slider's marked stretch shows the document's reference rates; in the quantiser mode
    // below it spans the whole scale.
    SetSliderRange(1, 15000, (int)doc->GetReferenceLow(), (int)doc->GetReferenceHigh());
  } else {
    Show(IDC_RATE_UNIT, FALSE);
    SetDlgItemText(IDC_RATE_BOX, Loaded(IDS_QUANTSCALE_BOX));
    SetSliderRange(1, 31, 1, 31);
  }
}

void CParamView::LoadFromParams() {
  const EncodeParams& p = Params();
  CFrameWnd* frame = GetParentFrame();
  frame->RecalcLayout();
  ResizeParentToFit(FALSE);
  m_rememberedRate = p.videoBitRate;
  m_rateMode = p.constantBitRate;
  // A bCount of -1 selects the fast model, 0 the middle one and any other value the full one.
  m_modelIndex = p.bCount == -1 ? 0 : p.bCount == 0 ? 1 : 2;
  m_frameRateIndex = p.frameRateCode - 1;
  m_rememberedQuantiser = p.quantiserI;
  m_mpeg1 = p.mpeg1;
  m_videoOnly = !p.audioEnabled;
  m_keepIndex = p.keepFrames;
  m_interlaced = p.interlaced;
  // The box means the opposite of the parameter: it is ticked when the top field does not come
  // first.
  m_reverseField = !p.topFieldFirst;
  Enable(IDC_REVERSE_FIELD, m_interlaced);
  const bool both = GetDocument()->ContentKind() == 3;
  if (both) {
    m_videoCd = p.videoCd;
    Show(IDC_VIDEO_CD, TRUE);
    if (m_videoCd) ApplyVideoCdTick();
  }
  // The value is picked only now because the Video CD step may have switched m_rateMode to 1, and
  // it must be in place before ShowRateMode positions the slider.
  m_editValue = (UINT)(m_rateMode == 1 ? m_rememberedRate : m_rememberedQuantiser);
  ShowRateMode();
  if (both) {
    Show(IDC_VIDEO_ONLY, TRUE);
    FillAudioBitrateCombo();
    Show(IDC_AUDIO_RATE, TRUE);
    SelectAudioBitrate(p.channels, p.audioBitRate);
    for (UINT id : {IDC_AUDIO_MODE, IDC_AUDIO_UNIT, IDC_AUDIO_BOX, IDC_AUDIO_LAYER}) Show(id, TRUE);
  }
}

// InsertString puts each text at a fixed index even in a sorted combo. With the short Video CD
// list the index no longer equals the frame rate code less one: entry 1 is 25 PAL and entry 2 is
// 29.97 NTSC.
void CParamView::FillFrameRateCombo(BOOL videoCd) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_FRAME_RATE));
  combo->ResetContent();
  combo->InsertString(0, kFrameRates[0]);
  if (videoCd) {
    combo->InsertString(1, "25 PAL");
    combo->InsertString(2, "29.97 NTSC");
  } else {
    for (int i = 1; i < 7; ++i) combo->InsertString(i, kFrameRates[i]);
  }
}

void CParamView::FillAudioBitrateCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_RATE));
  combo->ResetContent();
  // Video CD counts as stereo even for a mono source, so m_videoCd must be current before this
  // runs.
  const bool stereo = Params().channels != 1 || m_videoCd;
  for (const char* item : stereo ? kStereoItems : kMonoItems) combo->AddString(item);
  SetDlgItemText(IDC_AUDIO_MODE, Loaded(stereo ? IDS_MODE_STEREO : IDS_MODE_MONO1));
}

// Both sides of the comparison carry the same factor, so the channel count does not alter which
// entry matches: 64 per channel in stereo gives 128 = 64 x 2, entry 3. Entry 6 (112 per channel)
// is the start value and stays when nothing matches, which is why the loop skips it.
void CParamView::SelectAudioBitrate(int channels, int perChannelRate) {
  const int value = channels != 1 ? perChannelRate * 2 : perChannelRate;
  const int factor = channels != 1 ? 2 : 1;
  m_audioRateIndex = 6;
  for (int i = 0; i < 10; ++i)
    if (i != 6 && kAudioRates[i] * factor == value) m_audioRateIndex = i;
}

// Works in both directions from m_videoCd, which must already hold the new tick. Ticking forces
// the members to fixed values and locks their controls; unticking unlocks them and reloads only
// the audio rate and the frame rate from the parameters.
void CParamView::ApplyVideoCdTick() {
  const EncodeParams& p = Params();
  if (p.channels == 1)
    SetDlgItemText(IDC_AUDIO_MODE, Loaded(m_videoCd ? IDS_MODE_STEREO : IDS_MODE_MONO1));
  if (m_videoCd) {
    EnableGroup(kVideoCdLocked, std::size(kVideoCdLocked), FALSE);
    FillAudioBitrateCombo();
    SelectAudioBitrate(2, 112);
    m_rateMode = 1;
    m_mpeg1 = 1;
    m_videoOnly = 0;
    m_modelIndex = 2;
    m_keepIndex = 0;
    FillFrameRateCombo(TRUE);
    // Maps the source's frame rate to the nearest of the three entries on offer: 23.976 and 24 go
    // to entry 0, 29.97, 30 and 59.94 to entry 2, and the rest, 25 and 50 among them, to entry 1.
    // Code 7 (59.94) thus shows 29.97 NTSC.
    switch (p.frameRateCode) {
      case 1:
      case 2:
        m_frameRateIndex = 0;
        break;
      case 4:
      case 5:
      case 7:
        m_frameRateIndex = 2;
        break;
      default:
        m_frameRateIndex = 1;
        break;
    }
    m_editValue = 1152;
    SetSliderRange(1, 15000, (int)GetDocument()->GetReferenceLow(),
                   (int)GetDocument()->GetReferenceHigh());
    // The slider is not in kVideoCdLocked, so it is switched separately in both branches.
    m_slider->EnableWindow(FALSE);
  } else {
    EnableGroup(kVideoCdLocked, std::size(kVideoCdLocked), TRUE);
    m_slider->EnableWindow(TRUE);
    FillAudioBitrateCombo();
    SelectAudioBitrate(p.channels, p.audioBitRate);
    FillFrameRateCombo(FALSE);
    m_frameRateIndex = p.frameRateCode - 1;
    // A code outside 1 to 7 has no entry and falls back to 25 PAL.
    if (m_frameRateIndex < 0 || m_frameRateIndex > 6) m_frameRateIndex = 2;
  }
  // This holds after unticking too: m_mpeg1 stays at the 1 that ticking gave it, and OnMpeg1 keeps
  // the interlaced controls off in that state.
  m_reverseField = 0;
  m_interlaced = 0;
  Enable(IDC_INTERLACED, FALSE);
  Enable(IDC_REVERSE_FIELD, FALSE);
  MoveMembersToControls();
}

void CParamView::OnVideoCd() {
  MoveControlsToMembers();
  ApplyVideoCdTick();
}

void CParamView::OnConstantBitrate() {
  // A second click on the chosen button must not go on, or the rate in the box would be taken for
  // a quantiser and the typed rate replaced by the remembered one.
  if (m_rateMode == 1) return;
  MoveControlsToMembers();
  m_rateMode = 1;
  // The box still holds the quantiser of the mode being left. Only 2 to 30 is remembered; 1 or 31
  // brings back 16 on the next switch.
  m_rememberedQuantiser = m_editValue >= 2 && m_editValue <= 30 ? (int)m_editValue : 16;
  m_editValue = (UINT)m_rememberedRate;
  ShowRateMode();
  MoveMembersToControls();
}

void CParamView::OnVariableBitrate() {
  if (m_rateMode == 0) return;
  MoveControlsToMembers();
  m_rateMode = 0;
  // A rate outside 1 to 14999 is not remembered; the document's rate takes its place.
  m_rememberedRate =
      m_editValue >= 1 && m_editValue <= 14999 ? (int)m_editValue : Params().videoBitRate;
  m_editValue = (UINT)m_rememberedQuantiser;
  ShowRateMode();
  MoveMembersToControls();
}

// Moves only the slider while the user types. m_editValue waits for a later exchange, so a
// half-typed number raises no range message; an empty box counts as 0.
void CParamView::OnBitrateChange() {
  CString text;
  GetDlgItemText(IDC_RATE_EDIT, text);
  m_slider->SetPos(std::atoi(text));
}

void CParamView::OnBitrateKillFocus() {
  // The exchange stores the typed number in m_editValue before the check can refuse it, so the old
  // value is saved first. With 9000 kept, typing 20000 as a bit rate fails the limit of 15000 and
  // 9000 returns, selected for retyping.
  const UINT kept = m_editValue;
  if (UpdateData(TRUE)) return;
  m_editValue = kept;
  MoveMembersToControls();
  m_slider->SetPos((int)kept);
  auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_RATE_EDIT));
  edit->SetFocus();
  edit->SetSel(0, -1);
  edit->SendMessage(EM_SCROLLCARET);
}

void CParamView::OnInterlaced() {
  MoveControlsToMembers();
  if (!m_interlaced) m_reverseField = 0;
  Enable(IDC_REVERSE_FIELD, m_interlaced);
  MoveMembersToControls();
}

// MPEG-1 has no interlaced coding, so choosing it clears and locks both field options. Leaving it
// unlocks the interlaced box, while the reverse field box waits until interlaced is ticked.
void CParamView::OnMpeg1() {
  MoveControlsToMembers();
  if (m_mpeg1) {
    m_interlaced = m_reverseField = 0;
    Enable(IDC_INTERLACED, FALSE);
    Enable(IDC_REVERSE_FIELD, FALSE);
  } else {
    Enable(IDC_INTERLACED, TRUE);
    Enable(IDC_REVERSE_FIELD, m_interlaced);
  }
  MoveMembersToControls();
}

// The exchange reads the radio group again and overwrites the index set here, so the group's order
// must stay fast, middle, full. OnModelMiddle and OnModelFull work the same way.
void CParamView::OnModelFast() {
  m_modelIndex = 0;
  MoveControlsToMembers();
}

void CParamView::OnModelMiddle() {
  m_modelIndex = 1;
  MoveControlsToMembers();
}

void CParamView::OnModelFull() {
  m_modelIndex = 2;
  MoveControlsToMembers();
}

// The flipped member decides the enabling before the exchange reads the box, so it must have
// agreed with the box before the click.
void CParamView::OnVideoOnly() {
  m_videoOnly = !m_videoOnly;
  EnableGroup(kAudioControls, std::size(kAudioControls), !m_videoOnly);
  MoveControlsToMembers();
}

void CParamView::OnKeepDuration() {
  m_keepIndex = 0;
  MoveControlsToMembers();
}

void CParamView::OnKeepFrames() {
  m_keepIndex = 1;
  MoveControlsToMembers();
}

void CParamView::OnReverseField() {
  m_reverseField = !m_reverseField;
  MoveControlsToMembers();
}

void CParamView::OnAudioBitrateSelChange() {
  m_audioRateIndex = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_RATE))->GetCurSel();
  MoveControlsToMembers();
}

void CParamView::OnFrameRateSelChange() {
  m_frameRateIndex = static_cast<CComboBox*>(GetDlgItem(IDC_FRAME_RATE))->GetCurSel();
  MoveControlsToMembers();
}

// The push refreshes all the exchanged controls from the members, not just the rate box. This is
// why even the simplest handlers end by pulling the controls in.
void CParamView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar == m_slider) {
    m_editValue = (UINT)m_slider->GetPos();
    MoveMembersToControls();
  }
  CFormView::OnHScroll(code, pos, bar);
}

// Posted rather than sent, so the click handler has returned before the main window starts on the
// command.
void CParamView::OnSave() { AfxGetApp()->m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_ENCODE_AS); }

// Closing the frame can destroy this view, so nothing may follow the call.
void CParamView::OnCloseButton() { GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE); }

// Hint 6 disables the save button and hint 7 enables it; other hints change nothing.
void CParamView::OnUpdate(CView*, LPARAM hint, CObject*) {
  if (hint == 6 || hint == 7) m_save.EnableWindow(hint == 7);
}

void CParamView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // Runs at each activation, so a form the user has moved away returns to its source window.
  if (activate) PlaceBesideSource();
  CFormView::OnActivateView(activate, activated, deactivated);
}

void CParamView::PlaceBesideSource() {
  CQuillanView* source = GetDocument()->GetSourceView();
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
  CWnd* client = main != nullptr ? CWnd::FromHandle(main->m_hWndMDIClient) : nullptr;
  if (source == nullptr || client == nullptr) return;
  CFrameWnd* own = GetParentFrame();
  RECT f, s, c;
  own->GetWindowRect(&f);
  source->GetParentFrame()->GetWindowRect(&s);
  client->GetClientRect(&c);
  // MoveWindow on an MDI child expects coordinates of the MDI client area, so both window
  // rectangles are converted from screen coordinates before being compared with the client's.
  client->ScreenToClient(&f);
  client->ScreenToClient(&s);
  const LONG w = f.right - f.left;
  const LONG dy = (s.top + s.bottom) / 2 - (f.top + f.bottom) / 2;
  // The right side is tried first, then the left, then centring. In a client 1000 wide with the
  // source at 100 to 600, a form 300 wide fits the 400 left over and goes to 598 to 898. With the
  // source at 400 to 900 it goes to 98 to 398.
  if (w <= c.right - s.right) {
    f.left = s.right - 2;
    f.right = f.left + w;
  } else if (w <= s.left) {
    f.right = s.left - 2;
    f.left = f.right - w;
  } else {
    const LONG dx = (s.left + s.right) / 2 - (f.left + f.right) / 2;
    f.left += dx, f.right += dx;
  }
  f.top += dy, f.bottom += dy;
  own->MoveWindow(&f);
  own->Invalidate(TRUE);
}

HBRUSH CParamView::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CFormView::OnCtlColor(dc, wnd, ctlColor);
  // Edit fields and list boxes keep their standard colours; the other controls get white text on
  // the form's background.
  if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX) return brush;
  dc->SetTextColor(RGB(255, 255, 255));
  dc->SetBkColor(m_background);
  // The system paints with the brush after this returns, so it has to be a member that outlives
  // the call.
  return m_brush != nullptr ? (HBRUSH)m_brush->GetSafeHandle() : brush;
}

BOOL CParamView::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(header);
  *result = 0;
  // Only with this flag is idFrom a window handle, which the lookup of the control id needs.
  if ((tip->uFlags & TTF_IDISHWND) == 0) return FALSE;
  const UINT id = (UINT)::GetDlgCtrlID((HWND)header->idFrom);
  for (const ToolTipRow& row : kToolTips) {
    if (row.control != id) continue;
    CString text = Loaded(row.text);
    if (text.IsEmpty()) return FALSE;
    // The tip's buffer has a fixed size; a longer text is cut and still ends in a null.
    std::snprintf(tip->szText, sizeof tip->szText, "%s", text.GetString());
    *result = 1;
    return TRUE;
  }
  return FALSE;
}
