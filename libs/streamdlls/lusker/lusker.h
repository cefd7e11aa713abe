// The reading buffer as a shared library: 34 functions under their plain
// names. A buffer handle is the address of a reading buffer made by
// CreateDecodingBuffer and destroyed by DeleteDecodingBuffer; 64-bit values
// pass as (high, low) halves, except GetNearestPTS, which takes every pair
// low half first. A null handle gives 0, except 0x7FFE for the two code
// searches and 516 for GetDecodingBufferError and GetNearestPTS.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

typedef void* LUSKER_BUFFER;

#define LUSKER_API extern "C" __attribute__((visibility("default")))

LUSKER_API LUSKER_BUFFER CreateDecodingBuffer(HGLOBAL descriptor, int bufferSize);
LUSKER_API void DeleteDecodingBuffer(LUSKER_BUFFER buffer);
LUSKER_API int CreateDemuxBuffer(LUSKER_BUFFER buffer);
LUSKER_API int ResetDemuxBuffer(LUSKER_BUFFER buffer);
LUSKER_API int DeleteDemuxBuffer(LUSKER_BUFFER buffer);
LUSKER_API uint8_t GetPTSDTSFlag(LUSKER_BUFFER buffer);
LUSKER_API int GetPTS(LUSKER_BUFFER buffer, uint32_t* low, uint8_t* bit32);
LUSKER_API int GetDTS(LUSKER_BUFFER buffer, uint32_t* low, uint8_t* bit32);
LUSKER_API uint32_t GetNextStreamCode(LUSKER_BUFFER buffer);
LUSKER_API uint32_t GetNextHeaderCode(LUSKER_BUFFER buffer, int selector, int remember);
LUSKER_API int GiveStreamCodePos(LUSKER_BUFFER buffer, int* high, uint32_t* low, uint16_t* offset);
LUSKER_API int GiveCurrentPacketPos(LUSKER_BUFFER buffer, int* high, uint32_t* low);
LUSKER_API int Seek(LUSKER_BUFFER buffer, int high, uint32_t low, uint16_t offset);
LUSKER_API int SeekForwardStreamBits(LUSKER_BUFFER buffer, int n);
LUSKER_API int GetStreamBits(LUSKER_BUFFER buffer, uint8_t* out, int n);
LUSKER_API int GetStreamByte(LUSKER_BUFFER buffer, uint8_t* out);
LUSKER_API int GetStreamWord(LUSKER_BUFFER buffer, uint16_t* out);
LUSKER_API int GetStreamDWord(LUSKER_BUFFER buffer, uint32_t* out);
// *count = -1 and result 0 when the count does not fit in 32 bits.
LUSKER_API int NbByteBetween(LUSKER_BUFFER buffer, int high1, uint32_t low1, uint16_t offset1,
                             int high2, uint32_t low2, uint16_t offset2, int* count);
// The first packet of the stream, however many packets of other streams come first.
LUSKER_API int SearchFirstPacket(LUSKER_BUFFER buffer, int streamId);
LUSKER_API int GoToNextPTSPacket(LUSKER_BUFFER buffer);
LUSKER_API int SearchLastPacket(LUSKER_BUFFER buffer, int streamId, int level);
LUSKER_API int SearchFirstGOP(LUSKER_BUFFER buffer);
LUSKER_API int SearchLastGOP(LUSKER_BUFFER buffer, uint32_t* count);
LUSKER_API int GetNearestGOP(LUSKER_BUFFER buffer, uint32_t target, float rate, uint32_t tolerance,
                             uint32_t startFrame, int startHigh, uint32_t startLow,
                             uint32_t endFrame, int endHigh, uint32_t endLow);
LUSKER_API int SearchPreviousGOP(LUSKER_BUFFER buffer, int high, uint32_t low);
LUSKER_API int SavePos(LUSKER_BUFFER buffer);
LUSKER_API int RestorePos(LUSKER_BUFFER buffer);
LUSKER_API int GetStreamData(LUSKER_BUFFER buffer, int* high, uint32_t* low, uint16_t* offset,
                             int n, uint8_t* destination);
LUSKER_API int ByteAligned(LUSKER_BUFFER buffer);
LUSKER_API uint16_t GetDecodingBufferError(LUSKER_BUFFER buffer);
LUSKER_API int GetNearestPTS(LUSKER_BUFFER buffer, uint32_t id, uint32_t targetLow,
                             uint32_t targetHigh, uint32_t dtsLow, uint32_t dtsHigh,
                             uint32_t ptsLow, uint32_t ptsHigh, uint32_t startLow,
                             uint32_t startHigh, uint32_t endPtsLow, uint32_t endPtsHigh,
                             uint32_t endLow, uint32_t endHigh, uint32_t level);
LUSKER_API int SearchPreviousPTSDTSPacket(LUSKER_BUFFER buffer, int high, uint32_t low, int level,
                                          int streamId);
LUSKER_API int SetFilePositionHigh(HANDLE file, int high, uint32_t low);
