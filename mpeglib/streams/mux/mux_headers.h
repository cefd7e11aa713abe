// Pack, system and packet headers of the multiplexed stream, written through
// the systems-syntax module into the output writer's area, and the packet
// writers that join a header to a payload read from an elementary stream.
#pragma once

#include <cstdint>

#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/streams/mux/mux_bit_writer.h"
#include "mpeglib/streams/mux/mux_context.h"
#include "mpeglib/streams/mux/mux_scheduler.h"

// Video CD system header forms.
constexpr int kVideoCdVideoSector = 1;
constexpr int kVideoCdAudioSector = 0;
constexpr uint32_t kVideoCdFillBytes = 20;
// STD fields: video in units of 1024 bytes, audio in units of 128.
constexpr uint8_t kVideoStdScale = 1;
constexpr uint8_t kAudioStdScale = 0;

uint32_t WriteMpeg1PackHeader(CBitWriter* w, uint64_t scr, uint32_t muxRate);
uint32_t WriteMpeg2PackHeader(CBitWriter* w, uint64_t scrBase, uint32_t scrExtension,
                              uint32_t muxRate, uint8_t requestedLength);
uint32_t WriteMuxSystemHeader(CBitWriter* w, const MuxContext& c);
// The fixed Video CD system header of a video or audio sector; the video form
// announces the context's video bound.
uint32_t WriteVideoCdSystemHeader(CBitWriter* w, int kind, const MuxContext& c);
void WriteVideoCdFill(CBitWriter* w);
void WriteMuxPaddingPacket(CBitWriter* w, uint32_t n);
void WriteMuxEndCode(CBitWriter* w);

// The header of a packet of `size` bytes carrying `payload` bytes of stream
// id, with its STD field and stamps; it fills the room the payload leaves.
ps::PesHeader MuxPacketHeader(ps::Generation g, uint8_t id, uint32_t size, uint32_t payload,
                              uint8_t stdScale, uint16_t stdSize, const MuxTimeStamps& stamps);
// Bytes of that header.
uint32_t MuxPacketHeaderSize(ps::Generation g, uint8_t id, uint32_t size, uint32_t payload,
                             uint8_t stdScale, uint16_t stdSize, const MuxTimeStamps& stamps);

// Time stamps of the packet of stream k whose payload may hold `window` bytes.
MuxTimeStamps MuxPacketStamps(MuxContext* c, uint32_t k, uint32_t window);
// Header bytes of stream k's packet with these stamps (payload `payload`).
uint32_t MuxStreamHeaderSize(const MuxContext& c, ps::Generation g, uint32_t k, uint32_t size,
                             uint32_t payload, const MuxTimeStamps& stamps);
// Writes stream k's packet of `size` bytes with the given stamps: header, then
// as many payload bytes as the header leaves room for (at most *payload);
// *payload receives the bytes copied. 0 when the payload cannot be read.
int WriteMuxStreamPacket(MuxContext* c, ps::Generation g, uint32_t k, CBitWriter* w, uint32_t size,
                         uint32_t* payload, const MuxTimeStamps& stamps);
