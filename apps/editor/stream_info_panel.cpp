// The stream properties panel: its texts and their places.
#include "apps/editor/stream_info_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/pro_vcr_view.h"

namespace {

// Pel aspect ratios by aspect_ratio_information 1..14, used for MPEG-2 too.
constexpr double kPelAspect[15] = {0,      1.0,    0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935,
                                   0.9157, 0.9815, 1.0255, 1.0695, 1.0950, 1.1575, 1.2015};
// Pictures per second by frame_rate_code 1..8.
constexpr double kPictureRate[9] = {0, 23.976, 24, 25, 29.97, 30, 50, 59.94, 60};

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The format string comes from the resources, so the argument types a call passes must match the
// conversions in that string. Text beyond 511 characters is cut off.
template <typename... Args>
CString Formatted(UINT id, Args... args) {
  CString format = Text(id);
  char buf[512];
  snprintf(buf, sizeof buf, format.GetString(), args...);
  return CString(buf);
}

CString YesNo(BYTE flag) { return Text(flag != 0 ? IDS_PANEL_YES : IDS_PANEL_NO); }

// The panel's texts as they are placed, line by line.
class Layout {
 public:
  Layout(const RECT& inner, int lineHeight)
      : m_inner(inner), m_lineHeight(lineHeight), m_bottom(inner.top) {}

  // The first title starts 5 pixels below the inner top, while a title that follows another
  // section starts right at the last line's bottom. With an inner top of 0 and lines of 10, the
  // first title spans 5 to 15.
  void Title(const CString& text, bool follows) {
    int top = follows ? m_bottom : m_inner.top + 5;
    RECT r{m_inner.left, top, m_inner.right, top + m_lineHeight};
    m_texts.push_back({text, kPanelTitleText, r, DT_CENTER, true});
    m_bottom = r.bottom;
    m_afterTitle = true;
  }
  // A new line; its parts are added by Part.
  void NewLine(int lines = 1) {
    // Only the first line after a title gets this gap. Together with the 5 pixels above the first
    // title it makes one gap more than there are records, which is the 5 * sections that
    // FitStreamInfoFont reserves.
    int top = m_bottom + (m_afterTitle ? 5 : 0);
    m_afterTitle = false;
    m_line = RECT{m_inner.left, top, m_inner.right - 2, top + lines * m_lineHeight};
    m_bottom = m_line.bottom;
  }
  // The parts of a line share the whole line's rectangle and are kept apart only by their
  // alignment, so NewLine has to come first and each part of a line needs its own DT_ flag.
  void Part(const CString& text, COLORREF colour, UINT format) {
    m_texts.push_back({text, colour, m_line, format, false});
  }
  // Moves the texts out, so this is the last call on a layout.
  std::vector<PanelText> Take() { return std::move(m_texts); }

