// Output bit writers: bit packing, start codes, alignment and writing out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/streams/mux/mux_bit_writer.h"
#include "tests/support/fixtures.h"

namespace {

// Covers stored bytes only; bits still pending in the accumulator do not appear until they are
// flushed or fill it.
std::vector<uint8_t> Stored(const CBitWriter& w) {
  return std::vector<uint8_t>(w.GetData(), w.GetData() + w.WriteIndex());
}

TEST(MuxBitWriter, Packing) {
  CBitWriter w(64);
  w.PutBits(5, 3);
  w.PutBits(1, 5);
  EXPECT_EQ(w.PendingBits(), 8u);
  // Fields fill the 32-bit accumulator from its top: 101 then 00001 make 10100001, or 0xA1.
  EXPECT_EQ(w.Accumulator(), 0xA1000000u);
  w.FlushBits();
  EXPECT_EQ(Stored(w), (std::vector<uint8_t>{0xA1}));

  CBitWriter d(64);
  d.PutByte(0xAB);
  // 8 pending bits plus 32 new ones make 40, so four bytes are stored and the last, 0xBA, stays
  // pending.
  d.PutDWord(0x000001BA);
  EXPECT_EQ(Stored(d), (std::vector<uint8_t>{0xAB, 0x00, 0x00, 0x01}));
  EXPECT_EQ(d.PendingBits(), 8u);
  EXPECT_EQ(d.Accumulator() >> 24, 0xBAu);

  CBitWriter full(64);
  full.PutBits(0x1FFFF, 17);
  // 17 + 15 bits fill the accumulator exactly, which stores it without a flush.
  full.PutBits(0x7FFF, 15);
  EXPECT_EQ(full.PendingBits(), 0u);
  EXPECT_EQ(Stored(full), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(MuxBitWriter, Alignment) {
  CBitWriter w(64);
  w.PutBits(0x7FFFFFF, 27);
  // Five zero bits complete the 32, so the last byte is 11100000 and all four are stored.
  w.ByteAlign();
  EXPECT_EQ(w.PendingBits(), 0u);
  EXPECT_EQ(Stored(w), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xE0}));
  w.PutWord(0x1234);
  // 16 pending bits already end on a byte boundary, so nothing is padded or stored.
  w.ByteAlign();
  EXPECT_EQ(w.PendingBits(), 16u);
  EXPECT_EQ(w.WriteIndex(), 4u);

  CBitWriter s(64);
  s.PutBits(7, 3);
  // The start code aligns first: the three ones become 0xE0 ahead of 00 00 01 E0.
  s.PutStartCode(0xE0);
  s.FlushBits();
  EXPECT_EQ(Stored(s), (std::vector<uint8_t>{0xE0, 0x00, 0x00, 0x01, 0xE0}));

  CBitWriter p(64);
  p.PutBits(0x1FFFF, 17);
  // 17 bits take three bytes, the last one padded; the second call finds nothing pending and adds
  // none.
  p.StorePendingBytes();
  EXPECT_EQ(p.WriteIndex(), 3u);
  p.StorePendingBytes();
  EXPECT_EQ(p.WriteIndex(), 3u);
}

struct OutputFile {
  std::string path = ScratchPath("mux_bit_writer_out.bin");
  HGLOBAL descriptor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
  OutputFile() {
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor));
    d->file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, 0);
    GlobalUnlock(descriptor);
  }
  // The handle must be closed before the descriptor that holds it is freed and before the file is
  // removed.
  ~OutputFile() {
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor));
    CloseHandle(d->file);
    GlobalUnlock(descriptor);
    GlobalFree(descriptor);
    std::remove(path.c_str());
  }
  std::vector<uint8_t> Contents() const {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    int c;
    while (f && (c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    if (f) std::fclose(f);
    return out;
  }
};

TEST(MuxBitWriter, FileWriter) {
  OutputFile out;
  // Declared after the output, so it is destroyed first, while the file and descriptor still
  // exist.
  CFileBitWriter w(out.descriptor, 32768);
  // The pending bits go out with the area, padded with zeros.
  w.PutByte(0x12);
  w.PutBits(0x1F, 5);
  ASSERT_EQ(w.WriteBufferToFile(), 1);
  EXPECT_EQ(w.WriteIndex(), 0u);
  EXPECT_EQ(out.Contents(), (std::vector<uint8_t>{0x12, 0xF8}));
  // ByteAlign writes the area out from 28673 stored bytes, not at 28672.
  w.Advance(28672);
  w.ByteAlign();
  EXPECT_EQ(w.WriteIndex(), 28672u);
  // 28672 is 32768 - 4096, so this byte leaves less than 4096 free and the next alignment empties
  // the area. The two bytes written earlier stay in front in the file.
  w.Advance(1);
  w.ByteAlign();
  EXPECT_EQ(w.WriteIndex(), 0u);
  EXPECT_EQ(out.Contents().size(), 2u + 28673u);
  // Flush without pending bits writes nothing out, even when nearly full.
  w.Advance(32000);
  w.Flush();
  EXPECT_EQ(w.WriteIndex(), 32000u);
}

TEST(MuxBitWriter, FailedWriteKeepsTheArea) {
  HGLOBAL descriptor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
  CFileBitWriter w(descriptor, 1024);  // no file behind it
  // A full 32 bits go straight to the area, so the four bytes counted below are stored ones; the
  // failed write must leave them there.
  w.PutDWord(0x000001B9);
  EXPECT_EQ(w.WriteBufferToFile(), 0);
  EXPECT_EQ(w.WriteIndex(), 4u);
  GlobalFree(descriptor);
}

}  // namespace
