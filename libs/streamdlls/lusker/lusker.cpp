// The exports of the reading-buffer library: the library's flat interface
// (reading_buffer_api) under the C names and int arguments of this
// library's interface. The only differences are written here: negative
// counts are refused with kErrorSearchFailed, a null handle gives GetNearestPTS kErrorNullBuffer,
// and SearchFirstPacket passes any number of packets of other streams.
#include "libs/streamdlls/lusker/lusker.h"

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"

namespace {

// The handle is an untyped pointer, so the cast is right only for a pointer that
// CreateDecodingBuffer returned. Null stays null. The cast also selects the library's overload
// taking DecodingBuffer*; passing h itself would make an export of the same name call itself.
DecodingBuffer* B(LUSKER_BUFFER h) { return static_cast<DecodingBuffer*>(h); }
// Keeps the bit pattern: -1 becomes 4294967295. That suits the high half of a position but not a
// count, so functions taking a count test the sign first.
uint32_t U(int v) { return static_cast<uint32_t>(v); }

// A negative count: refused with the buffer's error (0 for a null handle).
int RefuseNegative(LUSKER_BUFFER h) { return h ? B(h)->SetError(kErrorSearchFailed) : 0; }

}  // namespace

TESBA_EXPORT LUSKER_BUFFER CreateDecodingBuffer(HGLOBAL descriptor, int bufferSize) {
  // Tested before the conversion, which would turn a small negative size into a request for almost
  // 4 GB.
  if (bufferSize < 0) return nullptr;
  return ::CreateDecodingBuffer(descriptor, U(bufferSize));
}

// The caller's handle variable is not cleared, so it must not be used again after this call.
TESBA_EXPORT void DeleteDecodingBuffer(LUSKER_BUFFER h) { ::DeleteDecodingBuffer(B(h)); }
TESBA_EXPORT int CreateDemuxBuffer(LUSKER_BUFFER h) { return ::CreateDemuxBuffer(B(h)); }
TESBA_EXPORT int ResetDemuxBuffer(LUSKER_BUFFER h) { return ::ResetDemuxBuffer(B(h)); }
TESBA_EXPORT int DeleteDemuxBuffer(LUSKER_BUFFER h) { return ::DeleteDemuxBuffer(B(h)); }

// Calls the member directly instead of a flat function, so the null test has to stand here.
TESBA_EXPORT uint8_t GetPTSDTSFlag(LUSKER_BUFFER h) { return h ? B(h)->TimeStampFlag() : 0; }

TESBA_EXPORT int GetPTS(LUSKER_BUFFER h, uint32_t* low, uint8_t* bit32) {
  return ::GetPTS(B(h), low, bit32);
}

TESBA_EXPORT int GetDTS(LUSKER_BUFFER h, uint32_t* low, uint8_t* bit32) {
  return ::GetDTS(B(h), low, bit32);
}

TESBA_EXPORT uint32_t GetNextStreamCode(LUSKER_BUFFER h) { return ::GetNextStreamCode(B(h)); }

TESBA_EXPORT uint32_t GetNextHeaderCode(LUSKER_BUFFER h, int selector, int remember) {
  return ::GetNextHeaderCode(B(h), U(selector), U(remember));
}

TESBA_EXPORT int GiveStreamCodePos(LUSKER_BUFFER h, int* high, uint32_t* low, uint16_t* offset) {
  // int and uint32_t differ only in sign, so the language lets the library write the caller's int
  // through this pointer. The other position and count outputs rely on the same rule.
  return ::GiveStreamCodePos(B(h), reinterpret_cast<uint32_t*>(high), low, offset);
}

TESBA_EXPORT int GiveCurrentPacketPos(LUSKER_BUFFER h, int* high, uint32_t* low) {
  return ::GiveCurrentPacketPos(B(h), reinterpret_cast<uint32_t*>(high), low);
}

TESBA_EXPORT int Seek(LUSKER_BUFFER h, int high, uint32_t low, uint16_t offset) {
  // The halves stand for high * 2^32 + low: high 1 and low 3 mean byte 4294967299.
  return ::Seek(B(h), U(high), low, offset);
}

TESBA_EXPORT int SeekForwardStreamBits(LUSKER_BUFFER h, int n) {
  // The sign is tested while n is still an int; after U, -1 would ask to skip 4294967295 bits.
  // Zero is passed on to the library.
  return n < 0 ? RefuseNegative(h) : ::SeekForwardStreamBits(B(h), U(n));
}

TESBA_EXPORT int GetStreamBits(LUSKER_BUFFER h, uint8_t* out, int n) {
  // A refused call returns without touching out.
  return n < 0 ? RefuseNegative(h) : ::GetStreamBits(B(h), out, U(n));
}

TESBA_EXPORT int GetStreamByte(LUSKER_BUFFER h, uint8_t* out) { return ::GetStreamByte(B(h), out); }
TESBA_EXPORT int GetStreamWord(LUSKER_BUFFER h, uint16_t* out) {
  return ::GetStreamWord(B(h), out);
}
TESBA_EXPORT int GetStreamDWord(LUSKER_BUFFER h, uint32_t* out) {
  return ::GetStreamDWord(B(h), out);
}

