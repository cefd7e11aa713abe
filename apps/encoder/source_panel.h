// The lines of the source view's information panel, built apart from
// drawing them: the file name, the kind of an MPEG source, then a video and
// an audio section with their figures.
#pragma once

#include <vector>

#include "platform/framework/afx_string.h"
#include "platform/framework/gdi_types.h"

class CQuillanDoc;

struct PanelLine {
  enum Style { kHeading, kValue, kEmphasis };  // white on a band, green, red
  CString text;
  Style style;
};

std::vector<PanelLine> BuildSourcePanel(const CQuillanDoc& doc);
// The colour a line's text is drawn in.
COLORREF PanelLineColour(PanelLine::Style style);
// "%2d h %2.2d m %2.2d s" of a duration in milliseconds.
CString FormatStreamLength(uint64_t ms);
