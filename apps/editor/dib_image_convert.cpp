// Display images: conversion between 8, 15, 16 and 24 bits with
// nearest-neighbour stretching, and the three conversion steps.
#include <cstring>
#include <vector>

#include "apps/editor/dib_image.h"
#include "apps/editor/drawdib_image.h"

namespace {

// Conversion modes of BeginConversion.
enum : uint32_t { kConvertNone, kConvertDirect, kConvertByTarget, kConvertIntermediate };

// Any bit count other than 24 and 8 counts as two bytes here; StretchTo has already refused
// everything but 24, 16 and 8 when it calls this.
int BytesPerPixel(int bitCount) { return bitCount == 24 ? 3 : bitCount == 8 ? 1 : 2; }

// Keeps the top five bits of each channel, with red in bits 10 to 14. Red 255, green 128, blue 8
// gives 31744 + 512 + 1 = 32257. The result stays below 32768, so it can index the lookup table
// directly.
uint32_t Colour15(BYTE red, BYTE green, BYTE blue) {
  return (uint32_t)(red >> 3) << 10 | (uint32_t)(green >> 3) << 5 | (uint32_t)(blue >> 3);
}

// Reads the low byte first, one byte at a time, so neither the alignment of p nor the byte order
// of the host matters. Write16 mirrors it.
uint16_t Read16(const BYTE* p) { return (uint16_t)(p[0] | p[1] << 8); }

void Write16(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

}  // namespace

uint32_t CDibImage::GetTargetFormats() { return kImage24 | kImage16 | kImage8; }

// Fills each map with source indexes, truncated towards zero: a source 4 wide and a target 8 wide
// give columns 0, 0, 1, 1, 2, 2, 3, 3. The header must exist and both sizes must be positive,
// since they are divisors and buffer lengths. The size is recorded so that StretchTo can tell
// whether the maps fit its target.
void CDibImage::BuildMaps(int32_t width, int32_t height) {
  const BITMAPINFOHEADER* h = Header();
  m_columnMap.AllocateBuffer((uint32_t)width * 4);
  m_rowMap.AllocateBuffer((uint32_t)height * 4);
  auto* columns = reinterpret_cast<uint32_t*>(m_columnMap.Get());
  auto* rows = reinterpret_cast<uint32_t*>(m_rowMap.Get());
  float sx = (float)h->biWidth / (float)width;
  float sy = (float)h->biHeight / (float)height;
  for (int32_t x = 0; x < width; ++x) columns[x] = (uint32_t)((float)x * sx);
  for (int32_t y = 0; y < height; ++y) rows[y] = (uint32_t)((float)y * sy);
  m_mapWidth = width;
  m_mapHeight = height;
}

// The target's format is tested against the virtual GetTargetFormats, so a derived class can widen
// what is accepted. The size test has to come before BuildMaps, which divides by both values.
BOOL CDibImage::BeginConvertTo(CDibImage* target, uint32_t) {
  const BITMAPINFOHEADER* t = target != nullptr ? target->Header() : nullptr;
  if (t == nullptr || Header() == nullptr || !(target->FormatCode() & GetTargetFormats()))
    return FALSE;
  if (t->biWidth <= 0 || t->biHeight <= 0) return FALSE;
  BuildMaps(t->biWidth, t->biHeight);
  return TRUE;
}

// The base accepts only a source of its own format and size and prepares nothing. ConvertFrom
// below refuses every source, so a class that is to be filled through this path must override it.
BOOL CDibImage::BeginConvertFrom(CDibImage* source, uint32_t) {
  const BITMAPINFOHEADER* s = source != nullptr ? source->Header() : nullptr;
  const BITMAPINFOHEADER* own = Header();
  return s != nullptr && own != nullptr && source->FormatCode() == FormatCode() &&
         s->biWidth == own->biWidth && s->biHeight == own->biHeight;
}

// Drops only the 8-to-8 table; the column and row maps and their recorded size remain until the
// next BuildMaps.
BOOL CDibImage::EndConvertTo(CDibImage*) {
  m_translation.Reset();
  return TRUE;
}

BOOL CDibImage::EndConvertFrom(CDibImage*) { return TRUE; }

BOOL CDibImage::ConvertFrom(CDibImage*, uint32_t) { return FALSE; }

BOOL CDibImage::StretchTo(CDibImage* target, uint32_t, const RGBQUAD* targetColours,
                          const BYTE* lookup) {
  const BITMAPINFOHEADER* s = Header();
  const BITMAPINFOHEADER* t = target != nullptr ? target->Header() : nullptr;
  // A target reshaped since BeginConvertTo no longer matches the recorded map size and is refused.
  // The maps hold source indexes, so the source must also keep its size between the two calls.
  if (s == nullptr || t == nullptr || !HasValidBits() || m_columnMap.Get() == nullptr ||
      m_mapWidth != t->biWidth || m_mapHeight != t->biHeight)
    return FALSE;
  int sb = s->biBitCount, tb = t->biBitCount;
  bool known = (sb == 24 || sb == 16 || sb == 8) && (tb == 24 || tb == 16 || tb == 8);
  if (!known || (tb == 8 && lookup == nullptr)) return FALSE;
  if (!target->HasValidBits()) target->AllocateBits();
  const RGBQUAD* sourceColours = ColourTable();
  // 8 to 8: the source's 256 colours translated once.
  if (sb == 8 && tb == 8) {
    // Colours that agree in their top five bits share one result: red 8 and red 15 both reduce to
    // 1. Each pixel then costs a single table read.
    BYTE* translation = m_translation.AllocateBuffer(256);
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& c = sourceColours[i];
      translation[i] = lookup[Colour15(c.rgbRed, c.rgbGreen, c.rgbBlue)];
    }
  }
  // Rows are padded to four bytes, so the steps between rows can't be taken from width times pixel
  // size: 5 pixels at 24 bits fill 15 bytes but occupy (120 + 31) / 32 x 4 = 16.
  const uint32_t sourceRow = DibRowBytes(s->biWidth, sb);
  const uint32_t targetRow = DibRowBytes(t->biWidth, tb);
  const auto* in = static_cast<const BYTE*>(Bits()->Lock());
  auto* out = static_cast<BYTE*>(target->Bits()->Lock());
  if (in == nullptr || out == nullptr) AfxThrowMemoryException();
  const auto* columns = reinterpret_cast<const uint32_t*>(m_columnMap.Get());
  const auto* rows = reinterpret_cast<const uint32_t*>(m_rowMap.Get());
  const BYTE* translation = m_translation.Get();
  const int spp = BytesPerPixel(sb), tpp = BytesPerPixel(tb);
  for (int32_t y = 0; y < t->biHeight; ++y) {
    // Rows are matched in storage order, without a flip, so the picture keeps the row direction it
    // has in the source.
    const BYTE* src = in + (size_t)rows[y] * sourceRow;
    BYTE* dst = out + (size_t)y * targetRow;
    for (int32_t x = 0; x < t->biWidth; ++x) {
      const BYTE* p = src + (size_t)columns[x] * spp;
      BYTE* q = dst + (size_t)x * tpp;
      BYTE red, green, blue;
      if (sb == 24) {
        blue = p[0], green = p[1], red = p[2];
      } else if (sb == 16) {
        // Each 5-bit channel moves to the top of its byte with the low three bits zero, so full
        // intensity 31 becomes 248 rather than 255. Colour15 turns it back into the same 31.
        uint16_t v = Read16(p);
        blue = (BYTE)((v << 3) & 0xF8), green = (BYTE)((v >> 2) & 0xF8),
        red = (BYTE)((v >> 7) & 0xF8);
      } else {
        const RGBQUAD& c = sourceColours[*p];
        blue = c.rgbBlue, green = c.rgbGreen, red = c.rgbRed;
      }
      if (tb == 24) {
        q[0] = blue, q[1] = green, q[2] = red;
      } else if (tb == 16) {
        // A 16-bit source is copied as a whole word, which also keeps its top bit; going through
        // Colour15 would clear it.
        Write16(q, sb == 16 ? Read16(p) : Colour15(red, green, blue));
      } else {
        *q = sb == 8 ? translation[*p]
                     : lookup[sb == 16 ? Read16(p) & 0x7FFF : Colour15(red, green, blue)];
      }
    }
  }
  Bits()->Unlock();
  target->Bits()->Unlock();
  // The pixels just written are palette indexes taken from lookup, so lookup and targetColours
  // must describe the same 256 colours.
  if (tb == 8) target->SetColourTable(targetColours);
  return TRUE;
}