 private:
  RECT m_inner;
  int m_lineHeight;
  int m_bottom;
  bool m_afterTitle = false;
  RECT m_line{};
  std::vector<PanelText> m_texts;
};

bool IsAc3(const AudioFormatRecord& a) { return a.audioKind == kAudioKindAc3; }

// Needs records.video, which LayOutStreamInfo checks; records.videoInfo may be missing. The lines
// made here must add up to the 7 of StreamInfoLineCount: the title, three single lines and a block
// of three.
void VideoSection(const StreamInfoRecords& records, Layout& out) {
  const VideoFormatRecord& v = *records.video;
  // The MPEG-2 flag is tested first, so the Video CD test decides only between the two MPEG-1
  // titles.
  UINT title = v.mpeg2 != 0                             ? IDS_PANEL_MPEG2_VIDEO
               : IsVideoVideoCdCompliant(records.video) ? IDS_PANEL_VCD_VIDEO
                                                        : IDS_PANEL_MPEG1_VIDEO;
  out.Title(Text(title), false);

  out.NewLine();
  out.Part(Formatted(IDS_PANEL_RESOLUTION, (int)v.horizontalSize, (int)v.verticalSize), kPanelLabel,
           DT_LEFT);
  CString aspect = Text(IDS_PANEL_PIXEL_ASPECT);
  BYTE a = v.aspectRatioInformation;
  // The table covers 1 to 14 only; 0 shows as none and anything higher as reserved.
  if (a >= 1 && a <= 14) {
    char buf[32];
    snprintf(buf, sizeof buf, "%1.2f", kPelAspect[a]);
    aspect += buf;
  } else {
    aspect += Text(a == 0 ? IDS_PANEL_NONE : IDS_PANEL_RESERVED_SHORT);
  }
  out.Part(aspect, kPanelValue, DT_RIGHT);

  out.NewLine();
  bool variable = v.bitRateValue == kVariableBitRate;
  // The value counts units of 400 bit/s, so 0.0004 turns it into Mbit/s: 2875 gives 1.15. The
  // variable-rate marker is no rate and must not be multiplied; it shows 0 with a note behind it.
  CString rate = Formatted(IDS_PANEL_BINARY_RATE, variable ? 0.0 : v.bitRateValue * 0.0004);
  if (variable) rate += Text(IDS_PANEL_VARIABLE);
  out.Part(rate, kPanelLabel, DT_LEFT);
  // The buffer size counts units of 2048 bytes, so a value of 20 shows as 40 KB.
  out.Part(Formatted(IDS_PANEL_VBV_SIZE, v.vbvBufferSizeValue * 2), kPanelValue, DT_RIGHT);

  out.NewLine();
  BYTE code = v.frameRateCode;
  CString frameRate =
      Formatted(IDS_PANEL_FRAME_RATE, code >= 1 && code <= 8 ? kPictureRate[code] : 0.0);
  if (code == 0) frameRate += Text(IDS_PANEL_UNKNOWN);
  if (code > 8) frameRate += Text(IDS_PANEL_RESERVED_SHORT);
  out.Part(frameRate, kPanelLabel, DT_LEFT);
  out.Part(Formatted(IDS_PANEL_CONSTRAINED, (unsigned)v.constrainedParametersFlag), kPanelValue,
           DT_RIGHT);

  out.NewLine(3);
  const StreamInfoWords* info = records.videoInfo;
  // Read as signed, a count of 0xFFFFFFFF becomes -1 and is treated like a missing one.
  int32_t n = info != nullptr ? (int32_t)info->Count() : 0;
  if (n <= 0) {
    out.Part(CString(), kPanelLength, DT_LEFT);
    return;
  }
  // Without a usable rate code the length is worked out at 25 pictures per second, although the
  // rate line above shows 0.
  double r = code >= 1 && code <= 8 ? kPictureRate[code] : 25.0;
  PanelLength l = PanelLengthOf(n, r, true);
  CString block = Formatted(IDS_PANEL_VIDEO_HMSF, l.hours, l.minutes, l.seconds, l.frames);
  block += Formatted(IDS_PANEL_VIDEO_FRAMES, (long)n);
  block += Text(IDS_PANEL_VIDEO_SIZE);
  char size[64];
  // A known size is shown in thousands of bytes. Otherwise it is estimated: 400 bits are 0.05
  // thousand bytes, so a value of 2875 over 250 pictures at 25 per second gives 2875 * 0.05 * 10 =
  // 1437.500. A variable rate or an unknown picture rate leaves nothing to estimate from and shows
  // a question mark.
  if (info->Size() >= 0)
    snprintf(size, sizeof size, "%.3f", info->Size() * 0.001);
  else if (code >= 1 && code <= 8 && !variable)
    snprintf(size, sizeof size, "%.3f (Estimation)", v.bitRateValue * 0.05 * n / r);
  else
    snprintf(size, sizeof size, "? (Estimation)");
  block += size;
  block += "\n";
  out.Part(block, kPanelLength, DT_LEFT);
}

// Both tables are indexed directly by the record's number, so the order of their entries is part
// of the meaning. The range tests keep a damaged acmod or channelMode from reading past the end
// and show the error text instead.
CString AudioMode(const AudioFormatRecord& a) {
  static const UINT kAc3[8] = {IDS_PANEL_AC3_DUAL, IDS_PANEL_AC3_MONO, IDS_PANEL_AC3_STEREO,
                               IDS_PANEL_AC3_3_0,  IDS_PANEL_AC3_2_1,  IDS_PANEL_AC3_3_1,
                               IDS_PANEL_AC3_2_2,  IDS_PANEL_AC3_3_2};
  static const UINT kMpeg[4] = {IDS_PANEL_MONO_1, IDS_PANEL_MONO_2, IDS_PANEL_JOINT_STEREO,
                                IDS_PANEL_STEREO};
  CString mode = Text(IDS_PANEL_MODE);
  if (IsAc3(a))
    mode += Text(a.acmod < 8 ? kAc3[a.acmod] : IDS_PANEL_ERROR_SHORT);
  else
    mode += Text(a.channelMode < 4 ? kMpeg[a.channelMode] : IDS_PANEL_ERROR_SHORT);
  return mode;
}

CString ExtensionMode(const AudioFormatRecord& a) {
  static const UINT kLayer3[4] = {IDS_PANEL_NONE, IDS_PANEL_ST_I, IDS_PANEL_MS_ST,
                                  IDS_PANEL_MS_STI};
  static const UINT kLayers12[4] = {IDS_PANEL_SBL_4, IDS_PANEL_SBL_8, IDS_PANEL_SBL_12,
                                    IDS_PANEL_SBL_16};
  // The record keeps the bound of Layers I and II (4 per mode_extension step).
  int extension = a.layer == 3 ? a.bound : a.bound / 4 - 1;
  CString text = Text(IDS_PANEL_EXTENSION_MODE);
  if (extension < 0 || extension > 3) return text + Text(IDS_PANEL_NO);
  return text + Text(a.layer == 3 ? kLayer3[extension] : kLayers12[extension]);
}

// Needs records.audio. The two branches below differ in their number of lines, so a line added to
// or taken from either must be matched in StreamInfoLineCount, or the fitted font no longer fills
// the room correctly.
void AudioSection(const StreamInfoRecords& records, Layout& out) {
  const AudioFormatRecord& a = *records.audio;
  bool ac3 = IsAc3(a);
  UINT title = ac3                                      ? IDS_PANEL_AC3_AUDIO
               : IsAudioVideoCdCompliant(records.audio) ? IDS_PANEL_VCD_AUDIO
                                                        : IDS_PANEL_MPEG1_AUDIO;
  // With a video section above, the title continues from its last line instead of starting at the
  // panel's top.
  out.Title(Text(title), records.video != nullptr);

  out.NewLine();
  out.Part(Formatted(IDS_PANEL_SAMPLING, a.samplingRate * 0.001), kPanelLabel, DT_LEFT);
  if (!ac3) {
    CString layer = Text(IDS_PANEL_LAYER);
    if (a.layer == 0)
      layer += Text(IDS_PANEL_RESERVED);
    else
      layer += CString(std::to_string(a.layer).c_str());
    out.Part(layer, kPanelValue, DT_RIGHT);
  }

  out.NewLine();
  // Adding 0.5 before the cast rounds to the nearest kbit/s.
  out.Part(Formatted(IDS_PANEL_AUDIO_RATE, (int)(a.bitRate / 1000.0 + 0.5)), kPanelLabel, DT_LEFT);
  out.Part(AudioMode(a), kPanelValue, DT_RIGHT);

  out.NewLine();
  // The record counts frames per 10^6 s, so 38281250 becomes 38.28125 per second. The length and
  // the size estimate below use this value too.
  double f = a.framesPerMegaSecond * 0.000001;
  out.Part(Formatted(IDS_PANEL_AUDIO_FRAME_RATE, f), kPanelValue, DT_LEFT);
  if (ac3) {
    out.Part(Formatted(IDS_PANEL_ORIGINAL, (unsigned)a.origbs), kPanelValue, DT_RIGHT);
    out.NewLine();
    out.Part(Text(IDS_PANEL_COPYRIGHT) + YesNo(a.copyrightb), kPanelValue, DT_LEFT);
    out.Part(Text(IDS_PANEL_LOW_FREQUENCY) + YesNo(a.lfeon), kPanelValue, DT_RIGHT);
  } else {
    out.Part(ExtensionMode(a), kPanelValue, DT_RIGHT);
    out.NewLine();
    out.Part(Formatted(IDS_PANEL_ORIGINAL, (unsigned)a.original), kPanelValue, DT_LEFT);
    out.Part(Text(IDS_PANEL_COPYRIGHT) + YesNo(a.copyright), kPanelValue, DT_CENTER);
    out.Part(Formatted(IDS_PANEL_ERROR_CODE, (unsigned)a.protectionBit), kPanelValue, DT_RIGHT);
    static const UINT kEmphasis[4] = {IDS_PANEL_NO, IDS_PANEL_EMPHASIS_50_15, IDS_PANEL_RESERVED,
                                      IDS_PANEL_EMPHASIS_J17};
    out.NewLine();
    out.Part(Text(IDS_PANEL_EMPHASIS) +
                 Text(a.emphasis < 4 ? kEmphasis[a.emphasis] : IDS_PANEL_ERROR_SHORT),
             kPanelValue, DT_LEFT);
  }

  out.NewLine(3);
  const StreamInfoWords* info = records.audioInfo;
  int32_t n = info != nullptr ? (int32_t)info->Count() : 0;
  // The test of f also protects the division by it in the size estimate.
  if (n <= 0 || f <= 0) {
    out.Part(CString(), kPanelLength, DT_LEFT);
    return;
  }
  PanelLength l = PanelLengthOf(n, f, false);
  CString block = Formatted(IDS_PANEL_AUDIO_HMSF, l.hours, l.minutes, l.seconds, l.frames);
  block += Formatted(IDS_PANEL_AUDIO_FRAMES, (long)n);
  block += Text(IDS_PANEL_AUDIO_SIZE);
  char size[64];
  if (info->Size() >= 0)
    snprintf(size, sizeof size, "%.3f", info->Size() * 0.001);
  else
    snprintf(size, sizeof size, "%.3f (Estimation)", n / f * a.bitRate * 0.000125);
  block += size;
  out.Part(block, kPanelLength, DT_LEFT);
}

}  // namespace

