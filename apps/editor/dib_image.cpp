// Display images: shape, bits, packed DIBs and palette upkeep.
#include "apps/editor/dib_image.h"

#include <cstring>

#include "platform/framework/dib_section.h"

// The result 0 stands for a depth without a colour table, and the palette methods use it to turn
// such images away.
uint32_t ColoursOfBitCount(int bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The 64-bit product keeps a large width from overflowing before the division.
uint32_t DibRowBytes(int32_t width, int bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  return (uint32_t)(((uint64_t)width * (uint64_t)bitCount + 31) / 32 * 4);
}

CDibImage::CDibImage() = default;

// The explicit resets fix the order of release, which would otherwise follow the reverse order of
// declaration: the palette object goes before the colours and the logical palette, and the header
// goes last.
CDibImage::~CDibImage() {
  m_columnMap.Reset();
  m_rowMap.Reset();
  m_translation.Reset();
  m_intermediate.Reset();
  m_palette.Reset();
  m_colours.Reset();
  m_bits.Reset();
  m_logicalPalette.Reset();
  m_header.Reset();
}

const BITMAPINFOHEADER* CDibImage::Header() const { return MutableHeader(); }
BITMAPINFOHEADER* CDibImage::MutableHeader() const {
  return reinterpret_cast<BITMAPINFOHEADER*>(m_header.Get());
}
const RGBQUAD* CDibImage::ColourTable() const { return MutableColourTable(); }
RGBQUAD* CDibImage::MutableColourTable() const {
  // The table lies in the header's own block, right after its 40 bytes. The pointer is non-null
  // for depths without a table too, so ColourCount must be asked before reading. Reshape allocates
  // the block anew, and pointers taken earlier must not be kept across it.
  return m_header.Get() != nullptr ? reinterpret_cast<RGBQUAD*>(m_header.Get() + 40) : nullptr;
}
const LOGPALETTE* CDibImage::LogicalPalette() const { return MutableLogicalPalette(); }
LOGPALETTE* CDibImage::MutableLogicalPalette() const {
  return reinterpret_cast<LOGPALETTE*>(m_logicalPalette.Get());
}
uint32_t CDibImage::ColourCount() const {
  const BITMAPINFOHEADER* h = Header();
  return h != nullptr ? ColoursOfBitCount(h->biBitCount) : 0;
}

BOOL CDibImage::CreateFromHeader(const BITMAPINFOHEADER* header) {
  if (header == nullptr) return FALSE;
  // For depths up to 8 bits the colours must follow the header directly in memory.
  const RGBQUAD* colours =
      header->biBitCount <= 8 ? reinterpret_cast<const RGBQUAD*>(header + 1) : nullptr;
  return Reshape(header, colours);
}

// Gives the image a new header by one of two ways. With a logical palette present and the depth
// unchanged, the palette objects are kept and the colours updated in them; otherwise bits and
// palette are released and built again. Bits kept by the first way may have the wrong size for the
// new header; AllocateBits and SetBits compare the size and replace them.
BOOL CDibImage::Reshape(const BITMAPINFOHEADER* header, const RGBQUAD* colours) {
  if (header == nullptr) return FALSE;
  uint32_t n = ColoursOfBitCount(header->biBitCount);
  const BITMAPINFOHEADER* old = Header();
  if (m_logicalPalette.Get() != nullptr && old != nullptr &&
      old->biBitCount == header->biBitCount) {
    // The same palette format: bits and palette objects stay.
    m_header.AllocateBuffer(40 + 4 * n);
    std::memset(m_header.Get(), 0, 40 + 4 * n);
    std::memcpy(m_header.Get(), header, 40);
    // Runs before the state is assigned, because it relies on the palette flag the image already
    // carries.
    SetColourTable(colours);
    m_state.Assign(kImagePaletteChanged | kImageHeaderSet | kImagePaletteImage);
    m_formatCode = kImage8;
    return TRUE;
  }
  ReleaseBits();
  m_logicalPalette.Reset();
  m_colours.Reset();
  m_palette.Reset();
  m_state.Reset();
  m_header.AllocateBuffer(40 + 4 * n);
  std::memset(m_header.Get(), 0, 40 + 4 * n);
  std::memcpy(m_header.Get(), header, 40);
  MutableHeader()->biClrUsed = 0;
  MutableHeader()->biClrImportant = 0;
  if (n > 0) {
    // A LOGPALETTE has 4 bytes before its entries, so 4 * n + 8 leaves room for one more than n:
    // 1032 bytes for 256 colours, where 1028 are needed.
    auto* logical = reinterpret_cast<LOGPALETTE*>(m_logicalPalette.AllocateBuffer(4 * n + 8));
    std::memset(logical, 0, 4 * n + 8);
    logical->palVersion = 0x300;
    logical->palNumEntries = (WORD)n;
    // Room for 256 colours of 4 bytes whatever the depth, which is why InstallColours limits its
    // index to 256.
    m_colours.AllocateGlobalBlock(1024);
    auto* palette = new CImagePalette;
    m_palette.Attach(palette, true);
    if (colours != nullptr) {
      // Must come before CreatePalette, which copies the logical entries filled here. Without
      // colours the palette is created from the zeroed entries, that is, black.
      InstallColours(colours, n, PC_NOCOLLAPSE);
      MutableHeader()->biClrUsed = 256;
      MutableHeader()->biClrImportant = 256;
    }
    palette->CreatePalette(logical);
    m_state.Assign(kImagePaletteChanged | kImagePaletteImage);
  }
  m_state.Set(kImageHeaderSet);
  switch (header->biBitCount) {
    case 8:
      m_formatCode = kImage8;
      break;
    case 15:
      m_formatCode = kImage15;
      break;
    case 16:
      m_formatCode = kImage16;
      break;
    case 24:
      m_formatCode = kImage24;
      break;
    default:
      break;
  }
  return TRUE;
}

// Copies n colours into the header's table and the colours block (reserved
// byte 4 with PC_NOCOLLAPSE, 0 otherwise) and into the logical palette.
void CDibImage::InstallColours(const RGBQUAD* colours, uint32_t n, BYTE paletteFlags) {
  // Each of the three destinations may be absent and is then passed over, but a colours block that
  // exists and cannot be locked throws before anything is written.
  RGBQUAD* table = MutableColourTable();
  LOGPALETTE* logical = MutableLogicalPalette();
  auto* block = m_colours.Get() != nullptr ? static_cast<RGBQUAD*>(m_colours->Lock()) : nullptr;
  if (m_colours.Get() != nullptr && block == nullptr) AfxThrowMemoryException();
  BYTE reserved = paletteFlags == PC_NOCOLLAPSE ? 4 : 0;
  for (uint32_t i = 0; i < n; ++i) {
    const RGBQUAD& c = colours[i];
    // The two structures order their channels differently, RGBQUAD from blue and PALETTEENTRY from
    // red, so the fields are copied one by one.
    RGBQUAD q{c.rgbBlue, c.rgbGreen, c.rgbRed, reserved};
    if (table != nullptr) table[i] = q;
    if (block != nullptr && i < 256) block[i] = q;
    if (logical != nullptr && i < logical->palNumEntries)
      logical->palPalEntry[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, paletteFlags};
  }
  if (block != nullptr) m_colours->Unlock();
}

// Takes a block with the header first, and for 8 bits a table of 256 colours, then the bits.
// biSizeImage must be filled in, because SetBits copies exactly that many bytes. The block stays
// the caller's.
BOOL CDibImage::CreateFromPackedDib(HGLOBAL block) {
  auto* start = static_cast<const BYTE*>(GlobalLock(block));
  if (start == nullptr) AfxThrowMemoryException();
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(start);
  BOOL result = FALSE;
  // A picture of the format already held keeps the image's bits block.
  const BITMAPINFOHEADER* held = Header();
  // All 40 header bytes must agree, and the image must have no palette, since with one the colours
  // would have to be taken over as well.
  const bool same = held != nullptr && header->biBitCount > 8 && m_palette.Get() == nullptr &&
                    std::memcmp(held, header, 40) == 0;
  if (same || CreateFromHeader(header))
    result = SetBits(start + (header->biBitCount == 8 ? 1064 : 40));
  GlobalUnlock(block);
  return result;
}

// Makes sure there is a block of exactly biSizeImage bytes, keeping one that already fits. No
// picture is put into it here, so the caller has to fill it, as ReadDdbBits does.
BOOL CDibImage::AllocateBits() {
  const BITMAPINFOHEADER* h = Header();
  if (h == nullptr) return FALSE;
  if (m_bits.Get() == nullptr || m_bits->GetSize() != h->biSizeImage)
    m_bits.AllocateGlobalBlock(h->biSizeImage);
  m_state.Set(kImageBitsValid);
  return TRUE;
}

BOOL CDibImage::ReleaseBits() {
  m_state.Clear(kImageBitsValid);
  m_bits.Reset();
  return TRUE;
}

UINT CDibImage::Realize(CDC* dc, BOOL background) {
  if (dc == nullptr) return 0;
  // On a display of more than 8 bits an unchanged palette needs no work in the foreground; a
  // background call goes on regardless.
  if (!background && dc->GetDeviceCaps(BITSPIXEL) > 8 && !m_state.Test(kImagePaletteChanged))
    return 0;
  UINT entries = 0;
  if (Palette() != nullptr) {
    // The palette is selected just for the realization, and the device context gets its former one
    // back. The result is the number of entries the system mapped.
    CPalette* previous = dc->SelectPalette(Palette(), FALSE);
    entries = dc->RealizePalette();
    dc->SelectPalette(previous, FALSE);
  }
  m_state.Clear(kImagePaletteChanged);
  return entries;
}

// ---- palette updates --------------------------------------------------------------

void CDibImage::AnimateEntries(uint32_t first, uint32_t count) {
  m_state.Set(kImagePaletteChanged);
  const LOGPALETTE* logical = LogicalPalette();
  if (Palette() != nullptr && logical != nullptr)
    Palette()->AnimatePalette(first, count, logical->palPalEntry + first);
}

// The block must hold as many colours as the image's depth has, since SetColourTable reads that
// many without knowing the block's size.
BOOL CDibImage::SetColoursFromBlock(CGlobalBlock* block) {
  if (block == nullptr) return TRUE;
  auto* colours = static_cast<const RGBQUAD*>(block->Lock());
  if (colours == nullptr) AfxThrowMemoryException();
  BOOL changed = SetColourTable(colours);
  block->Unlock();
  return changed;
}

// FALSE means that nothing was changed, either because the colours are equal or because the image
// has no palette; a null table gives TRUE. The comparison leaves out the reserved byte and saves a
// palette animation when a picture arrives with the same colours.
BOOL CDibImage::SetColourTable(const RGBQUAD* colours) {
  if (colours == nullptr) return TRUE;
  uint32_t n = ColourCount();
  const RGBQUAD* table = ColourTable();
  if (!m_state.IsSet(kImagePaletteImage) || n == 0 || table == nullptr) return FALSE;
  bool same = true;
  for (uint32_t i = 0; i < n && same; ++i)
    same = table[i].rgbBlue == colours[i].rgbBlue && table[i].rgbGreen == colours[i].rgbGreen &&
           table[i].rgbRed == colours[i].rgbRed;
  if (same) return FALSE;
  InstallColours(colours, n, PC_RESERVED);
  AnimateEntries(0, n);
  return TRUE;
}

BOOL CDibImage::SetPaletteEntries(const LOGPALETTE* palette) {
  if (palette == nullptr) return TRUE;
  uint32_t n = ColourCount();
  LOGPALETTE* logical = MutableLogicalPalette();
  if (!m_state.IsSet(kImagePaletteImage) || logical == nullptr || n == 0) return FALSE;
  // The smaller count applies: a palette of 16 entries given to a 256-colour image replaces
  // entries 0 to 15 and leaves the others.
  uint32_t count = palette->palNumEntries < n ? palette->palNumEntries : n;
  bool same = true;
  for (uint32_t i = 0; i < count && same; ++i) {
    const PALETTEENTRY& a = palette->palPalEntry[i];
    const PALETTEENTRY& b = logical->palPalEntry[i];
    same = a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
  }
  if (same) return FALSE;
  // 256 is the largest count ColoursOfBitCount gives, so the array suffices for every depth.
  RGBQUAD colours[256];
  for (uint32_t i = 0; i < count; ++i)
    colours[i] = RGBQUAD{palette->palPalEntry[i].peBlue, palette->palPalEntry[i].peGreen,
                         palette->palPalEntry[i].peRed, 0};
  InstallColours(colours, count, PC_RESERVED);
  AnimateEntries(0, count);
  return TRUE;
}

BOOL CDibImage::SetColoursFromPalette(CPalette* palette) {
  uint32_t n = ColourCount();
  LOGPALETTE* logical = MutableLogicalPalette();
  if (palette == nullptr || logical == nullptr || n == 0) return FALSE;
  // Writes straight into the logical palette, so the old colours can no longer be found there; the
  // comparison below uses the header's table instead.
  if (palette->GetPaletteEntries(0, n, logical->palPalEntry) < n) return FALSE;
  const RGBQUAD* table = ColourTable();
  bool same = true;
  for (uint32_t i = 0; i < n && same; ++i) {
    const PALETTEENTRY& e = logical->palPalEntry[i];
    same = table[i].rgbRed == e.peRed && table[i].rgbGreen == e.peGreen &&
           table[i].rgbBlue == e.peBlue;
  }
  if (same) return FALSE;
  RGBQUAD colours[256];
  for (uint32_t i = 0; i < n; ++i)
    colours[i] = RGBQUAD{logical->palPalEntry[i].peBlue, logical->palPalEntry[i].peGreen,
                         logical->palPalEntry[i].peRed, 0};
  // Writes the logical entries a second time, now with PC_RESERVED, and brings the header's table
  // and the colours block into line with them.
  InstallColours(colours, n, PC_RESERVED);
  AnimateEntries(0, n);
  return TRUE;
}

// Changes part of the palette from a byte record: byte 0 is the first entry, byte 1 the count, and
// the entries begin at byte 4.
BOOL CDibImage::SetPaletteRange(const BYTE* range) {
  if (range == nullptr) return TRUE;
  const BITMAPINFOHEADER* h = Header();
  LOGPALETTE* logical = MutableLogicalPalette();
  if (h == nullptr || h->biBitCount > 8 || logical == nullptr) return FALSE;
  uint32_t first = range[0];
  // A byte cannot hold 256, so a count of 0 stands for it.
  uint32_t count = range[1] == 0 ? 256 : range[1];
  const auto* entries = reinterpret_cast<const PALETTEENTRY*>(range + 4);
  uint32_t n = logical->palNumEntries;
  if (first >= n) return FALSE;
  // Cuts the range at the palette's end: first 250 with count 10 in 256 entries leaves 6, and a
  // count of 256 in a 16-colour image starting at 0 leaves 16.
  if (first + count > n) count = n - first;
  bool same = true;
  for (uint32_t i = 0; i < count && same; ++i) {
    const PALETTEENTRY& a = entries[i];
    const PALETTEENTRY& b = logical->palPalEntry[first + i];
    same = a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
  }
  if (same) return FALSE;
  RGBQUAD* table = MutableColourTable();
  // The colours block exists here because Reshape creates it together with the logical palette
  // tested above.
  auto* block = static_cast<RGBQUAD*>(m_colours->Lock());
  if (block == nullptr) AfxThrowMemoryException();
  for (uint32_t i = 0; i < count; ++i) {
    const PALETTEENTRY& e = entries[i];
    logical->palPalEntry[first + i] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, PC_RESERVED};
    table[first + i] = block[first + i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  m_colours->Unlock();
  AnimateEntries(first, count);
  return TRUE;
}

// ---- bits -------------------------------------------------------------------------

BOOL CDibImage::Draw(CDC*, const RECT&, UINT) { return FALSE; }
BOOL CDibImage::DrawStretched(CDC*, const RECT&, UINT) { return FALSE; }

// The bytes are taken as the bitmap holds them, without conversion, so its format and size must
// match the image's header. A count other than biSizeImage gives FALSE.
BOOL CDibImage::ReadDdbBits(CBitmap* bitmap) {
  const BITMAPINFOHEADER* h = Header();
  if (h == nullptr || bitmap == nullptr) return FALSE;
  AllocateBits();
  void* bits = m_bits->Lock();
  if (bits == nullptr) AfxThrowMemoryException();
  LONG read = GetBitmapBits(*bitmap, (LONG)h->biSizeImage, bits);
  m_bits->Unlock();
  m_state.Set(kImageBitsValid);
  return read == (LONG)h->biSizeImage;
}

// Copies biSizeImage bytes from the caller, who must provide at least that many; the length cannot
// be checked here. A bits block of the right size is used again.
BOOL CDibImage::SetBits(const void* bytes) {
  const BITMAPINFOHEADER* h = Header();
  if (h == nullptr || bytes == nullptr) return FALSE;
  if (m_bits.Get() == nullptr || m_bits->GetSize() != h->biSizeImage)
    m_bits.AllocateGlobalBlock(h->biSizeImage);
  void* bits = m_bits->Lock();
  if (bits == nullptr) AfxThrowMemoryException();
  std::memcpy(bits, bytes, h->biSizeImage);
  m_bits->Unlock();
  m_state.Set(kImageBitsValid);
  return TRUE;
}

// Zeroes the given block, or for nullptr the image's own bits, which are allocated if missing.
BOOL CDibImage::ClearBits(CGlobalBlock* block) {
  const BITMAPINFOHEADER* h = Header();
  if (h == nullptr) return FALSE;
  if (block == nullptr) {
    if (m_bits.Get() == nullptr) m_bits.AllocateGlobalBlock(h->biSizeImage);
    block = m_bits.Get();
  }
  void* bits = block->Lock();
  if (bits == nullptr) AfxThrowMemoryException();
  // The smaller size protects a block that is shorter than the header says. Whole 32-bit words are
  // cleared: 1003 bytes are rounded down to 1000.
  uint32_t size = h->biSizeImage < block->GetSize() ? h->biSizeImage : block->GetSize();
  std::memset(bits, 0, size & ~3u);
  block->Unlock();
  return TRUE;
}

BOOL CDibImage::CopyBitsFromBlock(CGlobalBlock* block) {
  if (block == nullptr) return FALSE;
  const BITMAPINFOHEADER* h = Header();
  // A block smaller than this image's bits cannot fill it.
  if (h == nullptr || block->GetSize() < h->biSizeImage) return FALSE;
  const void* bytes = block->Lock();
  if (bytes == nullptr) AfxThrowMemoryException();
  BOOL result = SetBits(bytes);
  block->Unlock();
  return result;
}

// Puts the bits directly after the 40-byte header, without a colour table, which is the layout
// CreateFromPackedDib reads for depths other than 8. The caller owns the returned block; 0 means
// no header or no memory.
HGLOBAL CDibImage::ToPackedDib() const {
  const BITMAPINFOHEADER* h = Header();
  if (h == nullptr) return 0;
  const size_t size = sizeof(BITMAPINFOHEADER) + size_t(h->biSizeImage);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == 0) return 0;
  auto* out = static_cast<BYTE*>(GlobalLock(block));
  if (out == nullptr) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(out, h, sizeof(BITMAPINFOHEADER));
  const void* bits = m_bits.Get() != nullptr ? m_bits->Lock() : nullptr;
  if (bits != nullptr) {
    std::memcpy(out + sizeof(BITMAPINFOHEADER), bits, h->biSizeImage);
    m_bits->Unlock();
  } else {
    // Newly allocated global memory has undefined contents, so an image without bits is written
    // out as zeros.
    std::memset(out + sizeof(BITMAPINFOHEADER), 0, h->biSizeImage);
  }
  GlobalUnlock(block);
  return block;
}

BOOL CDibImage::GetRect(RECT* rect) const {
  const BITMAPINFOHEADER* h = Header();
  if (h == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, h->biWidth, h->biHeight};
  return TRUE;
}
