// Display images drawn through DrawDib, and the factories that pick the
// image format from a bitmap header.
#pragma once

#include "apps/editor/dib_image.h"
#include "platform/framework/afx_defs.h"
#include "platform/vfw/vfw.h"

class CDrawDibImage : public CDibImage {
 public:
  CDrawDibImage();
  ~CDrawDibImage() override;

  UINT Realize(CDC* dc, BOOL background) override;
  // 1:1 from the picture's top-left corner, or the whole picture stretched
  // into rect; an image without valid bits paints rect black.
  BOOL Draw(CDC* dc, const RECT& rect, UINT flags) override;
  BOOL DrawStretched(CDC* dc, const RECT& rect, UINT flags) override;
  uint32_t GetTargetFormats() override;
  BOOL BeginConvertTo(CDibImage* target, uint32_t flags) override;
  BOOL BeginConvertFrom(CDibImage* source, uint32_t flags) override;
  BOOL EndConvertTo(CDibImage* target) override;
  BOOL EndConvertFrom(CDibImage* source) override;

  uint32_t ConversionCounter() const { return m_conversions; }

 private:
  BOOL DrawPart(CDC* dc, const RECT& rect, int sourceWidth, int sourceHeight, UINT flags);
  HDRAWDIB m_drawDib = nullptr;
  uint32_t m_conversions = 0;
};

// An image for header: 8, 15, 16 or 24 bits uncompressed, else nullptr (also
// for nullptr). The caller owns it.
CDibImage* CreateDisplayImage(const BITMAPINFOHEADER* header);
// A width x height image of the highest format in the mask (24, 16, 15 or 8
// bits), nullptr for an empty mask or a failed reshape.
CDrawDibImage* CreateDrawDibImage(int32_t width, int32_t height, uint32_t formats);
