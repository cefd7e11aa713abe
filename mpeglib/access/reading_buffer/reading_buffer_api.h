// Flat function interface of the reading buffer. A handle is a DecodingBuffer
// made by CreateDecodingBuffer and destroyed by DeleteDecodingBuffer. With a
// null handle every function returns at once: 0, except kErrorSearchFailed for the two
// code searches and kErrorNullBuffer for GetDecodingBufferError. 64-bit values pass as two
// u32 halves, high half first (GetNearestPTS: every pair low half first).
// Failures leave their code in the buffer (GetDecodingBufferError).
#pragma once

#include <cstdint>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "platform/win32/win32.h"

// NULL when the object cannot be made or its first fill failed.
DecodingBuffer* CreateDecodingBuffer(HGLOBAL descriptor, uint32_t size);
void DeleteDecodingBuffer(DecodingBuffer* buffer);
int CreateDemuxBuffer(DecodingBuffer* buffer);
int ResetDemuxBuffer(DecodingBuffer* buffer);
int DeleteDemuxBuffer(DecodingBuffer* buffer);
int GetPTS(DecodingBuffer* buffer, uint32_t* low, uint8_t* bit32);
int GetDTS(DecodingBuffer* buffer, uint32_t* low, uint8_t* bit32);
uint32_t GetNextStreamCode(DecodingBuffer* buffer);
uint32_t GetNextHeaderCode(DecodingBuffer* buffer, uint32_t selector, uint32_t remember);
int GiveStreamCodePos(DecodingBuffer* buffer, uint32_t* high, uint32_t* low, uint16_t* offset);
int GiveCurrentPacketPos(DecodingBuffer* buffer, uint32_t* high, uint32_t* low);
int Seek(DecodingBuffer* buffer, uint32_t high, uint32_t low, uint16_t offset);
int SeekForwardStreamBits(DecodingBuffer* buffer, uint32_t n);
int GetStreamBits(DecodingBuffer* buffer, uint8_t* out, uint32_t n);
int GetStreamByte(DecodingBuffer* buffer, uint8_t* out);
int GetStreamWord(DecodingBuffer* buffer, uint16_t* out);
int GetStreamDWord(DecodingBuffer* buffer, uint32_t* out);
// Count as its low 32 bits; 0xFFFFFFFF and result 0 when it is 2^32 or more.
int NbByteBetween(DecodingBuffer* buffer, uint32_t fromHigh, uint32_t fromLow, uint16_t fromOffset,
                  uint32_t toHigh, uint32_t toLow, uint16_t toOffset, uint32_t* count);
int NbByteBetweenNoRestore(DecodingBuffer* buffer, uint32_t fromHigh, uint32_t fromLow,
                           uint16_t fromOffset, uint32_t toHigh, uint32_t toLow, uint16_t toOffset,
                           uint32_t* count);
int SearchFirstPacket(DecodingBuffer* buffer, uint32_t id, uint32_t maxOthers);
int GoToNextPTSPacket(DecodingBuffer* buffer);
int SearchLastPacket(DecodingBuffer* buffer, uint32_t id, uint32_t level);
int SearchFirstGOP(DecodingBuffer* buffer);
int SearchLastGOP(DecodingBuffer* buffer, uint32_t* count);
int GetNearestGOP(DecodingBuffer* buffer, uint32_t target, float rate, uint32_t tolerance,
                  uint32_t startFrame, uint32_t startHigh, uint32_t startLow, uint32_t endFrame,
                  uint32_t endHigh, uint32_t endLow);
int SearchPreviousGOP(DecodingBuffer* buffer, uint32_t high, uint32_t low);
int SavePos(DecodingBuffer* buffer);
int RestorePos(DecodingBuffer* buffer);
// Copies count payload bytes from the position; on success the three values
// receive the position behind the copied bytes.
int GetStreamData(DecodingBuffer* buffer, uint32_t* high, uint32_t* low, uint16_t* offset,
                  uint32_t count, uint8_t* destination);
int ByteAligned(DecodingBuffer* buffer);
uint16_t GetDecodingBufferError(DecodingBuffer* buffer);
int GetNearestPTS(DecodingBuffer* buffer, uint32_t id, uint32_t targetLow, uint32_t targetHigh,
                  uint32_t dtsLow, uint32_t dtsHigh, uint32_t ptsLow, uint32_t ptsHigh,
                  uint32_t startLow, uint32_t startHigh, uint32_t endPtsLow, uint32_t endPtsHigh,
                  uint32_t endLow, uint32_t endHigh, uint32_t level);
int SearchPreviousPTSDTSPacket(DecodingBuffer* buffer, uint32_t high, uint32_t low, uint32_t level,
                               uint32_t id);
// Sets a file's pointer to a 64-bit position from its start.
int SetFilePositionHigh(HANDLE file, uint32_t high, uint32_t low);
