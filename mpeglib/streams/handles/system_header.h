// The format part of a stream descriptor: a summary of the system header of
// MPEG-1 system, Video CD and MPEG-2 program streams (both Video CD headers
// merged), or the stream counts of elementary streams.
#pragma once

#include <cstdint>

#include "mpeglib/access/stream_descriptor.h"
#include "platform/win32/win32.h"

#include "mpeglib/access/ps_syntax.h"

class DecodingBuffer;

// kStreamMpeg1System and kStreamMpeg2Program: the first system header;
// kStreamVideoCd: both Video CD headers; the elementary kinds and
// kStreamMpeg2Transport: fixed counts. Other kinds: kErrorBadMode and 0. The
// descriptor's kind must still be kStreamUndetermined (plain file reads).
int ReadStreamFormat(HGLOBAL descriptor, uint32_t kind, SystemHeaderRecord* record);
int ReadPackStreamFormat(HGLOBAL descriptor, SystemHeaderRecord* record);
int ReadVideoCdFormat(HGLOBAL descriptor, SystemHeaderRecord* record);

// Read a pack header whose start code was just consumed (kErrorBufferRead when a read fails).
bool ReadPackHeader(DecodingBuffer* buffer, ps::PackHeader* pack);
// Read a system header whose start code was just consumed.
int ParseSystemHeader(DecodingBuffer* buffer, SystemHeaderRecord* record, bool validate);
// Merge the second header of a Video CD into a record made from the first.
int MergeAudioSystemHeader(DecodingBuffer* buffer, SystemHeaderRecord* record, bool validate);
int MergeVideoSystemHeader(DecodingBuffer* buffer, SystemHeaderRecord* record, bool validate);

// audio_bound <= 32, video_bound <= 16, the four flags 0 or 1.
bool ValidateSystemHeaderRecord(const SystemHeaderRecord* record);
