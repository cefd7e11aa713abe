// The flat function interface over DecodingBuffer objects.
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"

namespace {

// Each call checks the handle, joins 32-bit halves into 64-bit positions or time stamps, narrows
// wide arguments to the types the DecodingBuffer methods take, and forwards to one of them.
// Results that are positions go back through Split. Apart from the buffer object itself nothing is
// kept here: read position, remembered code position, saved position and error code are all state
// of the buffer, so the order of calls on one handle matters.
uint64_t Join(uint32_t high, uint32_t low) { return (uint64_t(high) << 32) | low; }

// The inverse of Join: 0x100000005 gives high 1 and low 5.
void Split(uint64_t value, uint32_t* high, uint32_t* low) {
  *high = static_cast<uint32_t>(value >> 32);
  *low = static_cast<uint32_t>(value);
}

// Shared body of the two NbByteBetween forms, which differ only in whether the read position is
// put back afterwards. A null handle returns before count is written.
int CountBetween(DecodingBuffer* b, uint32_t fromHigh, uint32_t fromLow, uint16_t fromOffset,
                 uint32_t toHigh, uint32_t toLow, uint16_t toOffset, uint32_t* count,
                 bool restore) {
  if (!b) return 0;
  int64_t n = 0;
  const int ok = b->CountPayloadBytes({Join(fromHigh, fromLow), fromOffset},
                                      {Join(toHigh, toLow), toOffset}, &n, restore);
  // Only the upper side is checked. A negative count, from an end that lies before the start,
  // wraps when narrowed: -60 is stored as 0xFFFFFFC4 and the result stays that of the count.
  if (n >= (int64_t(1) << 32)) {
    *count = 0xFFFFFFFFu;
    return 0;
  }
  *count = static_cast<uint32_t>(n);
  return ok;
}

}  // namespace

DecodingBuffer* CreateDecodingBuffer(HGLOBAL descriptor, uint32_t size) {
  // release() passes ownership to the caller, who must end it with DeleteDecodingBuffer; a null
  // result of Open passes through as null.
  return DecodingBuffer::Open(descriptor, size).release();
}

void DeleteDecodingBuffer(DecodingBuffer* buffer) { delete buffer; }

// On a buffer that already has a demultiplexing window this empties the window instead of making
// another.
int CreateDemuxBuffer(DecodingBuffer* b) { return b ? b->AttachDemuxBuffer() : 0; }
int ResetDemuxBuffer(DecodingBuffer* b) { return b ? b->ResetDemuxBuffer() : 0; }
int DeleteDemuxBuffer(DecodingBuffer* b) { return b ? b->DeleteDemuxBuffer() : 0; }

int GetPTS(DecodingBuffer* b, uint32_t* low, uint8_t* bit32) {
  return b ? b->GetPTS(low, bit32) : 0;
}

int GetDTS(DecodingBuffer* b, uint32_t* low, uint8_t* bit32) {
  return b ? b->GetDTS(low, bit32) : 0;
}

uint32_t GetNextStreamCode(DecodingBuffer* b) {
  // 0 cannot stand for failure here, since it is the code of a picture start.
  return b ? b->NextStreamCode() : kCodeSearchFailed;
}

uint32_t GetNextHeaderCode(DecodingBuffer* b, uint32_t selector, uint32_t remember) {
  return b ? b->FindHeaderCode(selector, remember != 0) : kCodeSearchFailed;
}

int GiveStreamCodePos(DecodingBuffer* b, uint32_t* high, uint32_t* low, uint16_t* offset) {
  if (!b) return 0;
  // The remembered position is also where GetStreamData picks up its end position, so ask for a
  // code's position before copying data.
  const StreamCodePosition p = b->RememberedCodePosition();
  Split(p.position, high, low);
  *offset = p.offset;
  return 1;
}

int GiveCurrentPacketPos(DecodingBuffer* b, uint32_t* high, uint32_t* low) {
  if (!b) return 0;
  Split(b->CurrentPacketPosition(), high, low);
  return 1;
}

int Seek(DecodingBuffer* b, uint32_t high, uint32_t low, uint16_t offset) {
  return b ? b->SeekTo(Join(high, low), offset) : 0;
}

int SeekForwardStreamBits(DecodingBuffer* b, uint32_t n) { return b ? b->SkipBits(n) : 0; }

int GetStreamBits(DecodingBuffer* b, uint8_t* out, uint32_t n) {
  return b ? b->GetBits(out, n) : 0;
}

int GetStreamByte(DecodingBuffer* b, uint8_t* out) { return b ? b->GetByte(out) : 0; }
int GetStreamWord(DecodingBuffer* b, uint16_t* out) { return b ? b->GetWord(out) : 0; }
int GetStreamDWord(DecodingBuffer* b, uint32_t* out) { return b ? b->GetDWord(out) : 0; }

