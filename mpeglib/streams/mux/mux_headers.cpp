/*
 * Writes the multiplexer's pack, system and packet headers, fill bytes and end code straight into
 * a bit writer's byte area. Each writer gets the free room through Room, which first flushes
 * pending bits, and then moves the write index over the bytes it produced. Stream packets go
 * further: their header is built from the context's stream numbers and bounds, and the payload is
 * read from the stream's reader directly behind it. Size queries and packet writing share one
 * header builder, so a planned size matches the written one.
 */
#include "mpeglib/streams/mux/mux_headers.h"

#include <cstring>

#include "mpeglib/streams/mux/mux_reader.h"

namespace {

// The flush has to come first: it moves the write index, and a file writer may write its area out
// during it, so pointer and free room are valid only afterwards.
std::span<uint8_t> Room(CBitWriter* w) {
  w->FlushBits();
  return std::span<uint8_t>(w->WritePointer(), w->FreeRoom());
}

uint32_t Put(CBitWriter* w, uint32_t n) {
  w->Advance(n);
  return n;
}

constexpr uint32_t kVideoCdVideoBound = 46;
constexpr uint32_t kVideoCdAudioBound = 32;

}  // namespace

uint32_t WriteMpeg1PackHeader(CBitWriter* w, uint64_t scr, uint32_t muxRate) {
  ps::PackHeader h;
  h.generation = ps::Generation::kMpeg1;
  h.scrBase = scr;
  h.muxRate = muxRate;
  return Put(w, ps::WritePackHeader(h, Room(w)));
}

uint32_t WriteMpeg2PackHeader(CBitWriter* w, uint64_t scrBase, uint32_t scrExtension,
                              uint32_t muxRate, uint8_t requestedLength) {
  ps::PackHeader h;
  h.generation = ps::Generation::kMpeg2;
  h.scrBase = scrBase;
  h.scrExtension = scrExtension;
  h.muxRate = muxRate;
  h.stuffing = ps::PackStuffingForLength(requestedLength);
  return Put(w, ps::WritePackHeader(h, Room(w)));
}

uint32_t WriteMuxSystemHeader(CBitWriter* w, const MuxContext& c) {
  const SystemHeaderRecord& r = c.systemHeader;
  ps::SystemHeader h;
  h.rateBound = r.rateBound;
  h.audioBound = r.audioBound;
  h.videoBound = r.videoBound;
  h.fixedFlag = r.fixedFlag;
  h.cspsFlag = r.cspsFlag;
  h.systemAudioLockFlag = r.systemAudioLockFlag;
  h.systemVideoLockFlag = r.systemVideoLockFlag;
  h.reservedByte = r.reservedByte;
  for (uint32_t k = 0; k < c.videoCount + c.audioCount; ++k) {
    const bool video = k < c.videoCount;
    // Entries follow the context's stream order, video first, so entry k pairs with bounds[k];
    // audio ids count from 0 again after the last video stream.
    ps::SystemHeaderStream& s = h.streams[h.streamCount++];
    s.streamId = video ? VideoStreamId(k) : AudioStreamId(k - c.videoCount);
    s.boundScale = video ? kVideoStdScale : kAudioStdScale;
    s.sizeBound = r.bounds[k].sizeBound;
  }
  return Put(w, ps::WriteSystemHeader(h, Room(w)));
}

// Describes a single stream, the one its sector kind carries, at the fixed Video CD rate and not
// the planned one. A kind other than kVideoCdVideoSector is treated as audio; a video header
// without any video stream falls back to the bound of 46.
uint32_t WriteVideoCdSystemHeader(CBitWriter* w, int kind, const MuxContext& c) {
  const bool video = kind == kVideoCdVideoSector;
  ps::SystemHeader h;
  h.rateBound = kVideoCdMuxRate;
  h.audioBound = video ? 0 : 1;
  h.videoBound = video ? 1 : 0;
  h.fixedFlag = 0;
  h.cspsFlag = 1;
  h.systemAudioLockFlag = 1;
  h.systemVideoLockFlag = 1;
  h.reservedByte = 0xFF;
  h.streamCount = 1;
  h.streams[0].streamId = video ? VideoStreamId(0) : AudioStreamId(0);
  h.streams[0].boundScale = video ? kVideoStdScale : kAudioStdScale;
  h.streams[0].sizeBound =
      uint16_t(video ? (c.videoCount ? c.systemHeader.bounds[0].sizeBound : kVideoCdVideoBound)
                     : kVideoCdAudioBound);
  return Put(w, ps::WriteSystemHeader(h, Room(w)));
}

