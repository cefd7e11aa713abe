// The video output block's helpers: the vbv_delay rule of an output, the
// reference distances of the records it saves, and the emit of coded bytes
// to the file (also onto a full device).
#include <gtest/gtest.h>

#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/streams/writers/output_file.h"
#include "mpeglib/streams/writers/video_output.h"
#include "platform/win32/handles.h"
#include "tests/support/stream_test_support.h"

namespace {

using indextest::Source;
using stream_test::ReadAll;

// A bare output block over an output file, with a byte area and an index.
struct BareOutput {
  HGLOBAL file = 0;
  HGLOBAL block = 0;
  VideoOutputBlock* b = nullptr;
  CBitWriter* writer = nullptr;

  BareOutput(const std::string& path, HGLOBAL templateDescriptor) {
    file = CreateOutputFile(path.c_str(), templateDescriptor);
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoOutputBlock));
    b = static_cast<VideoOutputBlock*>(GlobalLock(block));
    b->descriptor = file;
    writer = CreateOutputWriter(4096);
    b->byteArea = RegisterObjectHandle(writer, kHandleByteArea);
    b->index = CreateIndex(block, kIndexVideo, 0, IndexDirectory(), 64);
  }
  ~BareOutput() {
    DeleteIndex(b->index);
    ReleaseObjectHandle(b->byteArea);
    DeleteOutputWriter(writer);
    GlobalUnlock(block);
    GlobalFree(block);
    if (file) CloseOutputFile(file);
  }
};

TEST(VideoOutput, VbvDelayRule) {
  struct Case {
    uint32_t dvdMode, bitRate, sourceDvdCheck, vbvSize;
    bool measured;
    uint16_t expected;
  };
  const Case cases[] = {
      {0, 15000, 0, 112, true, 8 * (112 * 230400 / 15000)},  // 13760 ticks
      {0, 15000, 0, 112, false, 0},                          // not a first I picture
      {0, 1, 0, 1023, true, kVbvDelayLargest},               // never reads as "unspecified"
      {1, 15000, 0, 112, true, kVbvDelayUnspecified},        // DVD mode
      {0, kVariableBitRate, 0, 112, false, kVbvDelayUnspecified},
      {0, 15000, 1, 112, true, kVbvDelayUnspecified},  // the source's DVD check
  };
  for (const Case& c : cases) {
    VideoOutputBlock out{};
    out.dvdMode = c.dvdMode;
    out.format.bitRateValue = c.bitRate;
    VideoStreamBlock source{};
    source.dvdCheck = c.sourceDvdCheck;
    DecideVbvRule(&out, source);
    EXPECT_EQ(OutputVbvDelay(out, c.vbvSize, c.measured), c.expected)
        << c.dvdMode << " " << c.bitRate << " " << c.sourceDvdCheck;
    // Decided once: a later source does not change the output's rule.
    source.dvdCheck = 1 - c.sourceDvdCheck;
    DecideVbvRule(&out, source);
    EXPECT_EQ(OutputVbvDelay(out, c.vbvSize, c.measured), c.expected);
  }
}

// Records in coding order I P B B P B B I B: P points back to the previous
// anchor, B to the anchor before the latest (forward) and the latest.
TEST(VideoOutput, SavedRecordsCountReferenceDistances) {
  ScratchFolder dir;
  Source s("m2v_progressive.m2v");
  BareOutput o(dir / "out.m2v", s.get());
  ASSERT_NE(o.b->index, 0u);
  const uint32_t types[] = {kPictureI, kPictureP, kPictureB, kPictureB, kPictureP,
                            kPictureB, kPictureB, kPictureI, kPictureB};
  const int16_t forward[] = {0, 1, 2, 3, 3, 4, 5, 0, 4};
  const int16_t backward[] = {0, 0, 1, 2, 0, 1, 2, 0, 1};
  for (uint32_t i = 0; i < 9; ++i)
    ASSERT_EQ(SaveOutputPicture(o.b, i, 100 * i, 100, 0, types[i]), 1);
  for (uint32_t i = 0; i < 9; ++i) {
    PictIndexRecord r{};
    ASSERT_EQ(GetPictIndex(o.b->index, i, &r), 1);
    EXPECT_EQ(r.forwardDistance, forward[i]) << i;
    EXPECT_EQ(r.backwardDistance, backward[i]) << i;
    EXPECT_EQ(RecordPosition(r), 100u * i);
  }
}

// Emitting writes exactly the coded bytes and restarts the writer; onto a
// full device it fails with 260 and counts nothing beyond what was written.
TEST(VideoOutput, EmitWritesCodedBytes) {
  ScratchFolder dir;
  Source s("m2v_progressive.m2v");
  {
    BareOutput o(dir / "out.bin", s.get());
    ProcessBitWriter().PutBits(0x1B3, 32);
    ProcessBitWriter().PutBits(5, 3);  // 101 padded to a byte
    ASSERT_EQ(EmitOutput(o.b), 1);
    EXPECT_EQ(OutputWriterBytes(o.writer), 0);
    ProcessBitWriter().PutBits(0xAB, 8);
    ASSERT_EQ(EmitOutput(o.b), 1);
    EXPECT_EQ(o.b->bytesWritten, 6u);
  }
  EXPECT_EQ(ReadAll(dir / "out.bin"), (stream_test::Bytes{0, 0, 1, 0xB3, 0xA0, 0xAB}));
  BareOutput full("/dev/full", s.get());
  ProcessBitWriter().PutBits(0x1B3, 32);
  EXPECT_EQ(EmitOutput(full.b), 0);
  EXPECT_EQ(LibraryLastError, kErrorFileWrite);
  EXPECT_EQ(full.b->bytesWritten, 0u);
}

// A picture larger than the byte area makes it grow; the encoder bit writer
// follows the area and emits the whole picture.
TEST(VideoOutput, AreaGrowsForLargePictures) {
  ScratchFolder dir;
  Source s("m2v_progressive.m2v");
  BareOutput o(dir / "out.bin", s.get());
  ASSERT_TRUE(EnsureOutputWriterRoom(o.writer, 10000));
  EXPECT_GE(o.writer->Size(), 10000u);
  for (uint32_t i = 0; i < 2500; ++i) ProcessBitWriter().PutBits(i, 32);
  ASSERT_EQ(EmitOutput(o.b), 1);
  EXPECT_EQ(o.b->bytesWritten, 10000u);
  const stream_test::Bytes written = ReadAll(dir / "out.bin");
  ASSERT_EQ(written.size(), 10000u);
  EXPECT_EQ(written[9999], 2499 & 0xFF);
}

}  // namespace
