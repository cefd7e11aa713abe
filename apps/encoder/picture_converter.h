// Turns source pictures (packed DIBs of 8, 16 (5-5-5), 24 or 32 bits) into
// 24-bit pictures of the coded size: nearest neighbour through a column map
// and a row map, depth by the source's own rule.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework/gdi_types.h"

// A picture the converter writes: a DIB header, a colour table (8-bit
// pictures) and bottom-up rows padded to 4 bytes.
struct ConverterPicture {
  BITMAPINFOHEADER header{};
  RGBQUAD palette[256]{};
  std::vector<BYTE> bits;
  int kind = 1;  // 1 24 bits, 2 16 bits, 4 15 bits, 8 8 bits
  DWORD RowLength() const { return (((DWORD)header.biWidth * header.biBitCount / 8) + 3) & ~3u; }
};

// A picture of width x height of a kind (1, 2, 4 or 8); nullptr for another
// kind or a size of 0.
std::unique_ptr<ConverterPicture> CreatePicture(int width, int height, int kind);

class CPictureConverter {
 public:
  enum : int { kDepth24 = 1, kDepth16 = 2, kDepth15 = 4, kDepth8 = 8 };

  CPictureConverter() = default;
  virtual ~CPictureConverter();
  virtual void SetPalette(const RGBQUAD* entries, int count);
  // Depth and size of the source pictures, and an 8-bit picture's palette
  // (the colour table following header).
  virtual void SetSource(const BITMAPINFOHEADER* header);
  virtual void SetFormat(const BITMAPINFOHEADER* header, const RGBQUAD* palette);
  // SetSource and SetSourceBits from a packed DIB in movable memory.
  virtual BOOL SetSourceDib(HGLOBAL dib);
  virtual BOOL AllocateBits();
  virtual void FreeBits();
  virtual int Capabilities() const { return kDepth24 | kDepth16 | kDepth8; }
  // Builds the maps for a destination whose depth the converter writes.
  virtual BOOL SetDestination(const ConverterPicture* picture);
  virtual void FreeTable();
  // Writes the source picture into destination; FALSE when nothing was written.
  virtual BOOL Convert(ConverterPicture* destination, BOOL paletteFlag = FALSE,
                       const BYTE* inverseColours = nullptr);

  // Copies the pixels of a source picture (its rows padded to 4 bytes).
  BOOL SetSourceBits(const void* pixels);
  // The destination as a packed DIB: header, colour table for 8 bits, pixels.
  static void CopyTo(const ConverterPicture& picture, void* buffer);
  static size_t PackedSize(const ConverterPicture& picture);

  const std::vector<int>& ColumnMap() const { return m_columns; }
  const std::vector<int>& RowMap() const { return m_rows; }

 private:
  DWORD SourceRowLength() const;

  BITMAPINFOHEADER m_header{};
  RGBQUAD m_palette[256]{};
  std::vector<BYTE> m_bits;
  int m_depth = 0;
  std::vector<int> m_columns;
  std::vector<int> m_rows;
  std::vector<BYTE> m_lookup;  // 8-bit destinations
};
