// The stream properties panel of the VCR views: a framed title and lines of
// figures for a video stream, an audio stream or both, then their length and
// size. The lines are laid out apart from drawing them.
#pragma once

#include <vector>

#include "apps/editor/stream_file.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/video_format.h"
#include "platform/framework/dc.h"

// What the panel shows; any record may be missing.
struct StreamInfoRecords {
  const VideoFormatRecord* video = nullptr;
  const AudioFormatRecord* audio = nullptr;
  const StreamInfoWords* videoInfo = nullptr;
  const StreamInfoWords* audioInfo = nullptr;
};

// One text of the panel: drawn into rect with format (DT_LEFT, DT_CENTER or
// DT_RIGHT), unclipped. A title is drawn opaque on the title background and
// framed.
struct PanelText {
  CString text;
  COLORREF colour;
  RECT rect;
  UINT format;
  bool title;
};

constexpr COLORREF kPanelTitleText = RGB(255, 255, 255);
constexpr COLORREF kPanelTitleBack = RGB(70, 70, 70);
constexpr COLORREF kPanelTitleFrame = RGB(150, 150, 150);
constexpr COLORREF kPanelLabel = RGB(0, 200, 0);
constexpr COLORREF kPanelValue = RGB(50, 50, 255);
constexpr COLORREF kPanelLength = RGB(255, 50, 50);

// Lines the records need (7 for video, 9 more for MPEG audio or 8 for AC-3)
// and their sections (1 + one per record).
int StreamInfoLineCount(const StreamInfoRecords& records);
int StreamInfoSectionCount(const StreamInfoRecords& records);

// The panel's texts in inner, every line lineHeight high.
std::vector<PanelText> LayOutStreamInfo(const StreamInfoRecords& records, const RECT& inner,
                                        int lineHeight);

// Shrinks the font selected in dc one unit of height at a time until the
// lines of records fit room pixels (never below 1); the height of a line.
// A font made for it is selected and left in *made, which the caller frees
// once it is deselected.
int FitStreamInfoFont(CDC* dc, const StreamInfoRecords& records, int room, CFont** made);

// H:M:S:F of n frames at rate frames per second; with carry, frames that
// round up past the rate carry into the seconds.
struct PanelLength {
  unsigned hours, minutes, seconds, frames;
};
PanelLength PanelLengthOf(double n, double rate, bool carry);
