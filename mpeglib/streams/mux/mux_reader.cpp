/*
 * Serves one stream's payload as a continuous run of bytes, whether the file is elementary or made
 * of packs. Open finds the stream and totals its payload, and Read then copies onward from a saved
 * position that a successful copy moves ahead.
 */
#include "mpeglib/streams/mux/mux_reader.h"

#include <algorithm>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"

int MuxStreamReader::Open(HGLOBAL descriptor, uint16_t streamId, uint64_t* total) {
  m_buffer = DecodingBuffer::Open(descriptor, kWindowSize);
  if (!m_buffer) return 0;
  m_id = streamId;
  const uint32_t kind = m_buffer->Kind();
  if (!IsPackBasedKind(kind)) {
    m_position = {};
    *total = m_buffer->DataLength();
    return 1;
  }
  if (!m_buffer->FindFirstPacket(streamId, kNoPacketLimit)) return 0;
  // Saved before the counting walk below, which moves the buffer through the file; Read starts
  // from here, not from where the walk stopped.
  m_position = {m_buffer->CurrentPacketPosition(), 0};
  uint64_t count = 0;
  for (;;) {
    // A packet cut by the end of the data carries what is there.
    int64_t end = m_buffer->PayloadEnd();
    if (m_buffer->AtEnd()) end = std::min<int64_t>(end, m_buffer->ValidBytes());
    count += uint64_t(std::max<int64_t>(end - m_buffer->PayloadBegin(), 0));
    if (!m_buffer->NextPacketOfStream(streamId)) {
      if (m_buffer->GetError() != kErrorEndOfData) return 0;
      break;
    }
  }
  *total = count;
  return 1;
}

int MuxStreamReader::Read(uint8_t* destination, uint32_t count) {
  if (!m_buffer) return 0;
  if (count == 0) return 1;
  if (!m_buffer->CopyStreamData(m_position, count, destination)) return 0;
  m_position = m_buffer->RememberedCodePosition();
  return 1;
}

uint16_t MuxStreamReader::Error() const {
  return m_buffer ? m_buffer->GetError() : uint16_t{kErrorNullBuffer};
}