void WriteVideoCdFill(CBitWriter* w) {
  // The caller must have left at least kVideoCdFillBytes of free room.
  std::span<uint8_t> r = Room(w);
  std::memset(r.data(), 0, kVideoCdFillBytes);
  Put(w, kVideoCdFillBytes);
}

void WriteMuxPaddingPacket(CBitWriter* w, uint32_t n) {
  Put(w, ps::WritePaddingPacket(n, Room(w)));
}

void WriteMuxEndCode(CBitWriter* w) {
  std::span<uint8_t> r = Room(w);
  const uint32_t code = FullStartCode(kStartCodeEnd);
  r[0] = uint8_t(code >> 24);
  r[1] = uint8_t(code >> 16);
  r[2] = uint8_t(code >> 8);
  r[3] = uint8_t(code);
  Put(w, 4);
}

ps::PesHeader MuxPacketHeader(ps::Generation g, uint8_t id, uint32_t size, uint32_t payload,
                              uint8_t stdScale, uint16_t stdSize, const MuxTimeStamps& stamps) {
  ps::PesHeader h;
  h.streamId = id;
  // The length field counts only the bytes after the packet prefix, so size must be no smaller
  // than that prefix.
  h.packetLength = uint16_t(size - ps::kPacketPrefixSize);
  h.hasPts = stamps.hasPts;
  // A decoding stamp is sent only together with a presentation stamp.
  h.hasDts = stamps.hasPts && stamps.hasDts;
  h.pts = stamps.pts;
  h.dts = stamps.dts;
  h.hasStd = true;
  h.stdScale = stdScale;
  h.stdSize = stdSize;
  if (g == ps::Generation::kMpeg2) h.mpeg2.hasExtension = true;
  // Measured once the stamps, buffer fields and extension flag are set, since they lengthen the
  // header. For size 2024 and payload 2004, a bare header of 15 bytes gets 5 of stuffing; one of
  // 22 gets none, and 2002 payload bytes remain.
  const uint32_t bare = ps::PesHeaderSize(h, g);
  // Stuffing fills the room the payload leaves; a header longer than that
  // leaves less payload instead.
  h.stuffing = bare + payload < size ? size - payload - bare : 0;
  return h;
}

uint32_t MuxPacketHeaderSize(ps::Generation g, uint8_t id, uint32_t size, uint32_t payload,
                             uint8_t stdScale, uint16_t stdSize, const MuxTimeStamps& stamps) {
  return ps::PesHeaderSize(MuxPacketHeader(g, id, size, payload, stdScale, stdSize, stamps), g);
}

namespace {

struct StreamFields {
  uint8_t id;
  uint8_t scale;
  uint16_t bound;
};

StreamFields FieldsOf(const MuxContext& c, uint32_t k) {
  const bool video = k < c.videoCount;
  return {video ? VideoStreamId(k) : AudioStreamId(k - c.videoCount),
          video ? kVideoStdScale : kAudioStdScale, c.systemHeader.bounds[k].sizeBound};
}

}  // namespace

MuxTimeStamps MuxPacketStamps(MuxContext* c, uint32_t k, uint32_t window) {
  // Audio stamps take the index among audio streams, hence the subtraction of the video count.
  if (k < c->videoCount) return VideoPacketStamps(c, k, window);
  return AudioPacketStamps(*c, k - c->videoCount, window);
}

uint32_t MuxStreamHeaderSize(const MuxContext& c, ps::Generation g, uint32_t k, uint32_t size,
                             uint32_t payload, const MuxTimeStamps& stamps) {
  const StreamFields f = FieldsOf(c, k);
  return MuxPacketHeaderSize(g, f.id, size, payload, f.scale, f.bound, stamps);
}

int WriteMuxStreamPacket(MuxContext* c, ps::Generation g, uint32_t k, CBitWriter* w, uint32_t size,
                         uint32_t* payload, const MuxTimeStamps& stamps) {
  const StreamFields f = FieldsOf(*c, k);
  const ps::PesHeader h = MuxPacketHeader(g, f.id, size, *payload, f.scale, f.bound, stamps);
  const uint32_t headerBytes = ps::WritePesHeader(h, g, Room(w));
  if (headerBytes == 0 || headerBytes > size) return 0;
  w->Advance(headerBytes);
  // The written header decides the payload: whatever it leaves of size is copied, which can be
  // less than *payload asked for. More than that is refused, and *payload is updated only on
  // success.
  const uint32_t copy = size - headerBytes;
  if (copy > *payload || !c->readers[k]->Read(w->WritePointer(), copy)) return 0;
  w->Advance(copy);
  *payload = copy;
  return 1;
}