TESBA_EXPORT int NbByteBetween(LUSKER_BUFFER h, int high1, uint32_t low1, uint16_t offset1,
                               int high2, uint32_t low2, uint16_t offset2, int* count) {
  // The count is written as unsigned and read back by the caller as int, so the -1 promised in the
  // header is the pattern 0xFFFFFFFF.
  return ::NbByteBetween(B(h), U(high1), low1, offset1, U(high2), low2, offset2,
                         reinterpret_cast<uint32_t*>(count));
}

TESBA_EXPORT int SearchFirstPacket(LUSKER_BUFFER h, int streamId) {
  return ::SearchFirstPacket(B(h), U(streamId), kNoPacketLimit);
}

TESBA_EXPORT int GoToNextPTSPacket(LUSKER_BUFFER h) { return ::GoToNextPTSPacket(B(h)); }

TESBA_EXPORT int SearchLastPacket(LUSKER_BUFFER h, int streamId, int level) {
  return ::SearchLastPacket(B(h), U(streamId), U(level));
}

TESBA_EXPORT int SearchFirstGOP(LUSKER_BUFFER h) { return ::SearchFirstGOP(B(h)); }

TESBA_EXPORT int SearchLastGOP(LUSKER_BUFFER h, uint32_t* count) {
  return ::SearchLastGOP(B(h), count);
}

TESBA_EXPORT int GetNearestGOP(LUSKER_BUFFER h, uint32_t target, float rate, uint32_t tolerance,
                               uint32_t startFrame, int startHigh, uint32_t startLow,
                               uint32_t endFrame, int endHigh, uint32_t endLow) {
  // Only the two high halves arrive signed and need converting; target, frame numbers and low
  // halves go through unchanged.
  return ::GetNearestGOP(B(h), target, rate, tolerance, startFrame, U(startHigh), startLow,
                         endFrame, U(endHigh), endLow);
}

TESBA_EXPORT int SearchPreviousGOP(LUSKER_BUFFER h, int high, uint32_t low) {
  return ::SearchPreviousGOP(B(h), U(high), low);
}

TESBA_EXPORT int SavePos(LUSKER_BUFFER h) { return ::SavePos(B(h)); }
TESBA_EXPORT int RestorePos(LUSKER_BUFFER h) { return ::RestorePos(B(h)); }

TESBA_EXPORT int GetStreamData(LUSKER_BUFFER h, int* high, uint32_t* low, uint16_t* offset, int n,
                               uint8_t* destination) {
  // Refused before the position pointers are handed on, so high, low and offset keep the caller's
  // values.
  if (n < 0) return RefuseNegative(h);
  return ::GetStreamData(B(h), reinterpret_cast<uint32_t*>(high), low, offset, U(n), destination);
}

TESBA_EXPORT int ByteAligned(LUSKER_BUFFER h) { return ::ByteAligned(B(h)); }

TESBA_EXPORT uint16_t GetDecodingBufferError(LUSKER_BUFFER h) {
  return ::GetDecodingBufferError(B(h));
}

TESBA_EXPORT int GetNearestPTS(LUSKER_BUFFER h, uint32_t id, uint32_t targetLow,
                               uint32_t targetHigh, uint32_t dtsLow, uint32_t dtsHigh,
                               uint32_t ptsLow, uint32_t ptsHigh, uint32_t startLow,
                               uint32_t startHigh, uint32_t endPtsLow, uint32_t endPtsHigh,
                               uint32_t endLow, uint32_t endHigh, uint32_t level) {
  // This error comes back as the ordinary int result, so here a null handle gives a non-zero
  // value, unlike in most of the exports.
  if (!h) return kErrorNullBuffer;
  // The order is low half before high, the reverse of the other exports. All these parameters are
  // uint32_t, so a swapped pair would compile unnoticed.
  return ::GetNearestPTS(B(h), id, targetLow, targetHigh, dtsLow, dtsHigh, ptsLow, ptsHigh,
                         startLow, startHigh, endPtsLow, endPtsHigh, endLow, endHigh, level);
}

TESBA_EXPORT int SearchPreviousPTSDTSPacket(LUSKER_BUFFER h, int high, uint32_t low, int level,
                                            int streamId) {
  // level comes before streamId here but after it in SearchLastPacket. Both are ints, so the
  // compiler cannot catch a mix-up.
  return ::SearchPreviousPTSDTSPacket(B(h), U(high), low, U(level), U(streamId));
}

TESBA_EXPORT int SetFilePositionHigh(HANDLE file, int high, uint32_t low) {
  // Works on a file handle, so there is no buffer to hold an error. U(high) is also what picks the
  // library's overload; with a plain int this function would match and call itself.
  return ::SetFilePositionHigh(file, U(high), low);
}
