// liblusker loaded by name at run time: every export is found under its plain
// name and behaves like the reading buffer it wraps.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_stream.h"

namespace {

// Looked up as plain strings at run time, so a renamed export shows up as a test failure and not
// as a link error. A new export needs an entry here and a new total in the first test.
const char* const kExports[] = {
    "CreateDecodingBuffer",
    "DeleteDecodingBuffer",
    "CreateDemuxBuffer",
    "ResetDemuxBuffer",
    "DeleteDemuxBuffer",
    "GetPTSDTSFlag",
    "GetPTS",
    "GetDTS",
    "GetNextStreamCode",
    "GetNextHeaderCode",
    "GiveStreamCodePos",
    "GiveCurrentPacketPos",
    "Seek",
    "SeekForwardStreamBits",
    "GetStreamBits",
    "GetStreamByte",
    "GetStreamWord",
    "GetStreamDWord",
    "NbByteBetween",
    "SearchFirstPacket",
    "GoToNextPTSPacket",
    "SearchLastPacket",
    "SearchFirstGOP",
    "SearchLastGOP",
    "GetNearestGOP",
    "SearchPreviousGOP",
    "SavePos",
    "RestorePos",
    "GetStreamData",
    "ByteAligned",
    "GetDecodingBufferError",
    "GetNearestPTS",
    "SearchPreviousPTSDTSPacket",
    "SetFilePositionHigh",
};

class Lusker : public testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    m_lib = dlopen((std::string(TESBA_BIN_DIR) + "/liblusker.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_lib, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then there is no library to
    // close.
    if (m_lib) dlclose(m_lib);
  }
  template <typename F>
  F Get(const char* name) {
    // dlsym returns a bare address, so nothing checks F against the real function. Each signature
    // in the tests has to be kept in step with lusker.h by hand, and an absent name gives a null
    // pointer that must not be called.
    return reinterpret_cast<F>(dlsym(m_lib, name));
  }
  void* m_lib = nullptr;
};

using Buffer = void*;

TEST_F(Lusker, ExportsAllFunctionsByPlainName) {
  for (const char* name : kExports) EXPECT_NE(dlsym(m_lib, name), nullptr) << name;
  EXPECT_EQ(sizeof kExports / sizeof kExports[0], 34u);
  // The main build's extra function is not part of this library.
  EXPECT_EQ(dlsym(m_lib, "NbByteBetweenNoRestore"), nullptr);
}

TEST_F(Lusker, NullHandleResults) {
  // The two code searches report failure as a value no start code can have, since a code fits in
  // one byte.
  EXPECT_EQ(Get<uint32_t (*)(Buffer)>("GetNextStreamCode")(nullptr), 0x7FFEu);
  EXPECT_EQ(Get<uint32_t (*)(Buffer, int, int)>("GetNextHeaderCode")(nullptr, 0, 1), 0x7FFEu);
  EXPECT_EQ(Get<uint16_t (*)(Buffer)>("GetDecodingBufferError")(nullptr), 516);
  auto nearest =
      Get<int (*)(Buffer, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                  uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)>(
          "GetNearestPTS");
  EXPECT_EQ(nearest(nullptr, 0xE0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 516);
  EXPECT_EQ(Get<uint8_t (*)(Buffer)>("GetPTSDTSFlag")(nullptr), 0);
  EXPECT_EQ(Get<int (*)(Buffer)>("SavePos")(nullptr), 0);
  EXPECT_EQ(Get<int (*)(Buffer)>("ByteAligned")(nullptr), 0);
  uint32_t low = 5;
  uint8_t high = 5;
  EXPECT_EQ(Get<int (*)(Buffer, uint32_t*, uint8_t*)>("GetPTS")(nullptr, &low, &high), 0);
  // The output still holds 5, which shows that a null handle leaves it unwritten.
  EXPECT_EQ(low, 5u);
  // Has no result to compare; the test only needs the call to return.
  Get<void (*)(Buffer)>("DeleteDecodingBuffer")(nullptr);
}

// Follows a caller's usual order: find a packet, read its time stamps, create the demux buffer,
// walk the start codes, then copy the bytes between two of them.
TEST_F(Lusker, ReadsAProgramStreamThroughTheExports) {
  TestStream s(Fixture("ps2_dvd_nav.vob"), kStreamMpeg2Program);
  ASSERT_TRUE(s.ok());
  auto create = Get<Buffer (*)(HGLOBAL, int)>("CreateDecodingBuffer");
  auto destroy = Get<void (*)(Buffer)>("DeleteDecodingBuffer");
  auto first = Get<int (*)(Buffer, int)>("SearchFirstPacket");
  auto flag = Get<uint8_t (*)(Buffer)>("GetPTSDTSFlag");
  auto pts = Get<int (*)(Buffer, uint32_t*, uint8_t*)>("GetPTS");
  auto dts = Get<int (*)(Buffer, uint32_t*, uint8_t*)>("GetDTS");
  auto next = Get<uint32_t (*)(Buffer)>("GetNextStreamCode");
  auto demux = Get<int (*)(Buffer)>("CreateDemuxBuffer");
  auto codePos = Get<int (*)(Buffer, int*, uint32_t*, uint16_t*)>("GiveStreamCodePos");
  auto between =
      Get<int (*)(Buffer, int, uint32_t, uint16_t, int, uint32_t, uint16_t, int*)>("NbByteBetween");
  auto data = Get<int (*)(Buffer, int*, uint32_t*, uint16_t*, int, uint8_t*)>("GetStreamData");
  auto last = Get<int (*)(Buffer, int, int)>("SearchLastPacket");
  auto packetPos = Get<int (*)(Buffer, int*, uint32_t*)>("GiveCurrentPacketPos");

  Buffer b = create(s.descriptor(), 10000);
  ASSERT_NE(b, nullptr);
  // The first video packet comes behind a navigation packet and AC-3 packets.
  ASSERT_EQ(first(b, 0xE0), 1);
  EXPECT_EQ(flag(b), 2);
  uint32_t low = 0;
  // Starts at 9 so that the 0 expected below proves bit 32 was written.
  uint8_t high = 9;
  ASSERT_EQ(pts(b, &low, &high), 1);
  EXPECT_EQ(low, 48600u);
  EXPECT_EQ(high, 0);
  ASSERT_EQ(dts(b, &low, &high), 1);
  // The DTS lies 3600 ticks before the PTS, which is 40 ms on the 90 kHz clock.
  EXPECT_EQ(low, 45000u);
  ASSERT_EQ(demux(b), 1);
  EXPECT_EQ(next(b), 0xB3u);
  int h1 = 0, h2 = 0;
  uint32_t l1 = 0, l2 = 0;
  uint16_t o1 = 0, o2 = 0;
  codePos(b, &h1, &l1, &o1);
  uint32_t code;
  // Runs from the sequence header (0xB3) to the first picture (0x00). Values from 0x100 up are no
  // start codes, so a failed search ends the loop instead of repeating it.
  do code = next(b);
  while (code != 0x00 && code < 0x100);
  ASSERT_EQ(code, 0x00u);
  codePos(b, &h2, &l2, &o2);
  int count = 0;
  ASSERT_EQ(between(b, h1, l1, o1, h2, l2, o2, &count), 1);
  ASSERT_GT(count, 0);
  // count is the distance between the starts of the two codes, so four more bytes take in the
  // whole picture start code.
  std::string bytes(count + 4, '\0');
  ASSERT_EQ(data(b, &h1, &l1, &o1, count + 4, reinterpret_cast<uint8_t*>(&bytes[0])), 1);
  // The length is given because the literal holds zero bytes, which would otherwise end the string
  // at once.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\xB3", 4));
  EXPECT_EQ(bytes.substr(count, 4), std::string("\0\0\1\0", 4));
  ASSERT_EQ(last(b, 0xE0, 1), 1);
  packetPos(b, &h1, &l1);
  EXPECT_GT(l1, 20000u);
  destroy(b);
}

TEST_F(Lusker, PositionsAboveFourGigabytesAndTheirCounts) {
  // An elementary stream written 5 GB into a sparse file.
  const std::vector<uint8_t> es = ReadWholeFile(Fixture("m1v_mpeg2enc.m1v"));
  // 5368709123 in all, which splits into high 1 and low 1073741827, so the high half really
  // matters. The extra 3 makes the start unaligned.
  const uint64_t base = (uint64_t(5) << 30) + 3;
  SparseFile file("lusker_sparse.m1v", es, base);
  ASSERT_TRUE(file.ok());
  TestStream s(file.path(), kStreamMpeg1Video);
  auto create = Get<Buffer (*)(HGLOBAL, int)>("CreateDecodingBuffer");
  auto destroy = Get<void (*)(Buffer)>("DeleteDecodingBuffer");
  auto seek = Get<int (*)(Buffer, int, uint32_t, uint16_t)>("Seek");
  auto dword = Get<int (*)(Buffer, uint32_t*)>("GetStreamDWord");
  auto between =
      Get<int (*)(Buffer, int, uint32_t, uint16_t, int, uint32_t, uint16_t, int*)>("NbByteBetween");
  auto data = Get<int (*)(Buffer, int*, uint32_t*, uint16_t*, int, uint8_t*)>("GetStreamData");
  Buffer b = create(s.descriptor(), 10000);
  ASSERT_NE(b, nullptr);
  const int high = int(base >> 32);
  const uint32_t low = uint32_t(base);
  ASSERT_EQ(seek(b, high, low, 0), 1);
  uint32_t code = 0;
  ASSERT_EQ(dword(b, &code), 1);
  // The first byte read becomes the highest, so 00 00 01 B3 comes out as 0x000001B3.
  EXPECT_EQ(code, 0x000001B3u);
  // More than 4 GB between the two positions: -1 and the result 0.
  int count = 7;
  // The distance of 5368709123 bytes exceeds 4294967295. count starts at 7, so finding -1 shows
  // that it was written.
  EXPECT_EQ(between(b, 0, 0, 0, high, low, 0, &count), 0);
  EXPECT_EQ(count, -1);
  // The same buffer still works after the failed count.
  ASSERT_EQ(between(b, high, low, 0, high, low + 100, 0, &count), 1);
  EXPECT_EQ(count, 100);
  // No bytes asked: the same position comes back.
  int h = high;
  uint32_t l = low + 10;
  uint16_t o = 0;
  uint8_t none = 0;
  ASSERT_EQ(data(b, &h, &l, &o, 0, &none), 1);
  EXPECT_EQ(h, high);
  EXPECT_EQ(l, low + 10);
  EXPECT_EQ(o, 0);
  std::string copy(64, '\0');
  // The position is both input and output: this read starts at base + 10, where the empty read
  // left it, and ends 64 bytes later at base + 74.
  ASSERT_EQ(data(b, &h, &l, &o, 64, reinterpret_cast<uint8_t*>(&copy[0])), 1);
  EXPECT_EQ(copy, std::string(es.begin() + 10, es.begin() + 74));
  // h is made unsigned before it is widened, so a set top bit could not spread into the upper
  // half.
  EXPECT_EQ((uint64_t(uint32_t(h)) << 32 | l), base + 74);
  destroy(b);
}

}  // namespace