// Takes whole hours, minutes and seconds off in turn and rounds what is left to frames. A rate of
// 0 or less gives all zeros instead of a division by zero.
PanelLength PanelLengthOf(double n, double r, bool carry) {
  if (r <= 0) return {0, 0, 0, 0};
  unsigned hh = (unsigned)(n / (r * 3600));
  double rest = n - hh * r * 3600;
  unsigned mm = (unsigned)(rest / (r * 60));
  rest -= mm * r * 60;
  unsigned ss = (unsigned)(rest / r);
  unsigned ff = (unsigned)(rest - ss * r + 0.5);
  // Rounding can lift the rest above a fractional rate. For 539 frames at 29.97, 17 seconds leave
  // 29.51 frames, which round to 30; with carry this becomes 18 seconds and 0 frames.
  if (carry && ff > r) {
    ff = 0;
    if (++ss > 59) {
      ss = 0;
      if (++mm > 59) {
        mm = 0;
        ++hh;
      }
    }
  }
  return {hh, mm, ss, ff};
}

// These figures have to match the lines the two section functions place, because the font is
// fitted before anything is laid out.
int StreamInfoLineCount(const StreamInfoRecords& records) {
  int lines = records.video != nullptr ? 7 : 0;
  if (records.audio != nullptr) lines += IsAc3(*records.audio) ? 8 : 9;
  return lines;
}

