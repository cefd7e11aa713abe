/*
 * Resamples a device-independent bitmap of 8, 16, 24 or 32 bits into a 24-bit picture of another
 * size by picking the nearest source pixel. The source header has to be set first, since it sizes
 * the pixel copy and the position maps. SetDestination then builds one map for columns and one for
 * rows, and Convert only looks positions up in them.
 */
#include "apps/encoder/picture_converter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int DepthKind(WORD bitCount) {
  switch (bitCount) {
    case 24:
    case 32:
      return CPictureConverter::kDepth24;
    case 16:
      return CPictureConverter::kDepth16;
    case 15:
      return CPictureConverter::kDepth15;
    case 8:
      return CPictureConverter::kDepth8;
    default:
      return 0;
  }
}

// One destination column per entry: trunc(i x ratio), the ratio in single precision.
std::vector<int> NearestMap(int sourceSize, int destinationSize) {
  std::vector<int> map((size_t)std::max(destinationSize, 0));
  const float ratio = (float)sourceSize / (float)destinationSize;
  for (int i = 0; i < destinationSize; ++i)
    map[(size_t)i] = std::min((int)((float)i * ratio), sourceSize - 1);
  return map;
}

}  // namespace

std::unique_ptr<ConverterPicture> CreatePicture(int width, int height, int kind) {
  // Indexed by kind. The kinds are single-bit flags, so only 1, 2, 4 and 8 have a depth and the
  // zeros reject the rest.
  static const WORD kBits[] = {0, 24, 16, 0, 15, 0, 0, 0, 8};
  if (width <= 0 || height <= 0 || kind < 1 || kind > 8 || kBits[kind] == 0) return nullptr;
  auto p = std::make_unique<ConverterPicture>();
  p->kind = kind;
  BITMAPINFOHEADER& h = p->header;
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = kind == 4 ? 16 : kBits[kind];
  h.biCompression = BI_RGB;
  // The width is rounded up to a multiple of four pixels: 5 pixels at 24 bits count as 3 x 2 x 4 =
  // 24 bytes a row.
  h.biSizeImage = (DWORD)(kBits[kind] / 8) * ((DWORD)(width - 1) / 4 + 1) * (DWORD)height * 4;
  h.biClrUsed = kind == 8 ? 256 : 0;
  // The larger of the two sizes is taken because the rows' own length is rounded differently.
  p->bits.assign(std::max<size_t>(h.biSizeImage, (size_t)p->RowLength() * (size_t)height), 0);
  return p;
}

CPictureConverter::~CPictureConverter() = default;

// Entries past count keep their former colours, and a null pointer leaves the whole palette as it
// was.
void CPictureConverter::SetPalette(const RGBQUAD* entries, int count) {
  count = std::clamp(count, 0, 256);
  if (entries != nullptr) std::memcpy(m_palette, entries, sizeof(RGBQUAD) * (size_t)count);
}

void CPictureConverter::SetSource(const BITMAPINFOHEADER* header) {
  if (header == nullptr) return;
  m_header = *header;
  m_depth = DepthKind(header->biBitCount);
  if (header->biBitCount == 8) {
    // The colour table must follow the header in memory; a biClrUsed of 0 stands for all 256
    // colours.
    int colours = header->biClrUsed != 0 ? (int)header->biClrUsed : 256;
    SetPalette(reinterpret_cast<const RGBQUAD*>((const BYTE*)header + header->biSize), colours);
  }
}

void CPictureConverter::SetFormat(const BITMAPINFOHEADER* header, const RGBQUAD* palette) {
  if (header == nullptr) return;
  m_header = *header;
  m_depth = DepthKind(header->biBitCount);
  // The caller's palette must hold 256 entries here, whatever the header says.
  if (palette != nullptr) SetPalette(palette, 256);
}

BOOL CPictureConverter::SetSourceDib(HGLOBAL dib) {
  auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  if (header == nullptr) return FALSE;
  SetSource(header);
  // The pixels start after the table's real length: a 40-byte header with 256 colours puts them at
  // byte 1064.
  DWORD colours = header->biBitCount == 8 ? (header->biClrUsed != 0 ? header->biClrUsed : 256) : 0;
  // The pixels are copied, so the block can be unlocked straight after.
  BOOL ok = SetSourceBits((const BYTE*)header + header->biSize + colours * 4);
  GlobalUnlock(dib);
  return ok;
}

