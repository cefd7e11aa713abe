#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "libs/streamdlls/bitbuffer/bit_buffer.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/output_name.h"
#include "tests/support/stream_test_support.h"

using namespace stream_test;

TEST(BitBufferTest, BitsRoundTripAcrossByteBoundaries) {
  MemoryBitBuffer b(64);
  b.PutBits(0x5, 3);
  b.PutBits(0x1FF, 9);
  b.PutBits(0xABCDE, 20);
  b.PutByte(0x7E);  // from inside a byte
  b.PutDWord(0xDEADBEEF);
  EXPECT_EQ(b.GetReadableBits(), 3 + 9 + 20 + 8 + 32);
  EXPECT_EQ(b.GetBits(3), 0x5u);
  EXPECT_EQ(b.GetBits(9), 0x1FFu);
  EXPECT_EQ(b.GetBits(20), 0xABCDEu);
  EXPECT_EQ(b.GetByte(), 0x7Eu);
  EXPECT_EQ(b.GetDWord(), 0xDEADBEEFu);
  EXPECT_EQ(b.GetReadableBits(), 0);
}

TEST(BitBufferTest, DoubleWordsReadHighHalfFirstAtAnyBitOffset) {
  for (int offset = 0; offset < 8; ++offset) {
    MemoryBitBuffer b(16);
    if (offset > 0) b.PutBits(0, offset);
    b.PutDWord(0x12345678);
    b.PutDWord(0x9ABCDEF0);
    if (offset > 0) b.GetBits(offset);
    EXPECT_EQ(b.GetDWord(), 0x12345678u) << "offset " << offset;
    EXPECT_EQ(b.GetDWord(), 0x9ABCDEF0u) << "offset " << offset;
  }
}

TEST(BitBufferTest, ReadableBytesCountOnlyWholeBytes) {
  struct Case {
    int readBits, writeBits, bytes;
  } cases[] = {
      {0, 32, 4},   // aligned
      {3, 32, 3},   // read cursor inside byte 0: bytes 1..3
      {0, 29, 3},   // write cursor inside byte 3: not counted
      {3, 29, 2},   // both
      {16, 16, 0},  // empty
  };
  for (const Case& c : cases) {
    MemoryBitBuffer b(16);
    b.PutBits(0, c.writeBits);
    b.SkipBits(c.readBits);
    EXPECT_EQ(b.GetReadableBytes(), c.bytes) << c.readBits << "/" << c.writeBits;
  }
  MemoryBitBuffer ahead(16);
  ahead.PutByte(1);
  ahead.SetReadPosition(1, 0);
  ahead.UnputBytes(0);
  EXPECT_EQ(ahead.SkipBits(1), 0);  // refused past the write cursor
}

TEST(BitBufferTest, AppendCompactsKeepingUnreadBytes) {
  MemoryBitBuffer b(100);
  uint8_t src[100];
  for (int i = 0; i < 100; ++i) src[i] = uint8_t(i);
  ASSERT_TRUE(b.AppendBytes(src, 90));
  ASSERT_TRUE(b.ReadBytes(nullptr, 80));  // 80 consumed, 10 unread
  ASSERT_TRUE(b.AppendBytes(src, 20));    // tail has 10: must discard
  EXPECT_LE(b.ReadIndex(), 40u);          // at least half of the consumed went
  ASSERT_EQ(b.GetReadableBytes(), 30);
  uint8_t got[30];
  ASSERT_TRUE(b.ReadBytes(got, 30));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], 80 + i);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(got[10 + i], i);
  // More than fits with the unread bytes is refused and changes nothing.
  MemoryBitBuffer small(8);
  small.AppendBytes(src, 6);
  EXPECT_EQ(small.AppendBytes(src, 3), 0);
  EXPECT_EQ(small.GetReadableBytes(), 6);
}