int StreamInfoSectionCount(const StreamInfoRecords& records) {
  // Counts the 5-pixel gaps rather than the titles: one above the first title and one below each.
  return 1 + (records.video != nullptr) + (records.audio != nullptr);
}

std::vector<PanelText> LayOutStreamInfo(const StreamInfoRecords& records, const RECT& inner,
                                        int lineHeight) {
  Layout out(inner, lineHeight);
  if (records.video != nullptr) VideoSection(records, out);
  if (records.audio != nullptr) AudioSection(records, out);
  return out.Take();
}

// ---- drawing ------------------------------------------------------------------------

int FitStreamInfoFont(CDC* dc, const StreamInfoRecords& records, int room, CFont** made) {
  CString sample;
  sample.LoadString(IDS_PANEL_VIDEO_TITLE);
  const int lines = StreamInfoLineCount(records);
  const int sections = StreamInfoSectionCount(records);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  int height = tm.tmHeight;
  int measured = dc->GetTextExtent(sample.GetString(), sample.GetLength()).cy;
  // The height of one sample text stands for every line. The loop also ends at a height of 1, so
  // in a very small room the lines may still not fit.
  while (measured * lines + 5 * sections > room && height > 1) {
    --height;
    auto* font = new CFont;
    // A negative height asks for the height of the characters without the internal leading.
    font->CreateFont(-height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    // The new font is selected before the previous one is deleted, since GDI cannot delete a font
    // that is still selected in a device context. *made must therefore start as nullptr or as a
    // font made by new.
    dc->SelectObject(font);
    delete *made;
    *made = font;
    // Never below 1, so the lines keep some height even if measuring the text fails.
    measured = std::max(1, (int)dc->GetTextExtent(sample.GetString(), sample.GetLength()).cy);
  }
  return measured;
}

void CProVcrView::DrawStreamInfo(CDC* dc, const StreamInfoRecords& records) {
  COLORREF oldText = dc->SetTextColor(kPanelTitleText);
  COLORREF oldBack = dc->SetBkColor(kPanelTitleBack);
  int oldMode = dc->SetBkMode(OPAQUE);
  CKavloApp* app = KavloApp();
  // The stock font is the starting size for the fitting, and the font found here has to be
  // selected again at the end.
  HGDIOBJ oldFont = dc->SelectObject(
      GetStockObject(app != nullptr && app->IsSmallFontsScreen() ? SYSTEM_FONT : ANSI_VAR_FONT));
  CFont* made = nullptr;
  int lineHeight = FitStreamInfoFont(dc, records, m_innerRect.bottom - m_innerRect.top, &made);
  m_panelTexts = LayOutStreamInfo(records, m_innerRect, lineHeight);
  m_panelLineHeight = lineHeight;
  CBrush frame(kPanelTitleFrame);
  for (PanelText& t : m_panelTexts) {
    dc->SetTextColor(t.colour);
    if (t.title) {
      dc->SetBkColor(kPanelTitleBack);
      dc->SetBkMode(OPAQUE);
    } else {
      // Lines between titles are drawn over the background that is already there, so only titles
      // paint their own.
      dc->SetBkColor(oldBack);
      dc->SetBkMode(TRANSPARENT);
    }
    // DrawText gets a copy because it takes a rectangle it may change, while the frame below needs
    // the stored one.
    RECT r = t.rect;
    dc->DrawText(t.text.GetString(), t.text.GetLength(), &r, t.format | DT_NOCLIP | DT_NOPREFIX);
    if (t.title) dc->FrameRect(&t.rect, &frame);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
  dc->SetBkMode(oldMode);
  // Must come before the delete, as the fitted font is still selected until here.
  dc->SelectObject(oldFont);
  delete made;
}