// ---- the three steps --------------------------------------------------------------

BOOL CDibImage::BeginConversion(CDibImage* target, uint32_t flags) {
  // Cleared first, so that after an early refusal Convert returns FALSE instead of running with
  // the mode of an earlier conversion.
  m_conversionMode = kConvertNone;
  if (target == nullptr || Header() == nullptr) return FALSE;
  if (target->FormatCode() & GetTargetFormats()) {
    // The mode is set before the result of BeginConvertTo is known, so EndConversion still reaches
    // the matching end method after a failed begin.
    m_conversionMode = kConvertDirect;
    return BeginConvertTo(target, flags);
  }
  if (FormatCode() & target->GetTargetFormats()) {
    m_conversionMode = kConvertByTarget;
    return target->BeginConvertFrom(this, flags);
  }
  uint32_t targets = target->GetTargetFormats();
  uint32_t format = 0;
  // An 8-bit source asks for an 8-bit intermediate whatever flags and targets say. The last branch
  // may leave several bits set, and CreateDrawDibImage then picks one.
  if (Header()->biBitCount == 8 ||
      (m_state.IsSet(kImagePaletteImage) && (flags & kImage8) && (targets & kImage8)))
    format = kImage8;
  else if (Header()->biBitCount == 24 && (flags & kImage24) && (targets & kImage24))
    format = kImage24;
  else
    format = flags & targets;
  if (format == 0) return FALSE;
  // The intermediate has the source's size, so the first half only changes the format; any change
  // of size is left to the target's ConvertFrom.
  CDibImage* intermediate = CreateDrawDibImage(Header()->biWidth, Header()->biHeight, format);
  if (intermediate == nullptr) return FALSE;
  m_intermediate.Reset();
  m_intermediate.Attach(intermediate, true);
  m_conversionMode = kConvertIntermediate;
  return BeginConvertTo(intermediate, flags) && target->BeginConvertFrom(intermediate, flags);
}

