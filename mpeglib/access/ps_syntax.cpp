/*
 * Parses and writes the pack, system and PES packet headers of MPEG program streams, in the MPEG-1
 * and the MPEG-2 layout. A parser takes bytes that begin at the start code and answers Ok with the
 * header's length, Need with the total byte count wanted from that same start, or Broken with the
 * reason; it fills the caller's struct only on Ok, so a caller can retry with a longer span. A
 * writer returns the bytes written, or 0 when it refuses. For PES headers the size is worked out
 * first, and the field writers behind it do no bounds checks of their own. Parsing, sizing and
 * writing must therefore agree on which fields exist and in what order.
 */
#include "mpeglib/access/ps_syntax.h"

#include <algorithm>
#include <cstring>

namespace ps {

namespace {

// Short names for the three outcomes: Ok and Need carry a length counted from the start of the
// span, Broken carries a Status.
constexpr auto Ok = Result::Ok;
constexpr auto Need = Result::Need;
constexpr auto Broken = Result::Broken;

uint32_t Word16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

void PutStartCode(uint8_t* p, uint8_t code) {
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = code;
}

// Reads four bytes unchecked, so callers test the span's size first.
bool StartsWith(std::span<const uint8_t> b, uint8_t code) {
  return b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == code;
}

// The 33-bit base and 9-bit extension of an MPEG-2 SCR or an ESCR (6 bytes:
// 2 leading bits, 3 base bits, marker, 15, marker, 15, marker, 9, marker).
void ReadClock(const uint8_t* p, uint64_t* base, uint32_t* extension) {
  *base = (uint64_t((p[0] >> 3) & 7) << 30) | (uint64_t(p[0] & 3) << 28) | (uint64_t(p[1]) << 20) |
          (uint64_t(p[2] >> 3) << 15) | (uint64_t(p[2] & 3) << 13) | (uint64_t(p[3]) << 5) |
          (p[4] >> 3);
  *extension = (uint32_t(p[4] & 3) << 7) | (p[5] >> 1);
}

// Inverse of ReadClock; lead2 is the bit pair ahead of the base, 1 in a pack header and 3 for an
// ESCR. The 0x04 bits and the final 1 are the markers. With lead2 1, base 90000 and extension 0
// the bytes are 44 00 16 FC 84 01.
void WriteClock(uint8_t* p, uint8_t lead2, uint64_t base, uint32_t extension) {
  p[0] = uint8_t((lead2 << 6) | ((base >> 27) & 0x38) | 0x04 | ((base >> 28) & 0x03));
  p[1] = uint8_t(base >> 20);
  p[2] = uint8_t(((base >> 12) & 0xF8) | 0x04 | ((base >> 13) & 0x03));
  p[3] = uint8_t(base >> 5);
  p[4] = uint8_t(((base << 3) & 0xF8) | 0x04 | ((extension >> 7) & 0x03));
  p[5] = uint8_t(((extension << 1) & 0xFE) | 1);
}

// A 22-bit rate between two marker bits (mux_rate of MPEG-1, rate_bound, ES_rate).
uint32_t ReadRate22(const uint8_t* p) {
  // The marker bits are masked or shifted out without being checked.
  return (uint32_t(p[0] & 0x7F) << 15) | (uint32_t(p[1]) << 7) | (p[2] >> 1);
}
// Bits above the 22nd are dropped. Rate 25200 becomes 80 C4 E1: 196 * 128 + 112 reads back as
// 25200.
void WriteRate22(uint8_t* p, uint32_t rate) {
  p[0] = uint8_t(0x80 | ((rate >> 15) & 0x7F));
  p[1] = uint8_t(rate >> 7);
  p[2] = uint8_t((rate << 1) | 1);
}

// Sequential reader of header bytes that knows two limits: the span
// (kNeedMore) and the end the syntax allows (the packet, or a length field).
struct Cursor {
  std::span<const uint8_t> bytes;
  // Index into the whole span, prefix included, so it doubles as the header length so far.
  uint32_t at;
  uint32_t limit;    // first index the header may not use
  Status overrun;    // what passing the limit means
  Result failure{};  // set when a take failed

