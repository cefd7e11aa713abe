/*
 * Reads one elementary stream as continuous bytes, whether the source is plain or made of packs.
 * Open must succeed first: it finds the start and the total length. Each Read then goes on from
 * position_, which moves only when the copy succeeds.
 */
#include "mpeglib/streams/mux_reader.h"

#include <algorithm>

#include "mpeglib/access/decoding_buffer.h"

int MuxStreamReader::Open(HGLOBAL descriptor, uint16_t streamId, uint64_t* total) {
  buffer_ = DecodingBuffer::Open(descriptor, kWindowSize);
  if (!buffer_) return 0;
  id_ = streamId;
  const uint32_t kind = buffer_->Kind();
  if (!IsPackBasedKind(kind)) {
    position_ = {};
    *total = buffer_->DataLength();
    return 1;
  }
  if (!buffer_->FindFirstPacket(streamId, kNoPacketLimit)) return 0;
  // Saved before the counting walk moves the buffer on, so the first Read starts at the first
  // payload byte.
  position_ = {buffer_->CurrentPacketPosition(), 0};
  uint64_t count = 0;
  for (;;) {
    // A packet cut by the end of the data carries what is there.
    int64_t end = buffer_->PayloadEnd();
    if (buffer_->AtEnd()) end = std::min<int64_t>(end, buffer_->ValidBytes());
    count += uint64_t(std::max<int64_t>(end - buffer_->PayloadBegin(), 0));
    if (!buffer_->NextPacketOfStream(streamId)) {
      // Running out of data is the normal end of the walk; any other error makes the total
      // unusable.
      if (buffer_->GetError() != kErrorEndOfData) return 0;
      break;
    }
  }
  *total = count;
  return 1;
}

int MuxStreamReader::Read(uint8_t* destination, uint32_t count) {
  if (!buffer_) return 0;
  if (count == 0) return 1;
  if (!buffer_->CopyStreamData(position_, count, destination)) return 0;
  position_ = buffer_->RememberedCodePosition();
  return 1;
}

uint16_t MuxStreamReader::Error() const {
  return buffer_ ? buffer_->GetError() : uint16_t{kErrorNullBuffer};
}