BOOL CDibImage::Convert(CDibImage* target, uint32_t flags, const RGBQUAD* targetColours,
                        const BYTE* lookup) {
  // Works only between BeginConversion and EndConversion, with the same target, because the mode
  // and the maps were prepared for it. The by-target route passes on neither targetColours nor
  // lookup.
  switch (m_conversionMode) {
    case kConvertDirect:
      return StretchTo(target, flags, targetColours, lookup);
    case kConvertByTarget:
      return target->ConvertFrom(this, flags);
    case kConvertIntermediate:
      return StretchTo(m_intermediate.Get(), flags, targetColours, lookup) &&
             target->ConvertFrom(m_intermediate.Get(), flags);
    default:
      return FALSE;
  }
}

// Target must not be null in the by-target and intermediate modes. The intermediate is released
// last because both end methods receive it. Resetting the mode makes a second call do nothing, and
// the result is TRUE even when no conversion was open.
BOOL CDibImage::EndConversion(CDibImage* target) {
  switch (m_conversionMode) {
    case kConvertDirect:
      EndConvertTo(target);
      break;
    case kConvertByTarget:
      target->EndConvertFrom(this);
      break;
    case kConvertIntermediate:
      EndConvertTo(m_intermediate.Get());
      target->EndConvertFrom(m_intermediate.Get());
      m_intermediate.Reset();
      break;
    default:
      break;
  }
  m_conversionMode = kConvertNone;
  return TRUE;
}