  // The next n bytes, or null (failure set).
  const uint8_t* Take(uint32_t n) {
    // The syntax limit is tested before the span. With at 18, n 5, limit 20 and 16 bytes present,
    // the header is reported broken at once; asking for 23 bytes first would make the caller wait
    // for data that cannot help.
    if (at + n > limit) {
      failure = Broken(overrun);
      return nullptr;
    }
    if (at + n > bytes.size()) {
      // The total from the start of the span, not the shortfall.
      failure = Need(at + n);
      return nullptr;
    }
    const uint8_t* p = bytes.data() + at;
    at += n;
    return p;
  }
};

// Reads the MPEG-1 fields in their fixed order: stuffing bytes, an optional buffer size, then
// either time stamps or the single byte 0x0F. The top bits of each byte tell which comes next, so
// p always holds the byte still to be classified.
Result ParseMpeg1Fields(Cursor& c, PesHeader* h) {
  const uint8_t* p = c.Take(1);
  if (!p) return c.failure;
  while (*p == 0xFF) {
    // Counted before the test, so exactly kMaxMpeg1Stuffing bytes are still accepted.
    if (++h->stuffing > kMaxMpeg1Stuffing) return Broken(Status::kTooMuchStuffing);
    if (!(p = c.Take(1))) return c.failure;
  }
  // Top bits 01 mark the two-byte buffer field: one scale bit and a 13-bit size. Bytes 60 2E give
  // scale 1 and size 46.
  if ((*p & 0xC0) == 0x40) {
    const uint8_t first = *p;
    if (!(p = c.Take(1))) return c.failure;
    h->hasStd = true;
    h->stdScale = (first >> 5) & 1;
    h->stdSize = uint16_t(((first & 0x1F) << 8) | *p);
    if (!(p = c.Take(1))) return c.failure;
  }
  if (*p == 0x0F) return Ok(c.at);
  const uint8_t form = *p >> 4;
  if (form != 0x2 && form != 0x3) return Broken(Status::kBadLayout);
  // The byte just classified also holds the top three bits of the PTS, so step back and take it
  // again as part of the five.
  c.at -= 1;
  if (!(p = c.Take(kTimeStampBytes))) return c.failure;
  h->hasPts = true;
  h->pts = ReadTimeStamp(p);
  if (form == 0x3) {
    if (!(p = c.Take(kTimeStampBytes))) return c.failure;
    h->hasDts = true;
    h->dts = ReadTimeStamp(p);
  }
  return Ok(c.at);
}

// Reads the MPEG-2 PES extension: one flag byte, then the fields it announces in the order of the
// blocks below. The buffer size goes into h rather than o, because both generations share those
// members.
Result ParseExtension(Cursor& c, PesOptional* o, PesHeader* h) {
  const uint8_t* p = c.Take(1);
  if (!p) return c.failure;
  const uint8_t flags = *p;
  o->hasPrivateData = flags & 0x80;
  o->hasPackField = flags & 0x40;
  o->hasSequenceCounter = flags & 0x20;
  h->hasStd = flags & 0x10;
  o->hasExtension2 = flags & 0x01;
  o->extensionReserved = (flags >> 1) & 7;
  if (o->hasPrivateData) {
    if (!(p = c.Take(16))) return c.failure;
    std::memcpy(o->privateData.data(), p, 16);
  }
  if (o->hasPackField) {
    if (!(p = c.Take(1))) return c.failure;
    const uint32_t n = *p;
    if (!(p = c.Take(n))) return c.failure;
    // A view into the parsed bytes, not a copy: the input must outlive the header, also when the
    // header is later passed to WritePesHeader.
    o->packField = std::span<const uint8_t>(p, n);
  }
  if (o->hasSequenceCounter) {
    if (!(p = c.Take(2))) return c.failure;
    o->sequenceCounter = p[0] & 0x7F;
    o->mpeg1Mpeg2Identifier = (p[1] >> 6) & 1;
    o->originalStuffLength = p[1] & 0x3F;
  }
  if (h->hasStd) {
    if (!(p = c.Take(2))) return c.failure;
    h->stdScale = (p[0] >> 5) & 1;
    h->stdSize = uint16_t(((p[0] & 0x1F) << 8) | p[1]);
  }
  if (o->hasExtension2) {
    if (!(p = c.Take(1))) return c.failure;
    o->extension2Length = *p & 0x7F;
    // The field's bytes are passed over; only their count is kept.
    if (!c.Take(o->extension2Length)) return c.failure;
  }
  return Ok(c.at);
}

// The optional fields of an MPEG-2 header, within PES_header_data_length.
Result ParseMpeg2Optional(Cursor& c, uint8_t flags, PesHeader* h) {
  PesOptional& o = h->mpeg2;
  const uint8_t* p;
  // ParseMpeg2Fields has set hasPts and hasDts from the top two flag bits before this call; the
  // other six flags are decoded here.
  if (h->hasPts) {
    if (!(p = c.Take(kTimeStampBytes))) return c.failure;
    h->pts = ReadTimeStamp(p);
  }
  if (h->hasDts) {
    if (!(p = c.Take(kTimeStampBytes))) return c.failure;
    h->dts = ReadTimeStamp(p);
  }
  o.hasEscr = flags & 0x20;
  o.hasEsRate = flags & 0x10;
  o.hasTrickMode = flags & 0x08;
  o.hasCopyInfo = flags & 0x04;
  o.hasCrc = flags & 0x02;
  o.hasExtension = flags & 0x01;
  if (o.hasEscr) {
    if (!(p = c.Take(6))) return c.failure;
    ReadClock(p, &o.escrBase, &o.escrExtension);
  }
  if (o.hasEsRate) {
    if (!(p = c.Take(3))) return c.failure;
    o.esRate = ReadRate22(p);
  }
  if (o.hasTrickMode) {
    if (!(p = c.Take(1))) return c.failure;
    o.trickMode = *p;
  }
  if (o.hasCopyInfo) {
    if (!(p = c.Take(1))) return c.failure;
    o.copyInfo = *p & 0x7F;
  }
  if (o.hasCrc) {
    if (!(p = c.Take(2))) return c.failure;
    o.previousCrc = uint16_t(Word16(p));
  }
  if (o.hasExtension) {
    const Result r = ParseExtension(c, &o, h);
    if (!r.ok()) return r;
  }
  return Ok(c.at);
}

// Reads the three fixed bytes (flags, more flags, PES_header_data_length), then hands the optional
// fields to a second cursor that ends where that length says.
Result ParseMpeg2Fields(Cursor& c, PesHeader* h, Length length) {
  const uint8_t* p = c.Take(3);
  if (!p) return c.failure;
  if ((p[0] & 0xC0) != 0x80) return Broken(Status::kBadLayout);
  const uint8_t flags = p[1];
  const uint32_t dataLength = p[2];
  PesOptional& o = h->mpeg2;
  o.scramblingControl = (p[0] >> 4) & 3;
  o.priority = (p[0] >> 3) & 1;
  o.dataAlignment = (p[0] >> 2) & 1;
  o.copyright = (p[0] >> 1) & 1;
  o.originalOrCopy = p[0] & 1;
  const uint32_t end = kMpeg2PesFixedSize + dataLength;
  // A packet length of 0 then means that the packet's end is not known. Without this exception the
  // next test would reject every such header, since end always exceeds the bare prefix.
  const bool unbounded = length == Length::kUnboundedAllowed && h->packetLength == 0;
  // With packetLength 8 the packet ends at byte 14, so a dataLength of 5 (end 14) fits and 6 (end
  // 15) is refused.
  if (!unbounded && end > kPacketPrefixSize + h->packetLength) return Broken(Status::kPastPacket);
  const uint32_t ptsDts = flags >> 6;
  // The two bits are 2 for a PTS alone and 3 for PTS and DTS; 1 would be a DTS without a PTS,
  // which the syntax forbids.
  if (ptsDts == 1) return Broken(Status::kPtsDtsFlags01);
  h->hasPts = ptsDts >= 2;
  h->hasDts = ptsDts == 3;
  // The optional fields must fit in PES_header_data_length.
  Cursor fields{c.bytes, c.at, end, Status::kBadLayout};
  const Result r = ParseMpeg2Optional(fields, flags, h);
  if (!r.ok()) return r;
  // What the fields left unused is stuffing. A dataLength of 8 with only a PTS gives end 17 and
  // fields.at 14, so 3 bytes. The difference cannot go negative because the cursor stops at end.
  h->stuffing = end - fields.at;
  return Ok(end);
}

// Without a PTS one byte is still counted, for the 0x0F that closes the fields.
uint32_t Mpeg1FieldsSize(const PesHeader& h) {
  return h.stuffing + (h.hasStd ? 2 : 0) + (h.hasPts ? (h.hasDts ? 10 : 5) : 1);
}

// Writes the fields in the order ParseMpeg2Optional and ParseExtension read them and returns the
// position behind the last. The caller must have checked the room with PesHeaderSize.
uint8_t* WriteMpeg2Optional(const PesHeader& h, uint8_t* p) {
  const PesOptional& o = h.mpeg2;
  if (h.hasPts) {
    WriteTimeStamp(p, h.hasDts ? 0x3 : 0x2, h.pts);
    p += kTimeStampBytes;
    if (h.hasDts) {
      WriteTimeStamp(p, 0x1, h.dts);
      p += kTimeStampBytes;
    }
  }
  if (o.hasEscr) {
    WriteClock(p, 3, o.escrBase, o.escrExtension);
    p += 6;
  }
  if (o.hasEsRate) {
    WriteRate22(p, o.esRate);
    p += 3;
  }
  if (o.hasTrickMode) *p++ = o.trickMode;
  if (o.hasCopyInfo) *p++ = uint8_t(0x80 | (o.copyInfo & 0x7F));
  if (o.hasCrc) {
    *p++ = uint8_t(o.previousCrc >> 8);
    *p++ = uint8_t(o.previousCrc);
  }
  if (!o.hasExtension) return p;
  *p++ = uint8_t((o.hasPrivateData ? 0x80 : 0) | (o.hasPackField ? 0x40 : 0) |
                 (o.hasSequenceCounter ? 0x20 : 0) | (h.hasStd ? 0x10 : 0) |
                 ((o.extensionReserved & 7) << 1) | (o.hasExtension2 ? 0x01 : 0));
  if (o.hasPrivateData) {
    std::memcpy(p, o.privateData.data(), 16);
    p += 16;
  }
  if (o.hasPackField) {
    *p++ = uint8_t(o.packField.size());
    if (!o.packField.empty()) std::memcpy(p, o.packField.data(), o.packField.size());
    p += o.packField.size();
  }
  if (o.hasSequenceCounter) {
    *p++ = uint8_t(0x80 | (o.sequenceCounter & 0x7F));
    *p++ = uint8_t(0x80 | ((o.mpeg1Mpeg2Identifier & 1) << 6) | (o.originalStuffLength & 0x3F));
  }
  if (h.hasStd) {
    *p++ = uint8_t(0x40 | ((h.stdScale & 1) << 5) | ((h.stdSize >> 8) & 0x1F));
    *p++ = uint8_t(h.stdSize);
  }
  if (o.hasExtension2) {
    *p++ = uint8_t(0x80 | (o.extension2Length & 0x7F));
    std::memset(p, 0xFF, o.extension2Length);
    p += o.extension2Length;
  }
  return p;
}

}  // namespace

// Takes the 3, 15 and 15 bits of a 33-bit stamp from between the markers; neither the prefix nor
// the markers are checked.
uint64_t ReadTimeStamp(const uint8_t* p) {
  return (uint64_t((p[0] >> 1) & 7) << 30) | (uint64_t(p[1]) << 22) | (uint64_t(p[2] >> 1) << 15) |
         (uint64_t(p[3]) << 7) | (p[4] >> 1);
}

// The prefix fills the top four bits: 2 for a PTS alone, 3 for a PTS with a DTS behind it, 1 for
// that DTS. Stamp 90000 with prefix 2 becomes 21 00 05 BF 21.
void WriteTimeStamp(uint8_t* p, uint8_t prefix, uint64_t stamp) {
  p[0] = uint8_t((prefix << 4) | ((stamp >> 29) & 0x0E) | 1);
  p[1] = uint8_t(stamp >> 22);
  p[2] = uint8_t(((stamp >> 14) & 0xFE) | 1);
  p[3] = uint8_t(stamp >> 7);
  p[4] = uint8_t(((stamp << 1) & 0xFE) | 1);
}

// ---- Pack header ----------------------------------------------------------------

Result ParsePackHeader(std::span<const uint8_t> b, PackHeader* out) {
  // The fifth byte is needed to tell the layouts apart: it starts with bits 01 in MPEG-2 and 0010
  // in MPEG-1. Only then is the full size known.
  if (b.size() < 5) return Need(5);
  if (!StartsWith(b, kStartCodePack)) return Broken(Status::kWrongStartCode);
  PackHeader h;
  if ((b[4] & 0xC0) == 0x40) {
    if (b.size() < kMpeg2PackHeaderSize) return Need(kMpeg2PackHeaderSize);
    h.generation = Generation::kMpeg2;
    ReadClock(&b[4], &h.scrBase, &h.scrExtension);
    // Here the rate has no leading marker, only two trailing ones, so ReadRate22 does not fit.
    // Bytes 01 89 C3 give 16384 + 8768 + 48 = 25200.
    h.muxRate = (uint32_t(b[10]) << 14) | (uint32_t(b[11]) << 6) | (b[12] >> 2);
    h.stuffing = b[13] & 7;
    const uint32_t size = kMpeg2PackHeaderSize + h.stuffing;
    if (b.size() < size) return Need(size);
    *out = h;
    return Ok(size);
  }
  if ((b[4] & 0xF0) != 0x20) return Broken(Status::kBadLayout);
  if (b.size() < kMpeg1PackHeaderSize) return Need(kMpeg1PackHeaderSize);
  h.generation = Generation::kMpeg1;
  h.scrBase = ReadTimeStamp(&b[4]);
  h.muxRate = ReadRate22(&b[9]);
  *out = h;
  return Ok(kMpeg1PackHeaderSize);
}

// All refusals come before the first byte is written, so a return of 0 leaves out untouched.
uint32_t WritePackHeader(const PackHeader& h, std::span<uint8_t> out) {
  if (h.generation == Generation::kMpeg1) {
    if (out.size() < kMpeg1PackHeaderSize) return 0;
    PutStartCode(out.data(), kStartCodePack);
    WriteTimeStamp(&out[4], 0x2, h.scrBase);
    WriteRate22(&out[9], h.muxRate);
    return kMpeg1PackHeaderSize;
  }
  if (h.stuffing > kMaxPackStuffing) return 0;
  const uint32_t size = kMpeg2PackHeaderSize + h.stuffing;
  if (out.size() < size) return 0;
  PutStartCode(out.data(), kStartCodePack);
  WriteClock(&out[4], 1, h.scrBase, h.scrExtension);
  out[10] = uint8_t(h.muxRate >> 14);
  out[11] = uint8_t(h.muxRate >> 6);
  out[12] = uint8_t((h.muxRate << 2) | 0x03);
  out[13] = uint8_t(0xF8 | h.stuffing);
  std::memset(&out[14], 0xFF, h.stuffing);
  return size;
}

// Stuffing that brings an MPEG-2 pack header to the requested total size: 17 gives 3. Shorter
// requests give 0, longer ones are capped at kMaxPackStuffing.
uint32_t PackStuffingForLength(uint32_t requested) {
  if (requested <= kMpeg2PackHeaderSize) return 0;
  return std::min(requested - kMpeg2PackHeaderSize, kMaxPackStuffing);
}

// ---- System header ----------------------------------------------------------

Result ParseSystemHeader(std::span<const uint8_t> b, SystemHeader* out) {
  if (b.size() < kPacketPrefixSize) return Need(kPacketPrefixSize);
  if (!StartsWith(b, kStartCodeSystemHeader)) return Broken(Status::kWrongStartCode);
  const uint32_t size = kPacketPrefixSize + Word16(&b[4]);
  // A length too short for the fixed fields would let the reads below run past the header.
  if (size < kSystemHeaderFixedSize) return Broken(Status::kPastPacket);
  if (b.size() < size) return Need(size);
  SystemHeader h;
  h.rateBound = ReadRate22(&b[6]);
  h.audioBound = b[9] >> 2;
  h.fixedFlag = (b[9] >> 1) & 1;
  h.cspsFlag = b[9] & 1;
  h.systemAudioLockFlag = b[10] >> 7;
  h.systemVideoLockFlag = (b[10] >> 6) & 1;
  h.videoBound = b[10] & 0x1F;
  h.reservedByte = b[11];
  // An entry starts with a set top bit, as stream ids do. The loop ends at the first byte without
  // it or when fewer than three bytes are left; a size of 18 has room for two entries, at 12 and
  // 15.
  for (uint32_t at = kSystemHeaderFixedSize; at + 3 <= size && (b[at] & 0x80); at += 3) {
    if (h.streamCount < kMaxSystemHeaderStreams)
      h.streams[h.streamCount] = SystemHeaderStreamAt(b, h.streamCount);
    // Counts on when the array is full, so streamCount can exceed the entries stored; the rest can
    // be read with SystemHeaderStreamAt from the same bytes.
    ++h.streamCount;
  }
  *out = h;
  return Ok(size);
}

// Does no bounds check: i must be below the streamCount parsed from these bytes. Entry E0 E0 E6
// gives stream E0, scale 1 and size 230.
SystemHeaderStream SystemHeaderStreamAt(std::span<const uint8_t> b, uint32_t i) {
  const uint8_t* e = b.data() + kSystemHeaderFixedSize + 3 * i;
  return {e[0], uint8_t((e[1] >> 5) & 1), uint16_t(((e[1] & 0x1F) << 8) | e[2])};
}

uint32_t WriteSystemHeader(const SystemHeader& h, std::span<uint8_t> out) {
  // Such a header has entries that the array does not hold.
  if (h.streamCount > kMaxSystemHeaderStreams) return 0;
  const uint32_t size = kSystemHeaderFixedSize + 3 * h.streamCount;
  if (out.size() < size) return 0;
  uint8_t* p = out.data();
  PutStartCode(p, kStartCodeSystemHeader);
  p[4] = uint8_t((size - kPacketPrefixSize) >> 8);
  p[5] = uint8_t(size - kPacketPrefixSize);
  WriteRate22(p + 6, h.rateBound);
  p[9] = uint8_t(((h.audioBound & 0x3F) << 2) | ((h.fixedFlag & 1) << 1) | (h.cspsFlag & 1));
  p[10] = uint8_t(((h.systemAudioLockFlag & 1) << 7) | ((h.systemVideoLockFlag & 1) << 6) | 0x20 |
                  (h.videoBound & 0x1F));
  p[11] = h.reservedByte;
  for (uint32_t i = 0; i < h.streamCount; ++i) {
    const SystemHeaderStream& s = h.streams[i];
    uint8_t* e = p + kSystemHeaderFixedSize + 3 * i;
    e[0] = s.streamId;
    e[1] = uint8_t(0xC0 | ((s.boundScale & 1) << 5) | ((s.sizeBound >> 8) & 0x1F));
    e[2] = uint8_t(s.sizeBound);
  }
  return size;
}

// ---- Packet headers ---------------------------------------------------------

Result ParsePesHeader(std::span<const uint8_t> b, Generation g, PesHeader* out, Length length) {
  if (b.size() < kPacketPrefixSize) return Need(kPacketPrefixSize);
  if (b[0] != 0 || b[1] != 0 || b[2] != 1 || !IsPacketStreamId(b[3]))
    return Broken(Status::kWrongStartCode);
  PesHeader h;
  h.streamId = b[3];
  h.packetLength = uint16_t(Word16(&b[4]));
  // Bare packets have data right behind the length field. In MPEG-1 that is private stream 2
  // alone, so a padding packet there is still parsed for fields.
  h.bare =
      g == Generation::kMpeg2 ? HasNoPesHeaderFields(h.streamId) : h.streamId == kStreamIdPrivate2;
  Result r = Ok(kPacketPrefixSize);
  if (!h.bare) {
    Cursor c{b, kPacketPrefixSize, kPacketPrefixSize + h.packetLength, Status::kPastPacket};
    // Otherwise the limit would equal the prefix size and the first Take would fail as past the
    // packet.
    if (g == Generation::kMpeg2 && length == Length::kUnboundedAllowed && h.packetLength == 0)
      c.limit = UINT32_MAX;
    r = g == Generation::kMpeg2 ? ParseMpeg2Fields(c, &h, length) : ParseMpeg1Fields(c, &h);
    if (!r.ok()) return r;
  }
  h.headerLength = r.length;
  *out = h;
  return r;
}

uint16_t ReadPacketLength(const uint8_t* p) { return uint16_t(Word16(p + 4)); }

void WritePacketLength(uint8_t* p, uint16_t length) {
  p[4] = uint8_t(length >> 8);
  p[5] = uint8_t(length);
}

// Must count exactly what WriteMpeg2Optional writes, stuffing excluded. PTS, DTS and an extension
// with only the buffer size make 10 + 1 + 2 = 13.
uint32_t PesOptionalSize(const PesHeader& h) {
  const PesOptional& o = h.mpeg2;
  uint32_t n = h.hasPts ? (h.hasDts ? 10 : 5) : 0;
  n += (o.hasEscr ? 6 : 0) + (o.hasEsRate ? 3 : 0) + (o.hasTrickMode ? 1 : 0) +
       (o.hasCopyInfo ? 1 : 0) + (o.hasCrc ? 2 : 0);
  if (o.hasExtension) {
    n += 1 + (o.hasPrivateData ? 16 : 0) + (o.hasPackField ? 1 + o.packField.size() : 0) +
         (o.hasSequenceCounter ? 2 : 0) + (h.hasStd ? 2 : 0) +
         (o.hasExtension2 ? 1 + o.extension2Length : 0);
  }
  return n;
}

// Returns 0 for a header that the layout cannot express.
uint32_t PesHeaderSize(const PesHeader& h, Generation g) {
  if (g == Generation::kMpeg1) {
    if (h.streamId == kStreamIdPrivate2) return kPacketPrefixSize;
    if (h.stuffing > kMaxMpeg1Stuffing) return 0;
    return kPacketPrefixSize + Mpeg1FieldsSize(h);
  }
  if (HasNoPesHeaderFields(h.streamId)) return kPacketPrefixSize;
  // The P-STD buffer is carried by the extension; a DTS needs a PTS.
  if ((h.hasStd && !h.mpeg2.hasExtension) || (h.hasDts && !h.hasPts)) return 0;
  if (h.mpeg2.packField.size() > 255) return 0;
  const uint32_t data = PesOptionalSize(h) + h.stuffing;
  // PES_header_data_length is a single byte, and stuffing counts towards it.
  if (data > 255) return 0;
  return kMpeg2PesFixedSize + data;
}

uint32_t WritePesHeader(const PesHeader& h, Generation g, std::span<uint8_t> out) {
  const uint32_t size = PesHeaderSize(h, g);
  if (size == 0 || out.size() < size) return 0;
  uint8_t* p = out.data();
  PutStartCode(p, h.streamId);
  // Written as given, not derived from the header; WritePacketLength can replace it once the
  // payload size is known.
  p[4] = uint8_t(h.packetLength >> 8);
  p[5] = uint8_t(h.packetLength);
  p += kPacketPrefixSize;
  // Only bare packets have this size, as the other layouts add at least one byte.
  if (size == kPacketPrefixSize) return size;
  if (g == Generation::kMpeg1) {
    if (h.hasDts && !h.hasPts) return 0;
    // MPEG-1 stuffing comes ahead of the fields, MPEG-2 stuffing behind them.
    std::memset(p, 0xFF, h.stuffing);
    p += h.stuffing;
    if (h.hasStd) {
      *p++ = uint8_t(0x40 | ((h.stdScale & 1) << 5) | ((h.stdSize >> 8) & 0x1F));
      *p++ = uint8_t(h.stdSize);
    }
    if (!h.hasPts) {
      *p = 0x0F;
    } else {
      WriteTimeStamp(p, h.hasDts ? 0x3 : 0x2, h.pts);
      if (h.hasDts) WriteTimeStamp(p + kTimeStampBytes, 0x1, h.dts);
    }
    return size;
  }
  const PesOptional& o = h.mpeg2;
  p[0] = uint8_t(0x80 | ((o.scramblingControl & 3) << 4) | ((o.priority & 1) << 3) |
                 ((o.dataAlignment & 1) << 2) | ((o.copyright & 1) << 1) | (o.originalOrCopy & 1));
  p[1] = uint8_t((h.hasPts ? 0x80 : 0) | (h.hasDts ? 0x40 : 0) | (o.hasEscr ? 0x20 : 0) |
                 (o.hasEsRate ? 0x10 : 0) | (o.hasTrickMode ? 0x08 : 0) |
                 (o.hasCopyInfo ? 0x04 : 0) | (o.hasCrc ? 0x02 : 0) | (o.hasExtension ? 0x01 : 0));
  p[2] = uint8_t(size - kMpeg2PesFixedSize);
  p = WriteMpeg2Optional(h, p + 3);
  std::memset(p, 0xFF, h.stuffing);
  return size;
}

// n is the size of the whole packet, prefix included; a total of 20 stores the length 14. The
// upper bound is what the 16-bit length can hold.
uint32_t WritePaddingPacket(uint32_t n, std::span<uint8_t> out) {
  if (n < 7 || n > kPacketPrefixSize + 0xFFFF || out.size() < n) return 0;
  PutStartCode(out.data(), kStreamIdPadding);
  out[4] = uint8_t((n - kPacketPrefixSize) >> 8);
  out[5] = uint8_t(n - kPacketPrefixSize);
  std::memset(&out[6], 0xFF, n - kPacketPrefixSize);
  // Lets an MPEG-1 parse end cleanly: one stuffing byte, then the 0x0F that says no time stamps
  // follow.
  if (n >= 8) out[7] = 0x0F;
  return n;
}

}  // namespace ps
