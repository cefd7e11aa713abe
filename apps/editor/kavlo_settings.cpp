// The option word and the `Options` settings: edit mode, time unit, the
// sources-list value, the maximised flag and the saved window rectangles.
#include <cstring>

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_settings.h"

namespace {
// LoadSettings and SaveSettings share this section, so a key renamed in one must be renamed in the
// other.
const char kOptions[] = "Options";
}

// Two bits carry three modes: neither bit reads as 0, and kOptionEditIp wins if both are set.
int CKavloApp::EditMode() const {
  return m_options.IsSet(kOptionEditIp) ? 1 : m_options.IsSet(kOptionEditGop) ? 2 : 0;
}

int CKavloApp::TimeUnit() const {
  return m_options.IsSet(kOptionTimeHmsf) ? 1 : m_options.IsSet(kOptionTimeHmsMs) ? 2 : 0;
}

// Clearing both bits first leaves at most one set; a mode other than 1 or 2 therefore reads back
// as 0.
void CKavloApp::SetEditModeBits(int mode) {
  m_options.Clear(kOptionEditIp | kOptionEditGop);
  if (mode == 1) m_options.Set(kOptionEditIp);
  if (mode == 2) m_options.Set(kOptionEditGop);
}

void CKavloApp::SetTimeUnitBits(int unit) {
  m_options.Clear(kOptionTimeHmsf | kOptionTimeHmsMs);
  if (unit == 1) m_options.Set(kOptionTimeHmsf);
  if (unit == 2) m_options.Set(kOptionTimeHmsMs);
}

RECT KeepOnScreen(const RECT& r, int screenWidth, int screenHeight) {
  // The clipped edges serve only for the test; r itself comes back uncut. On a 1024 x 768 screen,
  // edges -100 and 300 count as 300 visible pixels across, while a left edge of 1020 leaves at
  // most 4 and gives zeros.
  LONG left = r.left > 0 ? r.left : 0, top = r.top > 0 ? r.top : 0;
  LONG right = r.right < screenWidth ? r.right : screenWidth;
  LONG bottom = r.bottom < screenHeight ? r.bottom : screenHeight;
  if (right - left >= 10 && bottom - top >= 10) return r;
  return RECT{0, 0, 0, 0};
}

// A byte of the settings, with the values at or above `limit` replaced.
static BYTE ReadByte(CWinApp* app, const char* key, int def, int limit) {
  // The unsigned cast lets the one upper limit catch a stored -1 too: it becomes 255 and gives way
  // to def.
  BYTE value = (BYTE)app->GetProfileInt(kOptions, key, def);
  return value >= limit ? (BYTE)def : value;
}

static RECT ReadRect(CWinApp* app, const char* key) {
  BYTE* data = nullptr;
  UINT bytes = 0;
  RECT r{0, 0, 0, 0};
  // A missing value or one of another size leaves r all zero, which KeepOnScreen hands on as no
  // saved rectangle.
  if (app->GetProfileBinary(kOptions, key, &data, &bytes) && bytes == sizeof(RECT))
    std::memcpy(&r, data, sizeof r);
  // GetProfileBinary allocates the buffer and leaves it to the caller to free.
  delete[] data;
  return KeepOnScreen(r, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void CKavloApp::LoadSettings() {
  SetEditModeBits(ReadByte(this, "EditMode", 2, 3));
  SetTimeUnitBits(ReadByte(this, "TimeUnit", 1, 3));
  BYTE sources = ReadByte(this, "SrcList", 0, 4);
  // Values 0 to 3 are split over two bits, so 3 sets both.
  m_options.Clear(kOptionSrcListLow | kOptionSrcListHigh);
  if (sources & 1) m_options.Set(kOptionSrcListLow);
  if (sources & 2) m_options.Set(kOptionSrcListHigh);
  m_maximized = (int)GetProfileInt(kOptions, "Maximized", 0);
  m_frameRect = ReadRect(this, "FrameRect");
  m_sourceRect = ReadRect(this, "SourceRect");
  m_projectRect = ReadRect(this, "ProjectRect");
}

void CKavloApp::SaveSettings() {
  WriteProfileInt(kOptions, "EditMode", EditMode());
  WriteProfileInt(kOptions, "TimeUnit", TimeUnit());
  WriteProfileInt(
      kOptions, "SrcList",
      (m_options.IsSet(kOptionSrcListLow) ? 1 : 0) + (m_options.IsSet(kOptionSrcListHigh) ? 2 : 0));
  WriteProfileInt(kOptions, "Maximized", m_maximized);
  // Rectangles are stored as raw RECT bytes, whose size ReadRect checks on loading.
  WriteProfileBinary(kOptions, "FrameRect", reinterpret_cast<const BYTE*>(&m_frameRect),
                     sizeof(RECT));
  WriteProfileBinary(kOptions, "SourceRect", reinterpret_cast<const BYTE*>(&m_sourceRect),
                     sizeof(RECT));
  WriteProfileBinary(kOptions, "ProjectRect", reinterpret_cast<const BYTE*>(&m_projectRect),
                     sizeof(RECT));
}