int NbByteBetween(DecodingBuffer* b, uint32_t fromHigh, uint32_t fromLow, uint16_t fromOffset,
                  uint32_t toHigh, uint32_t toLow, uint16_t toOffset, uint32_t* count) {
  return CountBetween(b, fromHigh, fromLow, fromOffset, toHigh, toLow, toOffset, count, true);
}

int NbByteBetweenNoRestore(DecodingBuffer* b, uint32_t fromHigh, uint32_t fromLow,
                           uint16_t fromOffset, uint32_t toHigh, uint32_t toLow, uint16_t toOffset,
                           uint32_t* count) {
  return CountBetween(b, fromHigh, fromLow, fromOffset, toHigh, toLow, toOffset, count, false);
}

int SearchFirstPacket(DecodingBuffer* b, uint32_t id, uint32_t maxOthers) {
  // Counts of other packets are 16-bit, but for "no limit".
  const uint32_t limit = maxOthers == kNoPacketLimit ? kNoPacketLimit : (maxOthers & 0xFFFF);
  return b ? b->FindFirstPacket(static_cast<uint16_t>(id), limit) : 0;
}

int GoToNextPTSPacket(DecodingBuffer* b) { return b ? b->GoToNextPTSPacket() : 0; }

int SearchLastPacket(DecodingBuffer* b, uint32_t id, uint32_t level) {
  // Only the low 8 bits of level and the low 16 of id count.
  return b ? b->SearchLastPacketOfStream(static_cast<uint16_t>(id), static_cast<uint8_t>(level))
           : 0;
}

int SearchFirstGOP(DecodingBuffer* b) { return b ? b->SearchFirstGOP() : 0; }

int SearchLastGOP(DecodingBuffer* b, uint32_t* count) { return b ? b->SearchLastGOP(count) : 0; }

int GetNearestGOP(DecodingBuffer* b, uint32_t target, float rate, uint32_t tolerance,
                  uint32_t startFrame, uint32_t startHigh, uint32_t startLow, uint32_t endFrame,
                  uint32_t endHigh, uint32_t endLow) {
  return b ? b->GetNearestGOPPosition(target, rate, tolerance, startFrame,
                                      Join(startHigh, startLow), endFrame, Join(endHigh, endLow))
           : 0;
}

int SearchPreviousGOP(DecodingBuffer* b, uint32_t high, uint32_t low) {
  return b ? b->SearchPreviousGOP(Join(high, low)) : 0;
}

int SavePos(DecodingBuffer* b) { return b ? b->SavePos() : 0; }
int RestorePos(DecodingBuffer* b) { return b ? b->RestorePos() : 0; }

int GetStreamData(DecodingBuffer* b, uint32_t* high, uint32_t* low, uint16_t* offset,
                  uint32_t count, uint8_t* destination) {
  if (!b) return 0;
  // A failed copy returns before the caller's position is touched. After a successful one the
  // three values can be passed in again to continue the copy.
  if (!b->CopyStreamData({Join(*high, *low), *offset}, count, destination)) return 0;
  const StreamCodePosition p = b->RememberedCodePosition();
  Split(p.position, high, low);
  *offset = p.offset;
  return 1;
}

int ByteAligned(DecodingBuffer* b) {
  if (!b) return 0;
  // Moves the read position to a byte border; despite the name it does not report whether it was
  // on one.
  b->ByteAlign();
  return 1;
}

uint16_t GetDecodingBufferError(DecodingBuffer* b) {
  return b ? b->GetError() : uint16_t{kErrorNullBuffer};
}

int GetNearestPTS(DecodingBuffer* b, uint32_t id, uint32_t targetLow, uint32_t targetHigh,
                  uint32_t dtsLow, uint32_t dtsHigh, uint32_t ptsLow, uint32_t ptsHigh,
                  uint32_t startLow, uint32_t startHigh, uint32_t endPtsLow, uint32_t endPtsHigh,
                  uint32_t endLow, uint32_t endHigh, uint32_t level) {
  if (!b) return 0;
  // The pairs arrive low half first, so each is turned round for Join. Swapped halves would make a
  // target of 500000 into 500000 times 2^32.
  return b->GetNearestPTSPosition(static_cast<uint16_t>(id), Join(targetHigh, targetLow),
                                  Join(dtsHigh, dtsLow), Join(ptsHigh, ptsLow),
                                  Join(startHigh, startLow), Join(endPtsHigh, endPtsLow),
                                  Join(endHigh, endLow), static_cast<uint8_t>(level));
}

int SearchPreviousPTSDTSPacket(DecodingBuffer* b, uint32_t high, uint32_t low, uint32_t level,
                               uint32_t id) {
  return b ? b->SearchPreviousTimeStampPacket(Join(high, low), static_cast<uint8_t>(level),
                                              static_cast<uint16_t>(id))
           : 0;
}

int SetFilePositionHigh(HANDLE file, uint32_t high, uint32_t low) {
  // Works on a plain file handle without a buffer, so the result is the only sign of failure.
  return DecodingBuffer::SetFilePointer64(file, Join(high, low)) ? 1 : 0;
}