TEST(BitBufferTest, WritePositionOnEmptyBufferZeroFills) {
  MemoryBitBuffer b(32);
  std::memset(b.Data(), 0xAA, 32);
  ASSERT_TRUE(b.SetWritePosition(10, 0));
  ASSERT_EQ(b.GetReadableBytes(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.GetByte(), 0u);
  // With unread data the write cursor may not go behind the read cursor.
  b.PutByte(1);
  b.PutByte(2);
  b.GetByte();
  EXPECT_EQ(b.SetWritePosition(5, 0), 0);
}

TEST(BitBufferTest, CompactAndDiscard) {
  MemoryBitBuffer b(16);
  for (int i = 0; i < 10; ++i) b.PutByte(i);
  b.ReadBytes(nullptr, 4);
  EXPECT_EQ(b.Compact(11), 0);  // beyond the write index
  ASSERT_TRUE(b.Compact(6));    // read index below n: to 0
  EXPECT_EQ(b.ReadIndex(), 0u);
  EXPECT_EQ(b.GetByte(), 6u);
  b.DiscardConsumed();
  EXPECT_EQ(b.ReadIndex(), 0u);
  EXPECT_EQ(b.GetByte(), 7u);
  b.WriteStartCode(0xB3);
  EXPECT_EQ(b.GetByte(), 8u);
  EXPECT_EQ(b.GetByte(), 9u);
  EXPECT_EQ(b.GetDWord(), 0x000001B3u);
}

class FileBitBufferTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
};

TEST_F(FileBitBufferTest, OpenErrors) {
  const std::string empty = dir / "empty";
  WriteAll(empty, {});
  const std::string some = dir / "some";
  WriteAll(some, Bytes(10, 1));
  struct Case {
    std::string path;
    int mode;
    uint16_t error;
  } cases[] = {
      {some, 3, 258},                      // no such mode
      {dir / "missing", 0, 258},           // no file
      {empty, 0, 259},                     // nothing to read
      {dir / "no/such/folder/x", 1, 258},  // cannot create
      {some, 0, 0},
  };
  for (const Case& c : cases) {
    uint16_t error = 0;
    std::unique_ptr<FileBitBuffer> b(CreateFileBitBuffer(64, c.path.c_str(), c.mode, &error));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Error(), c.error) << c.path << " mode " << c.mode;
  }
}

TEST_F(FileBitBufferTest, NoOutputOverAFileBeingRead) {
  const std::string source = dir / "source";
  WriteAll(source, Bytes(10, 1));
  const std::string link = dir / "link";
  ASSERT_EQ(symlink(source.c_str(), link.c_str()), 0);
  auto open = [](const std::string& path, int mode) {
    uint16_t error = 0;
    return std::unique_ptr<FileBitBuffer>(CreateFileBitBuffer(64, path.c_str(), mode, &error));
  };
  auto first = open(source, FileBitBuffer::kRead);
  auto second = open(link, FileBitBuffer::kRead);
  // While either reader holds it, no writer opens it under any name.
  for (int readersLeft : {2, 1}) {
    for (const std::string& path : {source, link}) {
      for (int mode : {FileBitBuffer::kWrite, FileBitBuffer::kReadWrite}) {
        EXPECT_EQ(open(path, mode)->Error(), 258) << readersLeft << " " << path << " " << mode;
      }
    }
    first.reset();
  }
  EXPECT_EQ(ReadAll(source), Bytes(10, 1));
  ASSERT_TRUE(second->Close());
  EXPECT_EQ(open(link, FileBitBuffer::kWrite)->Error(), 0);
}

