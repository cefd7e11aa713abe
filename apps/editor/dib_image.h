// Display images: a device-independent bitmap (header, colour table, bits in
// a movable block) with the logical palette an 8-bit picture needs, loaded
// from and saved to packed DIBs, and converted between 8, 15, 16 and 24 bits
// with nearest-neighbour stretching. Rows are DIB rows: (width x bits + 31)
// / 32 x 4 bytes each, whatever the width.
#pragma once

#include <cstdint>

#include "mpeglib/base/flags.h"
#include "mpeglib/base/owned_ptr.h"
#include "platform/framework/dc.h"
#include "platform/framework/owned_object_ptr.h"

// Format codes, one bit each (also masks of several formats).
enum ImageFormat : uint32_t {
  kImageNone = 0,
  kImage24 = 1,
  kImage16 = 2,  // 5-5-5 in 16 bits
  kImage15 = 4,
  kImage8 = 8,  // with a 256-colour table
};

// State bits of a display image.
enum : uint16_t {
  kImagePaletteChanged = 0x01,
  kImageBitsValid = 0x02,
  kImageHeaderSet = 0x10,
  kImagePaletteImage = 0x20,
};

// Entries of the colour table for a bit count (1: 2, 4: 16, 8: 256, else 0).
uint32_t ColoursOfBitCount(int bitCount);
// Bytes of one DIB row of width pixels at bitCount bits.
uint32_t DibRowBytes(int32_t width, int bitCount);

// The palette object of an 8-bit image.
class CImagePalette : public CPalette {
 public:
  ~CImagePalette() override { DeleteObject(); }
};

class CDibImage {
 public:
  CDibImage();
  virtual ~CDibImage();
  CDibImage(const CDibImage&) = delete;
  CDibImage& operator=(const CDibImage&) = delete;

  // Reshapes with header and, up to 8 bits, the colour table after it.
  virtual BOOL CreateFromHeader(const BITMAPINFOHEADER* header);
  virtual BOOL Reshape(const BITMAPINFOHEADER* header, const RGBQUAD* colours);
  // Takes header, colours and bits of a packed DIB; the block stays the caller's.
  virtual BOOL CreateFromPackedDib(HGLOBAL block);
  virtual BOOL AllocateBits();
  virtual BOOL ReleaseBits();
  virtual UINT Realize(CDC* dc, BOOL background);
  virtual BOOL SetColoursFromBlock(CGlobalBlock* block);
  virtual BOOL SetColourTable(const RGBQUAD* colours);
  virtual BOOL SetColoursFromPalette(CPalette* palette);
  virtual BOOL SetPaletteRange(const BYTE* range);
  virtual BOOL SetPaletteEntries(const LOGPALETTE* palette);
  virtual BOOL Draw(CDC* dc, const RECT& rect, UINT flags);
  virtual BOOL DrawStretched(CDC* dc, const RECT& rect, UINT flags);
  virtual BOOL ReadDdbBits(CBitmap* bitmap);
  virtual BOOL SetBits(const void* bytes);
  virtual BOOL ClearBits(CGlobalBlock* block);
  virtual uint32_t GetTargetFormats();
  virtual BOOL BeginConvertTo(CDibImage* target, uint32_t flags);
  virtual BOOL BeginConvertFrom(CDibImage* source, uint32_t flags);
  virtual BOOL EndConvertTo(CDibImage* target);
  virtual BOOL EndConvertFrom(CDibImage* source);
  // Nearest-neighbour copy into target through the maps BeginConvertTo made;
  // lookup: 32768 palette indexes by 15-bit colour, for 8-bit targets.
  virtual BOOL StretchTo(CDibImage* target, uint32_t flags, const RGBQUAD* targetColours,
                         const BYTE* lookup);
  virtual BOOL ConvertFrom(CDibImage* source, uint32_t flags);

  BOOL CopyBitsFromBlock(CGlobalBlock* block);
  // A new movable block: the 40-byte header, then the bits (no colour table).
  HGLOBAL ToPackedDib() const;
  BOOL GetRect(RECT* rect) const;
  BOOL BeginConversion(CDibImage* target, uint32_t flags);
  BOOL Convert(CDibImage* target, uint32_t flags, const RGBQUAD* targetColours, const BYTE* lookup);
  BOOL EndConversion(CDibImage* target);

  // The header (nullptr before the first reshape) and its colour table.
  const BITMAPINFOHEADER* Header() const;
  const RGBQUAD* ColourTable() const;
  CGlobalBlock* Bits() const { return m_bits.Get(); }
  CGlobalBlock* Colours() const { return m_colours.Get(); }
  CPalette* Palette() const { return static_cast<CPalette*>(m_palette.Get()); }
  const LOGPALETTE* LogicalPalette() const;
  uint32_t FormatCode() const { return m_formatCode; }
  const CFlags16& State() const { return m_state; }
  BOOL IsHeaderSet() const { return m_state.IsSet(kImageHeaderSet); }
  void ClearHeaderSet() { m_state.Clear(kImageHeaderSet); }
  BOOL HasValidBits() const { return m_bits.Get() != nullptr && m_state.IsSet(kImageBitsValid); }
  void MarkPaletteChanged() { m_state.Set(kImagePaletteChanged); }
  void ClearPaletteChanged() { m_state.Clear(kImagePaletteChanged); }
  void SetFormatCode(uint32_t code) { m_formatCode = code; }

 protected:
  // Builds the column and row maps from this image to a target of width x height.
  void BuildMaps(int32_t width, int32_t height);

 private:
  BITMAPINFOHEADER* MutableHeader() const;
  RGBQUAD* MutableColourTable() const;
  LOGPALETTE* MutableLogicalPalette() const;
  uint32_t ColourCount() const;
  void AnimateEntries(uint32_t first, uint32_t count);
  void InstallColours(const RGBQUAD* colours, uint32_t count, BYTE paletteFlags);

  CFlags16 m_state;
  COwnedBufferPtr m_header;
  COwnedBufferPtr m_logicalPalette;
  COwnedGlobalBlockPtr m_bits;
  COwnedGlobalBlockPtr m_colours;
  COwnedObjectPtr m_palette;
  uint32_t m_formatCode = 0;
  uint32_t m_conversionMode = 0;
  COwnedPolyPtr<CDibImage> m_intermediate;
  COwnedBufferPtr m_columnMap;
  COwnedBufferPtr m_rowMap;
  COwnedBufferPtr m_translation;
  int32_t m_mapWidth = 0;
  int32_t m_mapHeight = 0;
};
