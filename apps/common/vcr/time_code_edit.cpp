/*
 * Turns a frame position into text and paints it white on black over a subclassed edit control.
 * Frames arrive through SetPosition or WM_VCR_SHOW_FRAME; FrameToPacked splits them by the stored
 * rate, and the window text holds what OnPaint draws. Fonts are made at the first paint, when a
 * device context and the client size are at hand. The range starts as 1 to 1, so SetMaximum has to
 * come before SetPosition for later frames to get their own time code.
 */
#include "apps/common/vcr/time_code_edit.h"

#include <cmath>
#include <cstdlib>

#include "apps/common/vcr/vcr_messages.h"

BEGIN_MESSAGE_MAP(CTimeCodeEdit, CEdit)
ON_MESSAGE(WM_VCR_SHOW_FRAME, OnShowFrame)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Truncates toward zero into a byte as the display stores it (low 8 bits);
// values beyond any time code are held at the limits first.
BYTE ToByte(double v) {
  // The negated test also turns NaN into 0. The upper limit is needed because converting a double
  // beyond the range of uint32_t is undefined.
  if (!(v > 0)) return 0;
  if (v > 4294967295.0) v = 4294967295.0;
  return (BYTE)(uint32_t)v;
}

// Sizes the text would take on one line in the context's font.
SIZE TextBox(CDC* dc, const char* text) {
  RECT r{0, 0, 0, 0};
  dc->DrawText(text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The largest font, from the stock font `stockIndex` down one unit of
// height at a time (to 1 at least), in which sample fits centred on one
// line inside box. A new font the caller owns.
CFont* FitFontToBox(CDC* dc, int stockIndex, const char* sample, const RECT& box) {
  LOGFONT lf{};
  GetObject(GetStockObject(stockIndex), sizeof lf, &lf);
  auto* font = new CFont;
  font->CreateFontIndirect(&lf);
  int height = std::abs((int)lf.lfHeight);
  for (;;) {
    CFont* old = dc->SelectObject(font);
    SIZE size = TextBox(dc, sample);
    dc->SelectObject(old);
    if ((size.cx <= box.right - box.left && size.cy <= box.bottom - box.top) || height <= 1)
      return font;
    --height;
    // Only the height is carried over, so from the second try on the font mapper picks the face. A
    // negative height means character height, without internal leading.
    LOGFONT smaller{};
    smaller.lfHeight = -height;
    font->CreateFontIndirect(&smaller);
  }
}

}  // namespace

CTimeCodeEdit::CTimeCodeEdit() : m_rate(new CFrameRate{250, 10}) {}

CTimeCodeEdit::~CTimeCodeEdit() {
  delete m_rate;
  delete m_frameFont;
  delete m_msFont;
}

BOOL CTimeCodeEdit::Attach(CWnd* parent, UINT id, const CFrameRate* rate) {
  m_id = id;
  BOOL attached = SubclassDlgItem(id, parent);
  if (rate != nullptr) *m_rate = *rate;
  SetWindowText("00:00:00:01");
  return attached;
}

DWORD CTimeCodeEdit::Clamp(DWORD frame) const {
  // The minimum is applied last, so it wins if the two limits cross.
  if (frame > m_maxFrame) frame = m_maxFrame;
  if (frame < m_minFrame) frame = m_minFrame;
  return frame;
}

PackedTimeCode CTimeCodeEdit::FrameToPacked(DWORD frame) const {
  if (!m_rate->IsUsable()) return PackedTimeCode{};
  const double rate = (double)m_rate->rate / m_rate->scale;
  const double n = Clamp(frame);
  double h = std::trunc(n / (rate * 3600));
  double rest = n - h * rate * 3600;
  double m = std::trunc(rest / (rate * 60));
  rest -= m * rate * 60;
  double s = std::trunc(rest / rate);
  // A fractional rate leaves a fractional rest, so the frame is rounded. At 30000/1001, frame 539
  // gives s = 17 and a rest of about 29.51, which rounds to 30; that exceeds 29.97, so the carry
  // below makes it 0:0:18:0.
  double f = std::trunc(rest - s * rate + 0.5);
  PackedTimeCode code{ToByte(h), ToByte(m), ToByte(s), ToByte(f)};
  if (f > rate) {
    code.frames = 0;
    if (++code.seconds > 59) {
      code.seconds = 0;
      if (++code.minutes > 59) {
        code.minutes = 0;
        ++code.hours;
      }
    }
  }
  return code;
}

DWORD CTimeCodeEdit::PackedToFrame(const PackedTimeCode& code) const {
  if (!m_rate->IsUsable()) return 0;
  const double rate = (double)m_rate->rate / m_rate->scale;
  double seconds = code.hours * 3600.0 + code.minutes * 60.0 + code.seconds;
  // The seconds are rounded to a frame before the frames are added: at 30000/1001, 0:0:18:0 is
  // 539.46 + 0.5, cut to 539, the frame it came from.
  double frame = std::trunc(rate * seconds + 0.5) + code.frames;
  return frame >= 4294967295.0 ? 0xFFFFFFFFu : (DWORD)frame;
}

void CTimeCodeEdit::SetPosition(DWORD frame) {
  // Without a slider as owner, the frame and millisecond texts show the frame as given, while
  // FrameToPacked still clamps the time code.
  if (KeepsToRange()) frame = Clamp(frame);
  m_timeCode = FrameToPacked(frame);
  CString text;
  if (m_displayMode == kFrames) {
    text.Format("%u", frame);
  } else if (m_displayMode == kHmsf) {
    text.Format("%02u:%02u:%02u:%02u", m_timeCode.hours, m_timeCode.minutes, m_timeCode.seconds,
                m_timeCode.frames);
  } else {
    DWORD ms = m_rate->FrameToMs(frame);
    text.Format("%02u:%02u:%02u:%03d", (BYTE)(ms / 3600000), (ms % 3600000) / 60000,
                (ms % 60000) / 1000, (int)(ms % 1000));
  }
  SetWindowText(text);
}

void CTimeCodeEdit::SetDisplayMode(int mode) {
  m_displayMode = mode;
  // Before the first paint both fonts are null, and BuildFonts will pick by the mode stored here.
  // The text keeps its old unit until the next SetPosition.
  if (m_fontsBuilt) SetFont(FontOfMode(), TRUE);
  // The slider's tick labels follow the display's unit.
  if (KeepsToRange()) GetOwner()->Invalidate(TRUE);
}

LRESULT CTimeCodeEdit::OnShowFrame(WPARAM, LPARAM lParam) {
  SetPosition((DWORD)lParam);
  Invalidate(TRUE);
  return 0;
}

void CTimeCodeEdit::OnLButtonDblClk(UINT, POINT) {
  if (GetParent() != nullptr) GetParent()->SendMessage(WM_VCR_TIME_CODE_CLICKED, m_id, 0);
}

// Fits one font to each text shape, inside the one-pixel border OnPaint draws. It runs once, so a
// later resize keeps these sizes.
void CTimeCodeEdit::BuildFonts(CDC* dc) {
  RECT box;
  GetClientRect(&box);
  box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  m_frameFont = FitFontToBox(dc, SYSTEM_FONT, "00:00:00:00", box);
  m_msFont = FitFontToBox(dc, ANSI_VAR_FONT, "00:00:00:000", box);
  m_fontsBuilt = TRUE;
  SetFont(FontOfMode(), FALSE);
}

void CTimeCodeEdit::OnPaint() {
  CPaintDC dc(this);
  if (!m_fontsBuilt) BuildFonts(&dc);
  m_savedTextColour = dc.SetTextColor(RGB(255, 255, 255));
  m_savedBackColour = dc.SetBkColor(RGB(0, 0, 0));
  RECT client;
  GetClientRect(&client);
  RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  dc.FillSolidRect(&inner, RGB(0, 0, 0));
  CString text;
  GetWindowText(text);
  CFont* oldFont = dc.SelectObject(GetFont());
  dc.DrawText(text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SelectObject(oldFont);
  CPen dark(PS_SOLID, 1, RGB(120, 120, 120));
  CPen light(PS_SOLID, 1, RGB(200, 200, 200));
  CPen* oldPen = dc.SelectObject(&dark);
  dc.MoveTo(client.left, client.bottom - 2);
  dc.LineTo(client.left, client.top);
  dc.LineTo(client.right, client.top);
  dc.SelectObject(&light);
  dc.MoveTo(client.right - 1, client.top + 1);
  dc.LineTo(client.right - 1, client.bottom - 1);
  // LineTo leaves out its end pixel, so the line aims at left - 1 to cover the corner.
  dc.LineTo(client.left - 1, client.bottom - 1);
  dc.SelectObject(oldPen);
}
