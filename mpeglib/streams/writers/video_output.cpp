/*
 * Moves coded video bits from the process-wide bit writer to an output's file, and works out
 * values that go with the pictures. The process writer works inside memory owned by a CBitWriter,
 * so creating, growing or deleting that object must keep the shared registration in step.
 * EmitOutput ends a round: it flushes, counts the bytes, writes them and rewinds the area for the
 * next round. The remaining functions settle the VBV delay, append picture records to the index
 * and turn a GOP argument into a picture count.
 */
#include "mpeglib/streams/writers/video_output.h"

#include <algorithm>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "platform/win32/handles.h"
#include "mpeglib/access/video_syntax.h"

CBitWriter* OutputWriterOf(const VideoOutputBlock& output) {
  return static_cast<CBitWriter*>(LookupObjectHandle(output.byteArea, kHandleByteArea));
}

CBitWriter* CreateOutputWriter(uint32_t size) {
  auto* writer = new CBitWriter(size);
  if (!writer->IsValid() || size == 0) {
    delete writer;
    return nullptr;
  }
  // Forget an earlier registration first: the registration frees what it
  // replaces, and that area belongs to its own owner.
  ResetBitstreamBuffer();
  SetBitstreamBuffer(writer->GetData(), writer->Size());
  return writer;
}

void DeleteOutputWriter(CBitWriter* writer) {
  if (!writer) return;
  // Another area may be registered by now, so the process writer is detached only if it still
  // starts in this one; otherwise it would keep pointing into freed memory.
  if (ProcessBitWriter().Start() == writer->GetData()) {
    ResetBitstreamBuffer();
    ProcessBitWriter().Init(nullptr, 0);
  }
  delete writer;
}

void RestartOutputWriter(CBitWriter* writer) {
  if (writer) ProcessBitWriter().Init(writer->GetData(), writer->Size());
}

uint8_t* FlushOutputWriter(CBitWriter* writer) {
  if (!writer) return nullptr;
  writer->StorePendingBytes();
  ProcessBitWriter().Flush();
  return writer->GetData();
}

bool EnsureOutputWriterRoom(CBitWriter* writer, uint32_t n) {
  if (!writer) return false;
  if (n <= writer->Size()) return true;
  const bool registered = ProcessBitWriter().Start() == writer->GetData();
  // Resizing may move the storage, so the registration is dropped first and made again afterwards
  // with the current pointer and size, even when growth fails.
  if (registered) ResetBitstreamBuffer();
  const bool grown = writer->Resize(n) != 0;
  if (registered) SetBitstreamBuffer(writer->GetData(), writer->Size());
  return grown;
}

// The count comes from the process writer, not from the argument, so it is meaningful only while
// that writer's area is the registered one.
int32_t OutputWriterBytes(const CBitWriter* writer) {
  if (!writer) return -1;
  return int32_t(ProcessBitWriter().BitstreamBytes());
}

int WriteVideoOutputData(VideoOutputBlock* output, uint32_t n, const uint8_t* data) {
  BlockLock<StreamSourceDescriptor> d(output->descriptor);
  if (!d || d->file == 0) return FailWith(kErrorNoFile);
  uint32_t done = 0;
  while (done < n) {
    DWORD written = 0;
    // WriteFile may accept fewer bytes than asked, hence the loop. Zero bytes written counts as
    // failure, or the loop would never end; bytes already accepted are still added to the total.
    if (!WriteFile(d->file, data + done, n - done, &written, nullptr) || written == 0) {
      output->bytesWritten += done;
      return FailWith(kErrorFileWrite);
    }
    done += written;
  }
  output->bytesWritten += n;
  return 1;
}

int EmitOutput(VideoOutputBlock* output) {
  CBitWriter* writer = OutputWriterOf(*output);
  if (!writer) return FailWith(kErrorInvalid);
  // Bytes that overflowed or were gathered in a different area can't be written from this one, so
  // the round is dropped and the writer rewound.
  if (ProcessBitWriter().Overflowed() || ProcessBitWriter().Start() != writer->GetData()) {
    RestartOutputWriter(writer);
    return FailWith(kErrorFileRead);
  }
  uint8_t* area = FlushOutputWriter(writer);
  const int32_t n = OutputWriterBytes(writer);
  // An empty round succeeds without touching the file.
  const int ok = n <= 0 || WriteVideoOutputData(output, uint32_t(n), area);
  RestartOutputWriter(writer);
  return ok;
}

void DecideVbvRule(VideoOutputBlock* output, const VideoStreamBlock& source) {
  // The rule is settled once and then kept, so later calls can't change it midway through the
  // output.
  if (output->vbvRule != kVbvRuleUndecided) return;
  const bool unspecified = output->dvdMode != 0 ||
                           output->format.bitRateValue >= kVariableBitRate ||
                           output->format.bitRateValue == 0 || source.dvdCheck != 0;
  output->vbvRule = unspecified ? kVbvRuleUnspecified : kVbvRuleMeasured;
}

uint16_t OutputVbvDelay(const VideoOutputBlock& output, uint32_t vbvBufferSizeValue,
                        bool measured) {
  if (output.vbvRule == kVbvRuleUnspecified) return kVbvDelayUnspecified;
  const uint32_t rate = output.format.bitRateValue;
  if (!measured || rate == 0 || rate >= kVariableBitRate) return 0;
  // Dividing before multiplying by 8 makes the result a multiple of 8: size 112 at rate 20000
  // gives 1290, then 10320. The cap is applied before narrowing to 16 bits, which would otherwise
  // wrap.
  const uint64_t ticks = 8 * (uint64_t(vbvBufferSizeValue) * 230400 / rate);
  return uint16_t(std::min<uint64_t>(ticks, kVbvDelayLargest));
}

int SaveOutputPicture(VideoOutputBlock* output, uint32_t number, uint64_t position, uint32_t size,
                      uint32_t secondFieldOffset, uint32_t pictureType) {
  CStreamIndex* index = CStreamIndex::FromHandle(output->index);
  if (!index) return 0;
  PictIndexRecord r{};
  r.pictureNumber = number;
  r.size = size;
  r.secondFieldOffset = secondFieldOffset;
  r.pictureType = pictureType;
  SetRecordPosition(&r, {position, 0});
  // The latest anchor and the one before it, counted back from this record.
  const long at = long(index->GetCount());
  long latest = -1, older = -1;
  // Walks back until two non-B records are found. With I P B stored and another B arriving at 3,
  // latest is 1 and older is 0, giving backward distance 2 and forward distance 3.
  for (long i = at - 1; i >= 0 && older < 0; --i) {
    if (index->Pict(uint32_t(i))->pictureType == kPictureB) continue;
    (latest < 0 ? latest : older) = i;
  }
  if (pictureType == kPictureP && latest >= 0) r.forwardDistance = int16_t(at - latest);
  if (pictureType == kPictureB) {
    if (older >= 0) r.forwardDistance = int16_t(at - older);
    if (latest >= 0) r.backwardDistance = int16_t(at - latest);
  }
  return index->AppendRecord(&r) ? 1 : 0;
}

int32_t GopDistanceInPictures(int32_t argument, uint32_t frameRateCode) {
  constexpr int32_t kNoGopLimit = 0x7FFFFFFF;
  // Only the low 16 bits count, read as signed. Zero means no limit, and a negative value selects
  // half a second of pictures, rounded down: a rate of 25 gives 12.
  const int16_t g = int16_t(argument & 0xFFFF);
  if (g == 0) return kNoGopLimit;
  if (g < 0) return int32_t(video::StoredPictureRate(frameRateCode) * 0.5f);
  return g;
}