DWORD CPictureConverter::SourceRowLength() const {
  // 15-bit pixels take two bytes, which 15 / 8 would miss. Rows are padded to four bytes: 5 pixels
  // at 24 bits need 15 and take 16.
  DWORD bytes = m_header.biBitCount == 15 ? 2 : m_header.biBitCount / 8;
  return ((DWORD)std::abs(m_header.biWidth) * bytes + 3) & ~3u;
}

BOOL CPictureConverter::AllocateBits() {
  try {
    m_bits.assign((size_t)SourceRowLength() * (size_t)std::abs(m_header.biHeight), 0);
  } catch (const std::bad_alloc&) {
    // The buffer is left empty on failure, which Convert refuses.
    m_bits.clear();
    return FALSE;
  }
  return TRUE;
}

// Swapping with an empty vector gives the memory back, which clear() would not do.
void CPictureConverter::FreeBits() { std::vector<BYTE>().swap(m_bits); }

BOOL CPictureConverter::SetSourceBits(const void* pixels) {
  if (pixels == nullptr || !AllocateBits()) return FALSE;
  // The caller must supply a full bitmap of the size the current header describes.
  if (!m_bits.empty()) std::memcpy(m_bits.data(), pixels, m_bits.size());
  return TRUE;
}

BOOL CPictureConverter::SetDestination(const ConverterPicture* picture) {
  if (picture == nullptr || (picture->kind & Capabilities()) == 0) return FALSE;
  try {
    m_columns = NearestMap(std::abs(m_header.biWidth), picture->header.biWidth);
    m_rows = NearestMap(std::abs(m_header.biHeight), picture->header.biHeight);
  } catch (const std::bad_alloc&) {
    FreeTable();
    return FALSE;
  }
  return TRUE;
}

void CPictureConverter::FreeTable() {
  std::vector<int>().swap(m_columns);
  std::vector<int>().swap(m_rows);
  std::vector<BYTE>().swap(m_lookup);
}

BOOL CPictureConverter::Convert(ConverterPicture* destination, BOOL, const BYTE*) {
  if (destination == nullptr || destination->kind != kDepth24 || m_bits.empty()) return FALSE;
  const int width = destination->header.biWidth, height = destination->header.biHeight;
  // Refuses maps built for a picture of another size, which would be read past their end.
  if ((int)m_columns.size() != width || (int)m_rows.size() != height) return FALSE;
  const WORD bits = m_header.biBitCount;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
  const DWORD inRow = SourceRowLength(), outRow = destination->RowLength();
  const int bytes = bits / 8;
  for (int r = 0; r < height; ++r) {
    const BYTE* in = m_bits.data() + (size_t)m_rows[(size_t)r] * inRow;
    BYTE* out = destination->bits.data() + (size_t)r * outRow;
    for (int c = 0; c < width; ++c, out += 3) {
      const BYTE* p = in + (size_t)m_columns[(size_t)c] * bytes;
      if (bits == 8) {
        const RGBQUAD& q = m_palette[*p];
        out[0] = q.rgbBlue, out[1] = q.rgbGreen, out[2] = q.rgbRed;
      } else if (bits == 16) {
        // The value is read as five bits per colour with the top bit ignored: 0x7C00 gives red 248
        // and no green or blue.
        const unsigned v = p[0] | (unsigned)p[1] << 8;
        out[0] = (BYTE)(v << 3), out[1] = (BYTE)((v >> 2) & 0xF8), out[2] = (BYTE)((v >> 7) & 0xF8);
      } else {
        // For 32-bit sources the fourth byte is dropped.
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
      }
    }
  }
  return TRUE;
}

size_t CPictureConverter::PackedSize(const ConverterPicture& picture) {
  return sizeof(BITMAPINFOHEADER) + (picture.kind == kDepth8 ? 1024 : 0) + picture.bits.size();
}

// The buffer must hold PackedSize bytes. The order of header, colours and pixels is the one
// SetSourceDib reads.
void CPictureConverter::CopyTo(const ConverterPicture& picture, void* buffer) {
  BYTE* out = static_cast<BYTE*>(buffer);
  std::memcpy(out, &picture.header, sizeof picture.header);
  out += sizeof picture.header;
  if (picture.kind == kDepth8) {
    std::memcpy(out, picture.palette, 1024);
    out += 1024;
  }
  std::memcpy(out, picture.bits.data(), picture.bits.size());
}
