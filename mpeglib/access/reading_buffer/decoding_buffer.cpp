// Window, refill, start-code and sync searches and the bit/byte reads of the
// reading buffer.
#include "mpeglib/access/reading_buffer/decoding_buffer.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "mpeglib/access/start_code_scan.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/base/block_lock.h"

namespace {

// Smallest window that holds a packet header behind the 20 kept bytes.
constexpr uint32_t kMinWindow = 64;
// Bytes kept before the read index when the window moves forward.
constexpr uint32_t kKeep = 20;

// Zero passes through unchanged; sizes 1 to 63 become 64, so a request for 40 gives 64.
uint32_t WindowSize(uint32_t size) { return size != 0 && size < kMinWindow ? kMinWindow : size; }

}  // namespace

// The link is read before its node is released. Nodes go back through std::free, so they must come
// from malloc, not new. A null head is fine.
void FreeSearchNodes(SearchNode* head) {
  while (head) {
    SearchNode* next = head->next;
    std::free(head);
    head = next;
  }
}

// A descriptor that cannot be locked leaves m_filled at 0, as does a failed first fill, and Open
// relies on that. The lock is dropped before the file is read.
DecodingBuffer::DecodingBuffer(HGLOBAL descriptor, uint32_t size)
    : CBitstreamBuffer(WindowSize(size)), m_descriptor(descriptor) {
  {
    BlockLock<StreamSourceDescriptor> d(descriptor);
    if (!d) return;
    m_dataLength = d->dataLength;
    m_file = d->file;
    m_kind = d->streamKind;
  }
  Fill(0);
}

std::unique_ptr<DecodingBuffer> DecodingBuffer::Open(HGLOBAL descriptor, uint32_t size) {
  std::unique_ptr<DecodingBuffer> b(new (std::nothrow) DecodingBuffer(descriptor, size));
  if (b && !b->IsFilled()) b.reset();
  return b;
}

DecodingBuffer::DecodingBuffer(DemuxTag, HGLOBAL descriptor, uint64_t dataLength, HANDLE file,
                               uint32_t kind, uint32_t size)
    : CBitstreamBuffer(size),
      m_dataLength(dataLength),
      m_descriptor(descriptor),
      m_file(file),
      m_kind(kind) {
  // With the end flag set from the start, Refill refuses to run, so the refilling searches and
  // reads stop at the window's edge instead of going to the file.
  m_endFlag = 1;
  m_filled = IsValid() ? 1 : 0;
}

DecodingBuffer::~DecodingBuffer() {
  std::free(m_ahead);
  FreeTimeStampList();
  DeleteDemuxBuffer();
}

