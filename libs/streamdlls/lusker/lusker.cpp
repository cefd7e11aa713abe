// The exports of the reading-buffer library over the library's DecodingBuffer.
#include "libs/streamdlls/lusker/lusker.h"

#include <new>

#include "mpeglib/access/decoding_buffer.h"

namespace {

DecodingBuffer* B(LUSKER_BUFFER h) { return static_cast<DecodingBuffer*>(h); }

uint64_t Join(int high, uint32_t low) { return (uint64_t(uint32_t(high)) << 32) | low; }
uint64_t JoinU(uint32_t high, uint32_t low) { return (uint64_t(high) << 32) | low; }

void Split(uint64_t v, int* high, uint32_t* low) {
  *high = static_cast<int>(static_cast<uint32_t>(v >> 32));
  *low = static_cast<uint32_t>(v);
}

}  // namespace

LUSKER_API LUSKER_BUFFER CreateDecodingBuffer(HGLOBAL descriptor, int bufferSize) {
  if (bufferSize < 0) return nullptr;
  auto* b = new (std::nothrow) DecodingBuffer(descriptor, static_cast<uint32_t>(bufferSize));
  if (b && !b->IsFilled()) {
    delete b;
    return nullptr;
  }
  return b;
}

LUSKER_API void DeleteDecodingBuffer(LUSKER_BUFFER h) { delete B(h); }

LUSKER_API int CreateDemuxBuffer(LUSKER_BUFFER h) { return h ? B(h)->AttachDemuxBuffer() : 0; }
LUSKER_API int ResetDemuxBuffer(LUSKER_BUFFER h) { return h ? B(h)->ResetDemuxBuffer() : 0; }
LUSKER_API int DeleteDemuxBuffer(LUSKER_BUFFER h) { return h ? B(h)->DeleteDemuxBuffer() : 0; }

LUSKER_API uint8_t GetPTSDTSFlag(LUSKER_BUFFER h) { return h ? B(h)->TimeStampFlag() : 0; }

LUSKER_API int GetPTS(LUSKER_BUFFER h, uint32_t* low, uint8_t* bit32) {
  return h ? B(h)->GetPTS(low, bit32) : 0;
}

LUSKER_API int GetDTS(LUSKER_BUFFER h, uint32_t* low, uint8_t* bit32) {
  return h ? B(h)->GetDTS(low, bit32) : 0;
}

LUSKER_API uint32_t GetNextStreamCode(LUSKER_BUFFER h) {
  return h ? B(h)->NextStreamCode() : kCodeSearchFailed;
}

LUSKER_API uint32_t GetNextHeaderCode(LUSKER_BUFFER h, int selector, int remember) {
  return h ? B(h)->FindHeaderCode(static_cast<uint32_t>(selector), remember != 0)
           : kCodeSearchFailed;
}

LUSKER_API int GiveStreamCodePos(LUSKER_BUFFER h, int* high, uint32_t* low, uint16_t* offset) {
  if (!h) return 0;
  const StreamCodePosition p = B(h)->RememberedCodePosition();
  Split(p.position, high, low);
  *offset = p.offset;
  return 1;
}

LUSKER_API int GiveCurrentPacketPos(LUSKER_BUFFER h, int* high, uint32_t* low) {
  if (!h) return 0;
  Split(B(h)->CurrentPacketPosition(), high, low);
  return 1;
}

LUSKER_API int Seek(LUSKER_BUFFER h, int high, uint32_t low, uint16_t offset) {
  return h ? B(h)->SeekTo(Join(high, low), offset) : 0;
}

LUSKER_API int SeekForwardStreamBits(LUSKER_BUFFER h, int n) {
  if (!h) return 0;
  if (n < 0) return B(h)->SetError(kErrorSearchFailed);
  return B(h)->SkipBits(static_cast<uint32_t>(n));
}

LUSKER_API int GetStreamBits(LUSKER_BUFFER h, uint8_t* out, int n) {
  if (!h) return 0;
  if (n < 0) return B(h)->SetError(kErrorSearchFailed);
  return B(h)->GetBits(out, static_cast<uint32_t>(n));
}

LUSKER_API int GetStreamByte(LUSKER_BUFFER h, uint8_t* out) { return h ? B(h)->GetByte(out) : 0; }
LUSKER_API int GetStreamWord(LUSKER_BUFFER h, uint16_t* out) { return h ? B(h)->GetWord(out) : 0; }
LUSKER_API int GetStreamDWord(LUSKER_BUFFER h, uint32_t* out) {
  return h ? B(h)->GetDWord(out) : 0;
}