TEST_F(FileBitBufferTest, StartCodeSplitOverTwoFillsAndMoveBack) {
  // Capacity 64: the first fill ends with 00 00, the next starts with 01 B3.
  Bytes data(200, 0x55);
  data[62] = 0;
  data[63] = 0;
  data[64] = 1;
  data[65] = 0xB3;
  data[150] = 0;
  data[151] = 0;
  data[152] = 1;
  data[153] = 0xE0;
  const std::string path = dir / "codes";
  WriteAll(path, data);
  uint16_t error = 0;
  std::unique_ptr<FileBitBuffer> b(CreateFileBitBuffer(64, path.c_str(), 0, &error));
  ASSERT_EQ(b->Error(), 0);
  EXPECT_EQ(b->NextStartCode(), 0xB3u);
  EXPECT_EQ(b->GetFilePosition(), 66);
  // Right after a refill the last 20 consumed bytes are still buffered.
  ASSERT_TRUE(b->MoveBack(20));
  EXPECT_EQ(b->GetFilePosition(), 46);
  EXPECT_EQ(b->GetByte(), 0x55u);
  EXPECT_EQ(b->NextStartCode(), 0xB3u);
  EXPECT_EQ(b->NextStartCode(), 0xE0u);
  EXPECT_EQ(b->GetFilePosition(), 154);
  // A move back beyond the buffered bytes refills from the file.
  ASSERT_TRUE(b->MoveBack(150));
  EXPECT_EQ(b->GetFilePosition(), 4);
  EXPECT_EQ(b->NextStartCode(), 0xB3u);
  EXPECT_EQ(b->NextStartCode(), 0xE0u);
  EXPECT_EQ(b->NextStartCode(), 0x7FFFu);
  EXPECT_EQ(b->MoveBack(1000), 0);
}

TEST_F(FileBitBufferTest, ReadsSkipsAndCopiesThroughRefills) {
  Bytes data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  const std::string path = dir / "data";
  WriteAll(path, data);
  uint16_t error = 0;
  std::unique_ptr<FileBitBuffer> b(CreateFileBitBuffer(64, path.c_str(), 0, &error));
  Bytes got(300);
  ASSERT_TRUE(b->ReadBytes(got.data(), 300));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
  ASSERT_TRUE(b->SkipBytes(200));
  EXPECT_EQ(b->GetFilePosition(), 500);
  MemoryBitBuffer m(1000);
  ASSERT_TRUE(b->CopyToBuffer(m, 400));
  EXPECT_EQ(m.GetReadableBytes(), 400);
  EXPECT_EQ(m.Data()[0], data[500]);
  EXPECT_EQ(b->CopyToBuffer(m, 101), 0);  // only 100 left
  EXPECT_EQ(b->SkipBytes(101), 0);
  EXPECT_TRUE(b->SetReadIndex(10));
  EXPECT_EQ(b->GetByte(), data[10]);
  EXPECT_EQ(b->SetReadIndex(1000), 0);
}

TEST_F(FileBitBufferTest, WriteFlushesAndCutsBack) {
  const std::string path = dir / "out";
  {
    uint16_t error = 0;
    std::unique_ptr<FileBitBuffer> b(CreateFileBitBuffer(64, path.c_str(), 1, &error));
    Bytes chunk(150);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(i);
    ASSERT_TRUE(b->AppendBytes(chunk.data(), 150));  // larger than the buffer
    ASSERT_TRUE(b->AppendBytes(chunk.data(), 50));
    ASSERT_TRUE(b->UnputBytes(60));  // 50 buffered, 10 cut from the file
    EXPECT_EQ(b->GetFileSize(), 140);
    b->PutByte(0xEE);
    ASSERT_TRUE(b->Close());
  }
  const Bytes got = ReadAll(path);
  ASSERT_EQ(got.size(), 141u);
  EXPECT_EQ(got[139], 139);
  EXPECT_EQ(got[140], 0xEE);
}

TEST_F(FileBitBufferTest, FullDiskMakesTheFlushFail) {
  const std::string path = dir / "full";
  const int rc = RunWithFileLimit(1000, [&] {
    uint16_t error = 0;
    std::unique_ptr<FileBitBuffer> b(CreateFileBitBuffer(256, path.c_str(), 1, &error));
    Bytes chunk(200, 1);
    for (int i = 0; i < 10; ++i)
      if (!b->AppendBytes(chunk.data(), 200)) return 7;  // a flush failed
    return b->Close() ? 0 : 8;
  });
  EXPECT_EQ(rc, 7);
}

TEST(OutputNameTest, ExtensionOnlyInTheFileName) {
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {
      {"/out/movie.mpg", "/out/movie"},
      {"movie", "movie"},
      {"/a.b/movie", "/a.b/movie"},
      {"/a.b/movie.x.ts", "/a.b/movie.x"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathWithoutExtension(c.path), c.base) << c.path;
}
