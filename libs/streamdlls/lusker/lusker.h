// The reading buffer as a shared library: 34 functions under their plain
// names. A buffer handle is the address of a reading buffer made by
// CreateDecodingBuffer and destroyed by DeleteDecodingBuffer; 64-bit values
// pass as (high, low) halves, except GetNearestPTS, which takes every pair
// low half first. A null handle gives 0, except kErrorSearchFailed for the two code
// searches and kErrorNullBuffer for GetDecodingBufferError and GetNearestPTS.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

typedef void* LUSKER_BUFFER;

TESBA_EXPORT LUSKER_BUFFER CreateDecodingBuffer(HGLOBAL descriptor, int bufferSize);
TESBA_EXPORT void DeleteDecodingBuffer(LUSKER_BUFFER buffer);
TESBA_EXPORT int CreateDemuxBuffer(LUSKER_BUFFER buffer);
TESBA_EXPORT int ResetDemuxBuffer(LUSKER_BUFFER buffer);
TESBA_EXPORT int DeleteDemuxBuffer(LUSKER_BUFFER buffer);
TESBA_EXPORT uint8_t GetPTSDTSFlag(LUSKER_BUFFER buffer);
TESBA_EXPORT int GetPTS(LUSKER_BUFFER buffer, uint32_t* low, uint8_t* bit32);
TESBA_EXPORT int GetDTS(LUSKER_BUFFER buffer, uint32_t* low, uint8_t* bit32);
TESBA_EXPORT uint32_t GetNextStreamCode(LUSKER_BUFFER buffer);
TESBA_EXPORT uint32_t GetNextHeaderCode(LUSKER_BUFFER buffer, int selector, int remember);
TESBA_EXPORT int GiveStreamCodePos(LUSKER_BUFFER buffer, int* high, uint32_t* low,
                                   uint16_t* offset);
TESBA_EXPORT int GiveCurrentPacketPos(LUSKER_BUFFER buffer, int* high, uint32_t* low);
TESBA_EXPORT int Seek(LUSKER_BUFFER buffer, int high, uint32_t low, uint16_t offset);
TESBA_EXPORT int SeekForwardStreamBits(LUSKER_BUFFER buffer, int n);
TESBA_EXPORT int GetStreamBits(LUSKER_BUFFER buffer, uint8_t* out, int n);
TESBA_EXPORT int GetStreamByte(LUSKER_BUFFER buffer, uint8_t* out);
TESBA_EXPORT int GetStreamWord(LUSKER_BUFFER buffer, uint16_t* out);
TESBA_EXPORT int GetStreamDWord(LUSKER_BUFFER buffer, uint32_t* out);
// *count = -1 and result 0 when the count does not fit in 32 bits.
TESBA_EXPORT int NbByteBetween(LUSKER_BUFFER buffer, int high1, uint32_t low1, uint16_t offset1,
                               int high2, uint32_t low2, uint16_t offset2, int* count);
// The first packet of the stream, however many packets of other streams come first.
TESBA_EXPORT int SearchFirstPacket(LUSKER_BUFFER buffer, int streamId);
TESBA_EXPORT int GoToNextPTSPacket(LUSKER_BUFFER buffer);
TESBA_EXPORT int SearchLastPacket(LUSKER_BUFFER buffer, int streamId, int level);
TESBA_EXPORT int SearchFirstGOP(LUSKER_BUFFER buffer);
TESBA_EXPORT int SearchLastGOP(LUSKER_BUFFER buffer, uint32_t* count);
TESBA_EXPORT int GetNearestGOP(LUSKER_BUFFER buffer, uint32_t target, float rate,
                               uint32_t tolerance, uint32_t startFrame, int startHigh,
                               uint32_t startLow, uint32_t endFrame, int endHigh, uint32_t endLow);
TESBA_EXPORT int SearchPreviousGOP(LUSKER_BUFFER buffer, int high, uint32_t low);
TESBA_EXPORT int SavePos(LUSKER_BUFFER buffer);
TESBA_EXPORT int RestorePos(LUSKER_BUFFER buffer);
TESBA_EXPORT int GetStreamData(LUSKER_BUFFER buffer, int* high, uint32_t* low, uint16_t* offset,
                               int n, uint8_t* destination);
TESBA_EXPORT int ByteAligned(LUSKER_BUFFER buffer);
TESBA_EXPORT uint16_t GetDecodingBufferError(LUSKER_BUFFER buffer);
TESBA_EXPORT int GetNearestPTS(LUSKER_BUFFER buffer, uint32_t id, uint32_t targetLow,
                               uint32_t targetHigh, uint32_t dtsLow, uint32_t dtsHigh,
                               uint32_t ptsLow, uint32_t ptsHigh, uint32_t startLow,
                               uint32_t startHigh, uint32_t endPtsLow, uint32_t endPtsHigh,
                               uint32_t endLow, uint32_t endHigh, uint32_t level);
TESBA_EXPORT int SearchPreviousPTSDTSPacket(LUSKER_BUFFER buffer, int high, uint32_t low, int level,
                                            int streamId);
TESBA_EXPORT int SetFilePositionHigh(HANDLE file, int high, uint32_t low);