LUSKER_API int NbByteBetween(LUSKER_BUFFER h, int high1, uint32_t low1, uint16_t offset1, int high2,
                             uint32_t low2, uint16_t offset2, int* count) {
  if (!h) return 0;
  int64_t n = 0;
  const int ok =
      B(h)->CountPayloadBytes({Join(high1, low1), offset1}, {Join(high2, low2), offset2}, &n, true);
  if (n >= (int64_t(1) << 32)) {
    *count = -1;
    return 0;
  }
  *count = static_cast<int>(static_cast<uint32_t>(n));
  return ok;
}

LUSKER_API int SearchFirstPacket(LUSKER_BUFFER h, int streamId) {
  return h ? B(h)->FindFirstPacket(static_cast<uint16_t>(streamId), kNoPacketLimit) : 0;
}

LUSKER_API int GoToNextPTSPacket(LUSKER_BUFFER h) { return h ? B(h)->GoToNextPTSPacket() : 0; }

LUSKER_API int SearchLastPacket(LUSKER_BUFFER h, int streamId, int level) {
  return h ? B(h)->SearchLastPacketOfStream(static_cast<uint16_t>(streamId),
                                            static_cast<uint8_t>(level))
           : 0;
}

LUSKER_API int SearchFirstGOP(LUSKER_BUFFER h) { return h ? B(h)->SearchFirstGOP() : 0; }

LUSKER_API int SearchLastGOP(LUSKER_BUFFER h, uint32_t* count) {
  return h ? B(h)->SearchLastGOP(count) : 0;
}

LUSKER_API int GetNearestGOP(LUSKER_BUFFER h, uint32_t target, float rate, uint32_t tolerance,
                             uint32_t startFrame, int startHigh, uint32_t startLow,
                             uint32_t endFrame, int endHigh, uint32_t endLow) {
  return h ? B(h)->GetNearestGOPPosition(target, rate, tolerance, startFrame,
                                         Join(startHigh, startLow), endFrame, Join(endHigh, endLow))
           : 0;
}

LUSKER_API int SearchPreviousGOP(LUSKER_BUFFER h, int high, uint32_t low) {
  return h ? B(h)->SearchPreviousGOP(Join(high, low)) : 0;
}

LUSKER_API int SavePos(LUSKER_BUFFER h) { return h ? B(h)->SavePos() : 0; }
LUSKER_API int RestorePos(LUSKER_BUFFER h) { return h ? B(h)->RestorePos() : 0; }

LUSKER_API int GetStreamData(LUSKER_BUFFER h, int* high, uint32_t* low, uint16_t* offset, int n,
                             uint8_t* destination) {
  if (!h) return 0;
  if (n < 0) return B(h)->SetError(kErrorSearchFailed);
  if (!B(h)->CopyStreamData({Join(*high, *low), *offset}, static_cast<uint32_t>(n), destination))
    return 0;
  const StreamCodePosition p = B(h)->RememberedCodePosition();
  Split(p.position, high, low);
  *offset = p.offset;
  return 1;
}

LUSKER_API int ByteAligned(LUSKER_BUFFER h) {
  if (!h) return 0;
  B(h)->ByteAlign();
  return 1;
}

LUSKER_API uint16_t GetDecodingBufferError(LUSKER_BUFFER h) {
  return h ? B(h)->GetError() : uint16_t{kErrorNullBuffer};
}

LUSKER_API int GetNearestPTS(LUSKER_BUFFER h, uint32_t id, uint32_t targetLow, uint32_t targetHigh,
                             uint32_t dtsLow, uint32_t dtsHigh, uint32_t ptsLow, uint32_t ptsHigh,
                             uint32_t startLow, uint32_t startHigh, uint32_t endPtsLow,
                             uint32_t endPtsHigh, uint32_t endLow, uint32_t endHigh,
                             uint32_t level) {
  if (!h) return kErrorNullBuffer;
  return B(h)->GetNearestPTSPosition(static_cast<uint16_t>(id), JoinU(targetHigh, targetLow),
                                     JoinU(dtsHigh, dtsLow), JoinU(ptsHigh, ptsLow),
                                     JoinU(startHigh, startLow), JoinU(endPtsHigh, endPtsLow),
                                     JoinU(endHigh, endLow), static_cast<uint8_t>(level));
}

LUSKER_API int SearchPreviousPTSDTSPacket(LUSKER_BUFFER h, int high, uint32_t low, int level,
                                          int streamId) {
  return h ? B(h)->SearchPreviousTimeStampPacket(Join(high, low), static_cast<uint8_t>(level),
                                                 static_cast<uint16_t>(streamId))
           : 0;
}

LUSKER_API int SetFilePositionHigh(HANDLE file, int high, uint32_t low) {
  return DecodingBuffer::SetFilePointer64(file, Join(high, low)) ? 1 : 0;
}
