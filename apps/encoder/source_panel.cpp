/*
 * Turns the open document's source information into the styled text lines of a panel, without
 * drawing them. BuildSourcePanel runs the sequence: title, kind for a non-AVI source, then a video
 * and an audio part, each replaced by a single heading when the source has none. The helpers
 * append to one shared vector, so call order is display order. Wording comes from string
 * resources, and PanelLineColour separately maps a line's style to its colour.
 */
#include "apps/encoder/source_panel.h"

#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"

namespace {

CString Loaded(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

template <typename... Args>
CString Formatted(UINT id, Args... args) {
  CString s;
  // The format text is loaded at run time, so the compiler cannot check it against the arguments.
  // Callers cast each value to the int or double its resource string expects; change the two
  // together.
  s.Format(Loaded(id), args...);
  return s;
}

// The path after its last separator, with a space before and after.
CString FileTitle(const CString& path) {
  int slash = path.ReverseFind('/');
  // With no '/' in the path, ReverseFind gives -1, so Mid(0) keeps the whole text.
  return " " + path.Mid(slash + 1) + " ";
}

UINT MpegKindLine(int32_t kind) {
  switch (kind) {
    case kSourceMpeg2Video:
      return IDS_KIND_MPEG2_VIDEO;
    case kSourceMpeg2Program:
      return IDS_KIND_MPEG2_PROGRAM;
    case kSourceMpeg1Video:
      return IDS_KIND_MPEG1_VIDEO;
    case kSourceMpeg1System:
      return IDS_KIND_MPEG1_SYSTEM;
    // Any kind not listed lands here, AVI kinds included, so the caller must rule those out first.
    default:
      return IDS_KIND_VIDEO_CD;
  }
}

UINT MpegModeLine(uint8_t mode) {
  static const UINT kModes[] = {IDS_MODE_MONO, IDS_MODE_DUAL, IDS_MODE_JOINT, IDS_MODE_STEREO};
  // The mode indexes the table directly, so its order matters; values of 4 and up read as stereo.
  return mode < 4 ? kModes[mode] : IDS_MODE_STEREO;
}

void AddVideo(const CQuillanDoc& doc, std::vector<PanelLine>& lines) {
  const SourceInfo& s = doc.GetSourceInfo();
  const bool mpeg = !doc.IsAviKind();
  lines.push_back({Loaded(IDS_VIDEO_HEADING), PanelLine::kHeading});
  lines.push_back({Formatted(IDS_RESOLUTION, (int)s.width, (int)s.height), PanelLine::kValue});
  lines.push_back({Formatted(IDS_FRAME_FREQUENCY, (double)s.framesPerSecond), PanelLine::kValue});
  lines.push_back({FormatStreamLength(s.durationMs), PanelLine::kEmphasis});
  lines.push_back({Formatted(IDS_PICTURE_COUNT, (int)s.pictureCount), PanelLine::kValue});
  if (mpeg)
    lines.push_back({Formatted(IDS_VIDEO_BITRATE, (int)(s.maxDataRate / 1000)), PanelLine::kValue});
  else
    lines.push_back({Formatted(IDS_BITS_PER_PIXEL, (int)s.bitsPerPixel), PanelLine::kValue});
  lines.push_back({Formatted(IDS_VIDEO_SIZE, (int)(s.videoDataSize / 1000)), PanelLine::kValue});
}

void AddAudio(const CQuillanDoc& doc, std::vector<PanelLine>& lines) {
  const SourceInfo& s = doc.GetSourceInfo();
  lines.push_back({Loaded(IDS_AUDIO_HEADING), PanelLine::kHeading});
  lines.push_back({Formatted(IDS_SAMPLING_FREQUENCY, s.samplingRate * 0.001), PanelLine::kValue});
  if (doc.IsAviKind()) {
    lines.push_back({Formatted(IDS_BITS_PER_SAMPLE, (int)s.bitsPerSample), PanelLine::kValue});
    // Only a count of exactly 1 reads as mono; every other count shows as stereo.
    lines.push_back(
        {Loaded(s.channels == 1 ? IDS_MODE_MONO_AVI : IDS_MODE_STEREO), PanelLine::kEmphasis});
  } else {
    lines.push_back({Formatted(IDS_AUDIO_BITRATE, (int)(s.audioRate / 1000)), PanelLine::kValue});
    lines.push_back({Loaded(MpegModeLine(s.audioMode)), PanelLine::kEmphasis});
  }
  lines.push_back({FormatStreamLength(s.audioDurationMs), PanelLine::kEmphasis});
  lines.push_back({Formatted(IDS_AUDIO_SIZE, (int)(s.audioDataSize / 1000)), PanelLine::kValue});
}

}  // namespace

CString FormatStreamLength(uint64_t ms) {
  // Part seconds are dropped, not rounded: 3725999 ms becomes 3725 s, shown as 1 h, 2 min, 5 s.
  uint64_t seconds = ms / 1000;
  return Formatted(IDS_STREAM_LENGTH, (int)(seconds / 3600), (int)(seconds % 3600 / 60),
                   (int)(seconds % 60));
}

COLORREF PanelLineColour(PanelLine::Style style) {
  switch (style) {
    case PanelLine::kHeading:
      return RGB(255, 255, 255);
    case PanelLine::kValue:
      return RGB(0, 200, 0);
    default:
      return RGB(255, 60, 60);
  }
}

std::vector<PanelLine> BuildSourcePanel(const CQuillanDoc& doc) {
  std::vector<PanelLine> lines;
  if (!doc.IsOpen()) return lines;
  const int32_t kind = doc.GetSourceKind();
  lines.push_back({FileTitle(doc.GetSourcePath()), PanelLine::kHeading});
  if (!doc.IsAviKind()) lines.push_back({Loaded(MpegKindLine(kind)), PanelLine::kEmphasis});
  if (doc.HasVideo())
    AddVideo(doc, lines);
  else
    lines.push_back({Loaded(IDS_NO_VIDEO_HEADING), PanelLine::kHeading});
  // Sound is judged by kind alone, so a new kind that carries audio must be added here or the
  // panel reports none.
  const bool audio = kind == kSourceAviVideoAudio || kind == kSourceMpeg2Program ||
                     kind == kSourceMpeg1System || kind == kSourceVideoCd;
  if (audio)
    AddAudio(doc, lines);
  else
    lines.push_back({Loaded(IDS_NO_AUDIO_HEADING), PanelLine::kHeading});
  return lines;
}