// The low half 0xFFFFFFFF is both the failure value and a legal result, as for position
// 0x1FFFFFFFF. The last error is therefore cleared before the call and decides afterwards.
bool DecodingBuffer::SetFilePointer64(HANDLE file, uint64_t position) {
  if (file == 0) return false;
  LONG high = static_cast<LONG>(position >> 32);
  SetLastError(0);
  const DWORD low =
      SetFilePointer(file, static_cast<LONG>(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != 0);
}

// A short read counts as failure, so callers never see a partly filled range as success.
bool DecodingBuffer::ReadDirect(uint64_t position, uint8_t* to, uint32_t count) {
  // One positioned read instead of a seek and a read.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  DWORD got = 0;
  return ReadFile(m_file, to, count, &got, &at) && got == count;
}

// The third read in a row that continues the previous one loads the block: reads of 1000 bytes at
// 0, 1000 and 2000 give counts 0, 1 and 2. Hits update m_lastReadEnd but not the count, so a
// sequential reader that runs off the block loads the next one at once.
bool DecodingBuffer::ReadAt(uint64_t position, uint8_t* to, uint32_t count) {
  if (m_ahead && position >= m_aheadPosition &&
      position + count <= m_aheadPosition + m_aheadLength) {
    std::memcpy(to, m_ahead + (position - m_aheadPosition), count);
    m_lastReadEnd = position + count;
    return true;
  }
  // Small sequential reads go through a larger read-ahead block.
  const bool sequential = position == m_lastReadEnd;
  m_sequentialReads = sequential ? m_sequentialReads + 1 : 0;
  m_lastReadEnd = position + count;
  if (m_sequentialReads < 2 || count > kReadAhead / 2 || position >= m_dataLength)
    return ReadDirect(position, to, count);
  if (!m_ahead) {
    m_ahead = static_cast<uint8_t*>(std::malloc(kReadAhead));
    if (!m_ahead) return ReadDirect(position, to, count);
  }
  const uint64_t left = m_dataLength - position;
  const uint32_t block = left < kReadAhead ? static_cast<uint32_t>(left) : kReadAhead;
  // The old block is invalidated first, because a failed read may have overwritten part of it.
  m_aheadLength = 0;
  if (block < count || !ReadDirect(position, m_ahead, block))
    return ReadDirect(position, to, count);
  m_aheadPosition = position;
  m_aheadLength = block;
  std::memcpy(to, m_ahead, count);
  return true;
}

// Appends at m_filePosition and reports success even when no data is left. With a 64-byte window,
// from = 20 and 30 bytes left, it reads 30, sets the end flag and leaves 50 valid bytes. A failed
// read leaves m_validBytes and m_filePosition as they were.
int DecodingBuffer::Fill(uint32_t from) {
  if (from >= m_size) return SetError(kErrorWindow);
  m_endFlag = 0;
  if (m_filePosition > m_dataLength) {
    m_endFlag = 1;
    return SetError(kErrorFillBeyondData);
  }
  uint32_t wanted = m_size - from;
  const uint64_t left = m_dataLength - m_filePosition;
  // An exact fit also sets the end flag, since nothing would remain for another refill.
  if (left <= wanted) {
    wanted = static_cast<uint32_t>(left);
    m_endFlag = 1;
  }
  if (wanted > 0 && !ReadAt(m_filePosition, m_data + from, wanted)) return SetError(kErrorFileRead);
  m_validBytes = from + wanted;
  m_filePosition += wanted;
  m_filled = 1;
  return 1;
}

void DecodingBuffer::ShiftPacketStart(int64_t delta) {
  // Far outside the window the exact index no longer matters.
  const int64_t v = int64_t(m_packetStart) + delta;
  m_packetStart = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Below read index 20 this returns 1 without reading, so looping callers must check for progress
// themselves. With read index 120 and 200 valid bytes, 100 bytes move down, the read index becomes
// 20, the packet start drops by 100 and Fill appends at 100.
int DecodingBuffer::Refill() {
  if (m_endFlag) return SetError(kErrorRefill);
  if (m_readIndex < kKeep) return 1;
  const uint32_t k = m_readIndex - kKeep;
  if (k > 0) {
    const uint32_t shift = k < m_validBytes ? k : m_validBytes;
    std::memmove(m_data, m_data + shift, m_validBytes - shift);
    m_validBytes -= shift;
    m_readIndex -= k;
    ShiftPacketStart(-int64_t(k));
  }
  if (!Fill(m_validBytes)) return SetError(kErrorRefill);
  return 1;
}

bool DecodingBuffer::EnsureWindow(uint32_t needed) {
  while (m_validBytes - m_readIndex < needed) {
    if (m_readIndex > m_validBytes || m_endFlag) return false;
    const uint32_t before = m_validBytes - m_readIndex;
    if (!Refill()) return false;
    // Refill can succeed without adding anything, and the loop would then never end.
    if (m_validBytes - m_readIndex <= before) return false;  // no room left
  }
  return true;
}

// The index may be negative or lie past the window. With the window starting at file offset 1000,
// 500 valid bytes and index 700, the window restarts at 1700, and a packet start of 400 becomes
// -300, still naming the same file byte.
int DecodingBuffer::AdvanceTo(int64_t index) {
  if (index >= 0 && index <= static_cast<int64_t>(m_validBytes)) {
    m_readIndex = static_cast<uint32_t>(index);
    return 1;
  }
  // Start the window at the target instead.
  const int64_t target = static_cast<int64_t>(WindowStart()) + index;
  if (target < 0) return SetError(kErrorSeekFill);
  m_filePosition = static_cast<uint64_t>(target);
  ShiftPacketStart(-index);
  m_validBytes = 0;
  m_readIndex = 0;
  m_bitOffset = 0;
  return Fill(0);
}

uint32_t DecodingBuffer::ScanStartCode(uint32_t* state) {
  ByteAlign();
  // Raw reads do not test the window and can leave the index past its end; the scan needs a start
  // no later than its limit.
  if (m_readIndex > m_validBytes) m_readIndex = m_validBytes;
  return ScanStartCodeBytes(m_data, &m_readIndex, m_validBytes, state);
}

// A packet-relative position is the packet's start plus a payload offset: packet start 100, header
// length 14 and index 150 give offset 36. Raw kinds also move m_packetPosition to the code; kinds
// that are neither record nothing.
void DecodingBuffer::RememberCodePosition(uint32_t index, bool packetRelative) {
  if (PackBased()) {
    if (!packetRelative) {
      m_rememberedPosition = WindowStart() + index;
      m_rememberedOffset = 0;
    } else {
      m_rememberedPosition = m_packetPosition;
      m_rememberedOffset =
          static_cast<uint16_t>(static_cast<int64_t>(index) - m_packetStart - m_headerLength);
    }
  } else if (RawKind()) {
    m_packetPosition = m_rememberedPosition = WindowStart() + index;
    m_rememberedOffset = 0;
  }
}

uint32_t DecodingBuffer::FindHeaderCode(uint32_t selector, bool remember) {
  if (selector == 1 || selector == 11) return FindSyncWord(selector, remember);
  if (selector != 0 && selector != 2 && selector != 5) return kCodeSearchFailed;
  ByteAlign();
  // The state outlives each refill, so a prefix cut by the window's end is completed by the bytes
  // that follow.
  uint32_t state = 0;
  for (;;) {
    const uint32_t code = ScanStartCode(&state);
    if (code != kCodeNeedMore) {
      // The scan stops behind the code byte, so the first zero lies 4 bytes back. The bytes Refill
      // keeps before the read index hold it in the window even when the code straddled a refill.
      if (remember) RememberCodePosition(m_readIndex >= 4 ? m_readIndex - 4 : 0, false);
      return code;
    }
    if (m_endFlag) return kCodeEndOfData;
    const uint64_t filePosition = m_filePosition;
    if (!Refill()) return kCodeSearchFailed;
    // A refill without progress would loop forever. If it set the end flag instead, the next turn
    // reports end of data.
    if (m_filePosition == filePosition && !m_endFlag) return kCodeSearchFailed;
  }
}

uint32_t DecodingBuffer::FindSyncWord(uint32_t selector, bool remember) {
  ByteAlign();
  for (;;) {
    // Keep at least 2 unread bytes so that a pair can be examined.
    if (m_readIndex + 2 >= m_validBytes) {
      if (m_endFlag) {
        if (m_readIndex > m_validBytes) m_readIndex = m_validBytes;
        return kCodeEndOfData;
      }
      const uint64_t filePosition = m_filePosition;
      if (!Refill() || m_filePosition == filePosition) {
        SetError(kErrorLock);
        return kCodeSearchFailed;
      }
      continue;
    }
    // Pairs starting at m_readIndex .. m_validBytes - 3 are examined here.
    const uint32_t last = m_validBytes - 2;
    uint32_t found = last;
    uint32_t result = 0;
    if (selector == 1) {
      uint32_t i = m_readIndex;
      while (i < last) {
        const void* hit = std::memchr(m_data + i, 0xFF, last - i);
        if (!hit) break;
        i = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - m_data);
        // Twelve set bits are required: FF FB matches, FF E3 does not.
        if ((m_data[i + 1] & 0xF0) == 0xF0) {
          found = i;
          result = kMpegAudioSyncByte;
          break;
        }
        ++i;
      }
    } else {
      // Both byte orders of the AC-3 sync word are accepted, and the result tells which one was
      // found.
      for (uint32_t i = m_readIndex; i < last; ++i) {
        const uint8_t a = m_data[i];
        if (a == 0x0B && m_data[i + 1] == 0x77) {
          found = i;
          result = 0x0B77;
          break;
        }
        if (a == 0x77 && m_data[i + 1] == 0x0B) {
          found = i;
          result = 0x770B;
          break;
        }
      }
    }
    // No hit: the read index rests on the last two bytes, so a pair reaching over the edge is
    // tested after the next refill.
    if (found == last) {
      m_readIndex = last;
      continue;
    }
    // This must come before the refill below, which shifts the window and makes found stale.
    if (remember) RememberCodePosition(found, false);
    m_readIndex = selector == 1 ? found + 1 : found;
    // A hit beyond the first quarter of the window triggers an early refill, so that more of the
    // data behind the sync word is at hand. If that refill fails, the search fails despite the
    // hit.
    if (found > m_size / 4 && !m_endFlag && !Refill()) {
      SetError(kErrorLock);
      return kCodeSearchFailed;
    }
    return result;
  }
}

// Takes at most 8 bits. At bit offset 6 with n = 4, bytes 03 80 form 0x0380; shifted right by 6
// and masked that is 14, and the position moves to offset 2 of the next byte.
uint8_t DecodingBuffer::ReadBitsRaw(uint32_t n) {
  const uint32_t k = m_bitOffset;
  uint32_t v = static_cast<uint32_t>(m_data[m_readIndex]) << 8;
  // The second byte is touched just when the bits cross into it, because GetBits ensures one byte
  // otherwise.
  if (k + n > 8) v |= m_data[m_readIndex + 1];
  const uint8_t result = static_cast<uint8_t>((v >> (16 - k - n)) & ((1u << n) - 1));
  m_bitOffset += n;
  while (m_bitOffset >= 8) {
    ++m_readIndex;
    m_bitOffset -= 8;
  }
  return result;
}

uint8_t DecodingBuffer::ReadByteRaw() {
  uint8_t v;
  if (m_bitOffset == 0) {
    v = m_data[m_readIndex];
  } else {
    v = static_cast<uint8_t>((m_data[m_readIndex] << m_bitOffset) |
                             (m_data[m_readIndex + 1] >> (8 - m_bitOffset)));
  }
  ++m_readIndex;
  return v;
}

uint16_t DecodingBuffer::ReadWordRaw() {
  // The high byte is read in its own statement, since C++ does not fix the order in which the
  // operands of | are evaluated.
  const uint16_t hi = ReadByteRaw();
  return static_cast<uint16_t>((hi << 8) | ReadByteRaw());
}

uint32_t DecodingBuffer::ReadDWordRaw() {
  const uint32_t hi = ReadWordRaw();
  return (hi << 16) | ReadWordRaw();
}

// Tries a single refill. byteRead selects the error at the end of data: kErrorEndOfData for byte
// reads, kErrorRefill for the others, whose refill is refused.
int DecodingBuffer::EnsureRaw(uint32_t needed, bool byteRead) {
  if (m_readIndex <= m_validBytes && m_validBytes - m_readIndex >= needed) return 1;
  if (m_endFlag && byteRead) return SetError(kErrorEndOfData);
  if (!Refill()) return SetError(kErrorRefill);
  if (m_readIndex > m_validBytes || m_validBytes - m_readIndex < needed)
    return SetError(kErrorWindow);
  return 1;
}

// Clearing m_havePacket makes payload reads fail until a packet is entered again. The time stamps
// keep their last values.
void DecodingBuffer::ResetPacketState() {
  m_packetStart = 0;
  m_headerLength = 0;
  m_packetLength = 0;
  m_entryOffset = 0;
  m_havePacket = false;
  m_streamId = 0;
}

// Each turn recomputes the bounds, because every move can shift the packet start. With packet
// start 0, header length 9 and packet length 100 the payload is [9, 106). An empty payload falls
// through to the next packet.
int DecodingBuffer::EnterPayload() {
  if (!m_havePacket) return SetError(kErrorPayload);
  for (;;) {
    const int64_t begin = PayloadBegin();
    const int64_t end = PayloadEnd();
    if (m_readIndex < begin) {
      m_bitOffset = 0;
      if (!AdvanceTo(begin)) return SetError(kErrorPayload);
      continue;
    }
    if (m_readIndex >= end) {
      if (!NextPacketOfStream(m_streamId)) return SetError(kErrorEndOfData);
      continue;
    }
    if (m_readIndex >= m_validBytes) {
      if (m_endFlag) return SetError(kErrorEndOfData);
      const uint64_t filePosition = m_filePosition;
      if (!Refill()) return SetError(kErrorRefill);
      // Refill reports success without reading when the read index is under 20, so lack of
      // progress has to end the loop here.
      if (m_filePosition == filePosition) return SetError(kErrorWindow);
      continue;
    }
    return 1;
  }
}

// The payload is entered anew for each piece, so a value may span packets. Sixteen bits from bit
// offset 6 are taken as 2, 8 and 6. On failure the value is not written, but pieces already taken
// stay consumed.
int DecodingBuffer::PayloadBits(uint32_t n, uint32_t* value) {
  uint32_t v = 0;
  while (n > 0) {
    if (!EnterPayload()) return 0;
    const uint32_t avail = 8 - m_bitOffset;
    const uint32_t take = n < avail ? n : avail;
    const uint32_t bits = (m_data[m_readIndex] >> (avail - take)) & ((1u << take) - 1);
    v = (v << take) | bits;
    n -= take;
    m_bitOffset += take;
    if (m_bitOffset == 8) {
      ++m_readIndex;
      m_bitOffset = 0;
    }
  }
  *value = v;
  return 1;
}

int DecodingBuffer::GetBits(uint8_t* out, uint32_t n) {
  if (n > 8) return SetError(kErrorSearchFailed);
  if (n == 0) {
    *out = 0;
    return 1;
  }
  if (PackBased()) {
    uint32_t v;
    if (!PayloadBits(n, &v)) return 0;
    *out = static_cast<uint8_t>(v);
    return 1;
  }
  if (!RawKind()) return SetError(kErrorKindNotReadable);
  // Three bits at offset 6 need two bytes, two bits need one; asking for more than needed would
  // fail on the last byte of the data.
  if (!EnsureRaw(m_bitOffset + n > 8 ? 2 : 1, false)) return 0;
  *out = ReadBitsRaw(n);
  return 1;
}

int DecodingBuffer::GetByte(uint8_t* out) {
  if (PackBased()) {
    uint32_t v;
    if (!PayloadBits(8, &v)) return 0;
    *out = static_cast<uint8_t>(v);
    return 1;
  }
  if (!RawKind()) return SetError(kErrorKindNotReadable);
  if (!EnsureRaw(m_bitOffset ? 2 : 1, true)) return 0;
  *out = ReadByteRaw();
  return 1;
}

int DecodingBuffer::GetWord(uint16_t* out) {
  if (PackBased()) {
    uint32_t v;
    if (!PayloadBits(16, &v)) return 0;
    *out = static_cast<uint16_t>(v);
    return 1;
  }
  if (!RawKind()) return SetError(kErrorKindNotReadable);
  if (!EnsureRaw(m_bitOffset ? 3 : 2, false)) return 0;
  *out = ReadWordRaw();
  return 1;
}

int DecodingBuffer::GetDWord(uint32_t* out) {
  if (PackBased()) return PayloadBits(32, out);
  if (!RawKind()) return SetError(kErrorKindNotReadable);
  // Off a byte boundary, 32 bits touch five bytes.
  if (!EnsureRaw(m_bitOffset ? 5 : 4, false)) return 0;
  *out = ReadDWordRaw();
  return 1;
}

// Skips by reading, so pack-based kinds follow payloads across packets. 45 bits go as 32, 8 and 5;
// a failure midway leaves the earlier pieces skipped.
int DecodingBuffer::SkipBits(uint32_t n) {
  uint32_t dw;
  uint16_t w;
  uint8_t b;
  for (; n >= 32; n -= 32)
    if (!GetDWord(&dw)) return 0;
  if (n >= 16) {
    if (!GetWord(&w)) return 0;
    n -= 16;
  }
  if (n >= 8) {
    if (!GetByte(&b)) return 0;
    n -= 8;
  }
  if (n > 0 && !GetBits(&b, n)) return 0;
  return 1;
}

int DecodingBuffer::SkipBytes(uint32_t n) {
  ByteAlign();
  // The sum is formed in 64 bits so that a large n cannot wrap to an index inside the window.
  const int64_t target = static_cast<int64_t>(m_readIndex) + n;
  if (target > static_cast<int64_t>(m_validBytes)) return AdvanceTo(target);
  m_readIndex = static_cast<uint32_t>(target);
  // Past three quarters of the valid bytes, for example beyond 768 of 1024, the window moves on
  // ahead of need.
  if (m_readIndex > m_validBytes / 4 * 3 && !m_endFlag) return Refill();
  return 1;
}

// For pack-based kinds the packet state is dropped, so payload reads fail until a packet header is
// parsed at the new place. Kinds that are neither pack-based nor raw return 0 without setting an
// error.
int DecodingBuffer::SeekToFilePosition(uint64_t position) {
  if (PackBased()) {
    m_filePosition = position;
    m_validBytes = 0;
    m_readIndex = 0;
    m_bitOffset = 0;
    ResetPacketState();
    m_packetPosition = position;
    return Fill(0);
  }
  if (RawKind()) return SeekTo(position, 0);
  return 0;
}
