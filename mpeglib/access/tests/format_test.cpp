#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/access/format_api.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/access/video_syntax.h"
#include "tests/support/expected_values.h"
#include "tests/support/fixtures.h"

namespace {

// Bits, most significant first.
class Bits {
 public:
  Bits& Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (m_bit == 0) bytes.push_back(0);
      bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << (7 - m_bit));
      m_bit = (m_bit + 1) & 7;
    }
    return *this;
  }
  Bits& Align() {
    m_bit = 0;
    return *this;
  }
  Bits& Code(uint8_t code) { return Align().Put(0x000001, 24).Put(code, 8); }
  std::vector<uint8_t> bytes;

 private:
  int m_bit = 0;
};

// A reading buffer over bytes in a temporary file (descriptor of kind 4).
class ByteStream {
 public:
  explicit ByteStream(const std::vector<uint8_t>& bytes) {
    m_path = "/tmp/fmt_format_" + std::to_string(::getpid()) + "_" + std::to_string(++m_n);
    FILE* f = std::fopen(m_path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    m_file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, 0);
    m_desc = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(m_desc));
    d->dataLength = bytes.size();
    d->file = m_file;
    d->streamKind = 4;
    GlobalUnlock(m_desc);
    buffer = CreateDecodingBuffer(m_desc, 10000);
  }
  ~ByteStream() {
    DeleteDecodingBuffer(buffer);
    GlobalFree(m_desc);
    CloseHandle(m_file);
    std::remove(m_path.c_str());
  }
  // Consumes bytes up to and including the next start code.
  uint32_t NextCode() { return GetNextHeaderCode(buffer, 0, 0); }
  DecodingBuffer* buffer = nullptr;

 private:
  std::string m_path;
  HANDLE m_file = 0;
  HGLOBAL m_desc = 0;
  static inline int m_n = 0;
};

// A sequence header body: 176x144, aspect 1, the given rate code and bit rate.
Bits SequenceHeader(uint32_t rateCode, uint32_t bitRate = 1500, bool constrained = false) {
  Bits b;
  b.Code(0xB3).Put(176, 12).Put(144, 12).Put(1, 4).Put(rateCode, 4);
  b.Put(bitRate, 18).Put(1, 1).Put(10, 10).Put(constrained, 1).Put(0, 1).Put(0, 1);
  return b;
}

Bits& SequenceExtension(Bits& b, int progressive = 1) {
  b.Code(0xB5).Put(1, 4).Put(0x48, 8).Put(progressive, 1).Put(1, 2).Put(0, 2).Put(0, 2);
  b.Put(0, 12).Put(1, 1).Put(0, 8).Put(0, 1).Put(0, 2).Put(0, 5);
  return b;
}

VideoFormatRecord ParseVideo(const std::vector<uint8_t>& bytes, int* result) {
  ByteStream s(bytes);
  VideoFormatRecord r{};
  EXPECT_EQ(s.NextCode(), 0xB3u);
  *result = ReadMPEG2VFormat(s.buffer, &r);
  if (*result) {
    // The reader stops in front of the next start code.
    EXPECT_EQ(s.NextCode(), 0xB8u);
  }
  return r;
}

TEST(VideoFormat, SequenceHeaderFields) {
  Bits b = SequenceHeader(12, 0x3FFFF, true);
  b.Code(0xB8).Put(0, 32);
  int ok;
  VideoFormatRecord r = ParseVideo(b.bytes, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(r.horizontalSize, 176u);
  EXPECT_EQ(r.verticalSize, 144u);
  EXPECT_EQ(r.frameRateCode, 4);  // code 12 is stored minus 8
  EXPECT_EQ(r.bitRateValue, kVariableBitRate);
  EXPECT_EQ(r.vbvBufferSizeValue, 10);
  EXPECT_EQ(r.constrainedParametersFlag, 1);
  EXPECT_EQ(r.mpeg2, 0u);
  EXPECT_TRUE(IsVideoFormatValid(&r));
  // MPEG-2 defaults for a record filled the first time.
  EXPECT_EQ(std::memcmp(r.matrices.intra, video::kDefaultIntraMatrix, 64), 0);
  EXPECT_EQ(r.matrices.nonIntra[63], 16);
}

TEST(VideoFormat, LoadedIntraMatrixKeepsTheHighBitOfItsFirstEntry) {
  // The first entry straddles the header's 32-bit word: its top bit is the
  // word's last bit.
  for (uint32_t first : {0x85u, 0x80u, 0xFFu, 0x7Fu, 0x08u}) {
    Bits b;
    b.Code(0xB3).Put(176, 12).Put(144, 12).Put(1, 4).Put(3, 4);
    b.Put(1500, 18).Put(1, 1).Put(10, 10).Put(0, 1).Put(1, 1);
    b.Put(first, 8);
    for (int i = 1; i < 64; ++i) b.Put(16 + i, 8);
    b.Put(1, 1);  // a non-intra matrix follows
    for (int i = 0; i < 64; ++i) b.Put(200 - i, 8);
    b.Code(0xB8).Put(0, 32);
    int ok;
    const VideoFormatRecord r = ParseVideo(b.bytes, &ok);
    ASSERT_EQ(ok, 1) << first;
    EXPECT_EQ(r.loadIntraQuantiserMatrix, 1);
    EXPECT_EQ(r.intraQuantiserMatrix[0], first);
    EXPECT_EQ(r.intraQuantiserMatrix[1], 17);
    EXPECT_EQ(r.intraQuantiserMatrix[63], 79);
    EXPECT_EQ(r.loadNonIntraQuantiserMatrix, 1);
    EXPECT_EQ(r.nonIntraQuantiserMatrix[0], 200);
    EXPECT_EQ(r.nonIntraQuantiserMatrix[63], 137);
  }
}

TEST(VideoFormat, ExtensionsAtSequenceLevel) {
  {  // sequence + display extension with a colour description
    Bits b = SequenceHeader(3);
    SequenceExtension(b, 0);
    b.Code(0xB5).Put(2, 4).Put(2, 3).Put(1, 1).Put(5, 8).Put(5, 8).Put(6, 8);
    b.Put(720, 14).Put(1, 1).Put(576, 14);
    b.Code(0xB8).Put(0, 32);
    int ok;
    VideoFormatRecord r = ParseVideo(b.bytes, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(r.mpeg2, 1u);
    EXPECT_EQ(r.profileAndLevelIndication, 0x48);
    EXPECT_EQ(r.progressiveSequence, 0);
    EXPECT_EQ(r.chromaFormat, 1);
    EXPECT_EQ(r.extensionFlags, kVideoExtDisplay);
    EXPECT_EQ(r.videoFormat, 2);
    EXPECT_EQ(r.colourPrimaries, 5);
    EXPECT_EQ(r.matrixCoefficients, 6);
    EXPECT_EQ(r.displayHorizontalSize, 720);
    EXPECT_EQ(r.displayVerticalSize, 576);
    EXPECT_TRUE(IsVideoFormatValid(&r));
    r.colourPrimaries = 3;
    EXPECT_FALSE(IsVideoFormatValid(&r));
  }
  {  // a quant matrix extension is not accepted at sequence level
    Bits b = SequenceHeader(3);
    SequenceExtension(b);
    b.Code(0xB5).Put(3, 4).Put(0, 4);
    b.Code(0xB8).Put(0, 32);
    int ok;
    ParseVideo(b.bytes, &ok);
    EXPECT_EQ(ok, 0);
  }
  {  // a scalable extension makes the record invalid
    Bits b = SequenceHeader(3);
    SequenceExtension(b);
    b.Code(0xB5).Put(5, 4).Put(0, 2).Put(1, 4).Put(0, 2);
    b.Code(0xB8).Put(0, 32);
    int ok;
    VideoFormatRecord r = ParseVideo(b.bytes, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(r.extensionFlags, kVideoExtScalable);
    EXPECT_FALSE(IsVideoFormatValid(&r));
  }
  {  // the end of the data inside the header fails
    Bits b = SequenceHeader(3);
    b.bytes.resize(b.bytes.size() - 2);
    int ok;
    ParseVideo(b.bytes, &ok);
    EXPECT_EQ(ok, 0);
  }
}

TEST(VideoFormat, QuantMatrixExtensionBody) {
  Bits b;
  b.Code(0xB5).Put(3, 4).Put(1, 1);
  for (int i = 0; i < 64; ++i) b.Put(100 + i, 8);
  b.Put(0, 1).Put(0, 1).Put(1, 1);
  for (int i = 0; i < 64; ++i) b.Put(200 - i, 8);
  b.Code(0xB8);
  ByteStream s(b.bytes);
  ASSERT_EQ(s.NextCode(), 0xB5u);
  QuantMatrixSet set{};
  ASSERT_EQ(ReadMPEG2VQuantMatrixExt(s.buffer, &set), 1);
  EXPECT_EQ(set.loadIntra, 1);
  EXPECT_EQ(set.intra[0], 100);
  EXPECT_EQ(set.intra[63], 163);
  EXPECT_EQ(set.loadNonIntra, 0);
  EXPECT_EQ(set.loadChromaIntra, 0);
  EXPECT_EQ(set.loadChromaNonIntra, 1);
  EXPECT_EQ(set.chromaNonIntra[63], 137);
}

// Downloaded matrices of real streams, against the matrices handed to the encoder.
TEST(VideoFormat, MatricesOfEncodedStreams) {
  const std::string dir = Fixture("formats/");
  const auto values = expected::Load(dir + "expected.txt");
  auto parse = [](const std::string& list) {
    std::vector<int> v;
    std::stringstream ss(list);
    for (std::string item; std::getline(ss, item, ',');) v.push_back(std::stoi(item));
    return v;
  };
  const auto intra = parse(values.at("intra_matrix_raster"));
  const auto nonIntra = parse(values.at("non_intra_matrix_raster"));
  ASSERT_EQ(intra.size(), 64u);
  // The record keeps bitstream (zigzag) order; a copy in raster order.
  for (const char* name : {"m2v_matrices.m2v", "m1v_matrices.m1v"}) {
    SCOPED_TRACE(name);
    HGLOBAL d = OpenRead((dir + name).c_str(), 0, 4);
    ASSERT_NE(d, 0u);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoStreamBlock));
    auto* block = static_cast<VideoStreamBlock*>(GlobalLock(h));
    block->descriptor = d;
    ASSERT_EQ(ReadVideoStreamFormat(block), 1);
    const VideoFormatRecord& r = block->format;
    ASSERT_EQ(r.loadIntraQuantiserMatrix, 1);
    ASSERT_EQ(r.loadNonIntraQuantiserMatrix, 1);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(r.intraQuantiserMatrix[i], intra[video::kZigzagScan[i]]) << i;
      EXPECT_EQ(r.nonIntraQuantiserMatrix[i], nonIntra[video::kZigzagScan[i]]) << i;
    }
    const std::string stem = std::string(name).substr(0, std::string(name).find('.'));
    EXPECT_EQ(r.mpeg2, values.at(stem + ".codec_name") == "mpeg2video" ? 1u : 0u);
    if (r.mpeg2) {
      // The matrices in force follow the sequence header.
      EXPECT_EQ(r.matrices.loadIntra, 1);
      EXPECT_EQ(std::memcmp(r.matrices.chromaNonIntra, r.nonIntraQuantiserMatrix, 64), 0);
      // A quant matrix extension that repeats the luma matrices changes nothing;
      // one that loads chroma matrices does.
      QuantMatrixSet ext = r.matrices;
      ext.loadChromaIntra = ext.loadChromaNonIntra = 0;
      EXPECT_EQ(MPEG2VMatrixCompatible(&r, &ext), 2);
      EXPECT_EQ(MPEG2VMatrixCompatible(&r, &r.matrices), 1);
    }
    GlobalUnlock(h);
    GlobalFree(h);
    CloseRead(d);
  }
}

VideoFormatRecord Record(uint32_t bitRate, bool mpeg2) {
  VideoFormatRecord r{};
  r.horizontalSize = 352;
  r.verticalSize = 288;
  r.aspectRatioInformation = 1;
  r.frameRateCode = 3;
  r.bitRateValue = bitRate;
  r.vbvBufferSizeValue = 20;
  r.mpeg2 = mpeg2;
  r.chromaFormat = 1;
  r.profileAndLevelIndication = 0x48;
  return r;
}

// profile_and_level_indication: any value without the escape bit; with it,
// the 4:2:2 and multi-view profiles' values only.
TEST(VideoFormat, ProfileAndLevelValues) {
  const struct {
    uint8_t value;
    bool valid;
  } cases[] = {{0x48, true},  {0x14, true},  {0x7F, true},  {0x82, true},  {0x85, true},
               {0x8A, true},  {0x8B, true},  {0x8D, true},  {0x8E, true},  {0x80, false},
               {0x81, false}, {0x86, false}, {0x8F, false}, {0xC5, false}, {0xFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.value));
    VideoFormatRecord r = Record(10000, true);
    r.profileAndLevelIndication = c.value;
    EXPECT_EQ(IsVideoFormatValid(&r), c.valid);
  }
}

TEST(VideoFormat, Compatibility) {
  struct Case {
    const char* what;
    bool mpeg2;
    uint32_t rateB;
    void (*edit)(VideoFormatRecord*);
    int result;
  } cases[] = {
      {"same", false, 10000, nullptr, 2},
      {"MPEG-1 9 %", false, 10900, nullptr, 2},
      {"MPEG-1 11 % of the larger", false, 11300, nullptr, 0},
      {"MPEG-2 9 %", true, 10900, nullptr, 2},
      {"MPEG-2 11 % of the larger", true, 11300, nullptr, 3},
      {"MPEG-2 variable", true, 0x3FFFF, nullptr, 3},
      {"size", false, 10000, [](VideoFormatRecord* r) { r->verticalSize = 240; }, 0},
      {"rate code", false, 10000, [](VideoFormatRecord* r) { r->frameRateCode = 4; }, 0},
      {"generation", false, 10000, [](VideoFormatRecord* r) { r->mpeg2 = 1; }, 0},
      {"profile", true, 10000, [](VideoFormatRecord* r) { r->profileAndLevelIndication = 0x58; },
       0},
      {"load flag", true, 10000, [](VideoFormatRecord* r) { r->loadIntraQuantiserMatrix = 1; }, 1},
      {"load flag and rate", true, 20000,
       [](VideoFormatRecord* r) { r->loadNonIntraQuantiserMatrix = 1; }, 4},
      {"display extension on one side", true, 10000,
       [](VideoFormatRecord* r) { r->extensionFlags = kVideoExtDisplay; }, 0},
      {"scalable extension", true, 10000,
       [](VideoFormatRecord* r) { r->extensionFlags = kVideoExtScalable; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VideoFormatRecord a = Record(10000, c.mpeg2), b = Record(c.rateB, c.mpeg2);
    if (c.edit) c.edit(&b);
    EXPECT_EQ(MPEG2VFormatCompatible(&a, &b), c.result);
    EXPECT_EQ(VideoFormatCompatible(&a, &b), c.result);
  }
  // Loaded matrices: intra value 0 is never used, every non-intra value counts.
  VideoFormatRecord a = Record(10000, true), b = a;
  a.loadIntraQuantiserMatrix = b.loadIntraQuantiserMatrix = 1;
  a.loadNonIntraQuantiserMatrix = b.loadNonIntraQuantiserMatrix = 1;
  std::memset(a.intraQuantiserMatrix, 20, 64);
  std::memset(a.nonIntraQuantiserMatrix, 20, 64);
  b = a;
  b.intraQuantiserMatrix[0] = 8;
  EXPECT_EQ(MPEG2VFormatCompatible(&a, &b), 2);
  b.nonIntraQuantiserMatrix[0] = 8;
  EXPECT_EQ(MPEG2VFormatCompatible(&a, &b), 1);
  // Bit rates near the top of 30 bits do not overflow the change test.
  a.bitRateValue = 0x3FFFFFFF;
  b = a;
  b.bitRateValue = 0x3FFFFFFF - 0x3FFFFFF;  // a tenth less: no change
  EXPECT_EQ(MPEG2VFormatCompatible(&a, &b), 2);
}

TEST(VideoFormat, MatrixExtensionAgainstMatricesInForce) {
  VideoFormatRecord r = Record(10000, true);
  QuantMatrixSet s{};
  EXPECT_EQ(MPEG2VMatrixCompatible(&r, &s), 2);
  s.loadChromaIntra = 1;  // chroma matrices never match a record without the extension
  EXPECT_EQ(MPEG2VMatrixCompatible(&r, &s), 1);
  r.extensionFlags = kVideoExtQuantMatrix;
  r.matrices.loadChromaIntra = 1;
  std::memset(r.matrices.chromaIntra, 30, 64);
  std::memset(s.chromaIntra, 30, 64);
  EXPECT_EQ(MPEG2VMatrixCompatible(&r, &s), 2);
  s.chromaIntra[0] = 31;  // chroma matrices compare all 64 values
  EXPECT_EQ(MPEG2VMatrixCompatible(&r, &s), 1);
  s.chromaIntra[0] = 30;
  r.matrices.loadNonIntra = s.loadNonIntra = 1;
  std::memset(r.matrices.nonIntra, 16, 64);
  std::memset(s.nonIntra, 16, 64);
  s.nonIntra[0] = 17;
  EXPECT_EQ(MPEG2VMatrixCompatible(&r, &s), 1);
}

TEST(VideoFormat, ConformanceTests) {
  EXPECT_TRUE(IsVideoVideoCdCompliant(nullptr));
  EXPECT_TRUE(IsVideoVobCompliant(nullptr));
  VideoFormatRecord vcd = Record(2880, false);
  EXPECT_TRUE(IsVideoVideoCdCompliant(&vcd));
  vcd.bitRateValue = 2901;
  EXPECT_FALSE(IsVideoVideoCdCompliant(&vcd));
  vcd = Record(2793, false);
  vcd.frameRateCode = 4;
  EXPECT_FALSE(IsVideoVideoCdCompliant(&vcd));  // 29.97 needs 240 lines
  vcd.verticalSize = 240;
  EXPECT_TRUE(IsVideoVideoCdCompliant(&vcd));

  VideoFormatRecord dvd = Record(15000, true);
  dvd.horizontalSize = 352;
  dvd.verticalSize = 240;
  dvd.frameRateCode = 4;
  EXPECT_FALSE(IsVideoVobCompliant(&dvd));
  dvd.progressiveSequence = 1;
  EXPECT_TRUE(IsVideoVobCompliant(&dvd));
  dvd = Record(15000, true);
  dvd.horizontalSize = 720;
  dvd.verticalSize = 576;
  EXPECT_TRUE(IsVideoVobCompliant(&dvd));
  dvd.lowDelay = 1;
  EXPECT_FALSE(IsVideoVobCompliant(&dvd));
  VideoFormatRecord m1 = Record(3000, false);
  m1.aspectRatioInformation = 8;
  EXPECT_TRUE(IsVideoVobCompliant(&m1));
  m1.aspectRatioInformation = 12;
  EXPECT_FALSE(IsVideoVobCompliant(&m1));
}

TEST(VideoFormat, PictureConversions) {
  VideoFormatRecord r = Record(1, false);
  r.frameRateCode = 4;
  EXPECT_EQ(MPEG2VConvertFrameToMs(&r, 1), 33);
  EXPECT_EQ(VideoFrameToMs(&r, -1), -1);
  EXPECT_EQ(MPEG2VConvertMsToFrame(&r, -1), -1);
  r.frameRateCode = 3;
  EXPECT_EQ(MPEG2VConvertMsToFrame(&r, 1000), 25);
  EXPECT_EQ(VideoMsToFrame(&r, 1000), 25);
  r.frameRateCode = 1;
  // Results beyond 32 bits are clamped, not wrapped.
  EXPECT_EQ(MPEG2VConvertFrameToMs(&r, 0x7FFFFFFF), 0x7FFFFFFF);
}

// ---- MPEG audio and AC-3 ------------------------------------------------------

AudioFormatRecord ParseMpegAudio(std::vector<uint8_t> header, int validate, int* result) {
  header.resize(600, 0);
  ByteStream s(header);
  AudioFormatRecord r{};
  *result = ReadMPEGAFormat(s.buffer, &r, validate);
  uint8_t first = 0;
  EXPECT_EQ(GetStreamByte(s.buffer, &first), 1);  // position restored
  EXPECT_EQ(first, 0xFF);
  return r;
}

TEST(MpegAudio, HeaderFieldsAndValidity) {
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    int read;   // without validation
    int valid;  // with validation
  } cases[] = {
      {"Layer II 44.1 kHz padded", {0xFF, 0xFD, 0xA2, 0x04}, 1, 1},
      {"Layer II 48 kHz padded", {0xFF, 0xFD, 0xA6, 0x04}, 1, 0},
      {"low sampling rate", {0xFF, 0xF5, 0x80, 0xC4}, 1, 0},
      {"56 kbit/s single channel", {0xFF, 0xFD, 0x30, 0xC0}, 1, 1},
      {"56 kbit/s stereo", {0xFF, 0xFD, 0x30, 0x00}, 1, 0},
      {"224 kbit/s single channel", {0xFF, 0xFD, 0xB0, 0xC0}, 1, 0},
      {"224 kbit/s joint stereo", {0xFF, 0xFD, 0xB0, 0x40}, 1, 1},
      {"free format", {0xFF, 0xFD, 0x00, 0x00}, 0, 0},
      {"bitrate index 15", {0xFF, 0xFD, 0xF0, 0x00}, 0, 0},
      {"sampling frequency 3", {0xFF, 0xFD, 0xAC, 0x00}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int read, valid;
    ParseMpegAudio(c.header, 0, &read);
    EXPECT_EQ(read, c.read);
    ParseMpegAudio(c.header, 1, &valid);
    EXPECT_EQ(valid, c.valid);
  }
  int ok;
  AudioFormatRecord r = ParseMpegAudio({0xFF, 0xFD, 0xA2, 0x6E}, 0, &ok);
  EXPECT_EQ(r.audioKind, kAudioKindMpeg1);
  EXPECT_EQ(r.layer, 2);
  EXPECT_EQ(r.protectionBit, 1);
  EXPECT_EQ(r.bitRate, 192000u);
  EXPECT_EQ(r.samplingRate, 44100);
  EXPECT_EQ(r.paddingLength, 1);
  EXPECT_EQ(r.channelMode, kChannelJointStereo);
  EXPECT_EQ(r.bound, 12);  // mode_extension 2
  EXPECT_EQ(r.copyright, 1);
  EXPECT_EQ(r.original, 1);
  EXPECT_EQ(r.emphasis, 2);
  EXPECT_EQ(r.framesPerMegaSecond, 38281250u);
  r = ParseMpegAudio({0xFF, 0xFF, 0x12, 0x00}, 0, &ok);  // Layer I, 48 kHz... 32 kbit/s
  EXPECT_EQ(r.layer, 1);
  uint16_t n = 0;
  r = ParseMpegAudio({0xFF, 0xF5, 0x80, 0xC4}, 0, &ok);
  EXPECT_EQ(r.audioKind, kAudioKindMpeg2Lsf);
  EXPECT_EQ(r.samplingRate, 22050);
  EXPECT_EQ(r.bitRate, 64000u);
  EXPECT_EQ(MPEGACalculateNvalue(&r, &n), 1);
  EXPECT_EQ(n, 417);
}

// The low-sampling-rate tables against streams of two encoders (such streams
// are read but never valid, so opening refuses them).
TEST(MpegAudio, LowSamplingRateStreams) {
  for (const char* name : {"mp2_ffmpeg_22k_stereo.mp2", "mp2_twolame_22k_mono.mp2"}) {
    SCOPED_TRACE(name);
    const std::string path = Fixture(name);
    const auto values =
        expected::Load(path.substr(0, path.rfind('/')) + "/expected/" + name + ".txt");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(2000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    ByteStream s(bytes);
    AudioFormatRecord r{};
    ASSERT_EQ(ReadMPEGAFormat(s.buffer, &r, 0), 1);
    EXPECT_EQ(ReadMPEGAFormat(s.buffer, &r, 1), 0);
    EXPECT_EQ(r.audioKind, kAudioKindMpeg2Lsf);
    EXPECT_EQ(r.layer, expected::Int(values, "scan.mpa.first.layer"));
    EXPECT_EQ(r.samplingRate, expected::Int(values, "scan.mpa.first.sample_rate"));
    EXPECT_EQ(r.bitRate, expected::Int(values, "scan.mpa.first.bitrate_kbps") * 1000);
    uint16_t n = 0;
    ASSERT_EQ(MPEGACalculateNvalue(&r, &n), 1);
    EXPECT_EQ(n + r.paddingLength, expected::Int(values, "scan.mpa.first.frame_length"));
  }
}

TEST(MpegAudio, ComparisonsLengthsAndConversions) {
  AudioFormatRecord a{};
  a.audioKind = 1;
  a.layer = 2;
  a.bitRate = 224000;
  a.samplingRate = 44100;
  a.channelMode = kChannelStereo;
  AudioFormatRecord b = a;
  b.bitRate = 192000;
  EXPECT_FALSE(MPEGAFormatComp(&a, &b, 0));
  EXPECT_TRUE(MPEGAFormatComp(&a, &b, 1));
  EXPECT_FALSE(MPEGAFormatComp(&a, &b, 2));
  EXPECT_TRUE(MPEGAFormatComp(&a, &b, 3));
  EXPECT_FALSE(MPEGAFormatComp(&a, &a, 5));
  EXPECT_TRUE(IsAudioVideoCdCompliant(&a));
  EXPECT_FALSE(IsAudioVideoCdCompliant(&b));
  EXPECT_FALSE(IsAudioVideoCdCompliant(nullptr));

  uint16_t n = 99;
  EXPECT_EQ(MPEGACalculateNvalue(&a, &n), 1);
  EXPECT_EQ(n, 731);
  AudioFormatRecord l1 = a;
  l1.layer = 1;
  l1.bitRate = 32000;
  l1.samplingRate = 48000;
  EXPECT_EQ(MPEGACalculateNvalue(&l1, &n), 1);
  EXPECT_EQ(n, 32);
  EXPECT_EQ(MPEGAudioConvertFrameToMs2(&l1, 1), 8);
  l1.bitRate = 0;
  EXPECT_EQ(MPEGACalculateNvalue(&l1, &n), 0);
  EXPECT_EQ(n, 0);

  EXPECT_EQ(MPEGAudioConvertFrameToMs2(&a, 1), 26);
  EXPECT_EQ(MPEGAudioConvertFrameToMs2(&a, -1), -1);
  AudioFormatRecord r48 = a;
  r48.samplingRate = 48000;
  EXPECT_EQ(MPEGAudioConvertMsToFrame(&r48, 1000), 42);
  EXPECT_EQ(MPEGAudioConvertMsToFrame(&r48, -5), -1);

  AudioStreamBlock block{};
  block.format = a;
  block.frameCount = 10;
  EXPECT_EQ(MPEGAudioConvertFrameToMs(100, &block), 261);  // clamped to 10 frames
  EXPECT_EQ(MPEGAudioConvertFrameToMs(-1, &block), -1);
  // The clamped product is formed in 64 bits.
  block.frameCount = 0xFFFFFFFFu;
  block.format.samplingRate = 8000;
  EXPECT_EQ(MPEGAudioConvertFrameToMs(4000000, &block), 576000000);
}

std::vector<uint8_t> Ac3Frame(bool timecode1) {
  Bits b;
  b.Put(0x0B77, 16).Put(0, 16).Put(0, 2).Put(22, 6);     // 48 kHz, 224 kbit/s
  b.Put(8, 5).Put(1, 3).Put(2, 3).Put(1, 2);             // bsid, bsmod, acmod 2/0, dsurmod
  b.Put(1, 1).Put(27, 5).Put(1, 1).Put(0x5A, 8);         // lfeon, dialnorm, compr
  b.Put(1, 1).Put(9, 8).Put(1, 1).Put(21, 5).Put(2, 2);  // langcod, mixlevel/roomtyp
  b.Put(1, 1).Put(0, 1);                                 // copyrightb, origbs
  b.Put(timecode1, 1);
  if (timecode1) b.Put(0x1234, 14);
  b.Put(0, 1).Put(1, 1).Put(5, 6);  // no timecod2, addbsil 5
  b.bytes.resize(896, 0);
  return b.bytes;
}

TEST(Ac3, SyncInfoAndBitStreamInformation) {
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "byte-swapped" : "normal");
    auto bytes = Ac3Frame(true);
    if (swapped)
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    ByteStream s(bytes);
    AudioFormatRecord r{};
    r.timeCodes = 77;  // the swapped reader leaves what it does not read
    ASSERT_EQ(ReadAC3Format(s.buffer, &r, 1), 1);
    EXPECT_EQ(r.samplingRate, 48000);
    EXPECT_EQ(r.bitRate, 224000u);
    EXPECT_EQ(r.frameWords, 448);
    EXPECT_EQ(r.framesPerMegaSecond, static_cast<uint32_t>(48000.0f * 651.0417f));
    EXPECT_EQ(r.bsid, 8);
    EXPECT_EQ(r.bsmod, 1);
    EXPECT_EQ(r.acmod, 2);
    EXPECT_EQ(r.dsurmod, 1);
    EXPECT_EQ(r.cmixlev, 0);
    EXPECT_EQ(r.lfeon, 1);
    EXPECT_EQ(r.dialnorm, 27);
    EXPECT_EQ(r.compr, 0x5A);
    EXPECT_EQ(r.langcod, 9);
    EXPECT_EQ(r.mixlevelRoomtyp, (21 << 2) | 2);
    if (!swapped) {
      EXPECT_EQ(r.copyrightb, 1);
      EXPECT_EQ(r.timeCodeFlags, 2);
      EXPECT_EQ(r.timeCodes, 0x1234u << 14);
      EXPECT_EQ(r.addbsil, 5);
    } else {
      EXPECT_EQ(r.timeCodes, 77u);
    }
    EXPECT_EQ(LibraryLastError, 0);
  }
  // Sampling rate code 3 is read but not valid; frmsizecod beyond the table fails.
  auto bytes = Ac3Frame(false);
  bytes[4] = 0xC0 | 22;
  {
    ByteStream s(bytes);
    AudioFormatRecord r{};
    EXPECT_EQ(ReadAC3Format(s.buffer, &r, 0), 1);
    ByteStream v(bytes);
    EXPECT_EQ(ReadAC3Format(v.buffer, &r, 1), 0);
  }
  bytes[4] = 40;
  ByteStream bad(bytes);
  AudioFormatRecord r{};
  EXPECT_EQ(ReadAC3Format(bad.buffer, &r, 0), 0);
}

TEST(Ac3, FrameLengthsAndConversions) {
  // Words per frame by fscod at 32 kbit/s and 640 kbit/s (A/52 Table 5.18).
  EXPECT_EQ(audio::Ac3FrameWords(0, 0), 64u);
  EXPECT_EQ(audio::Ac3FrameWords(1, 0), 69u);
  EXPECT_EQ(audio::Ac3FrameWords(1, 1), 70u);
  EXPECT_EQ(audio::Ac3FrameWords(2, 0), 96u);
  EXPECT_EQ(audio::Ac3FrameWords(0, 37), 1280u);
  EXPECT_EQ(audio::Ac3FrameWords(1, 37), 1394u);
  EXPECT_EQ(audio::Ac3FrameWords(2, 37), 1920u);
  EXPECT_EQ(audio::Ac3FrameWords(0, 38), 0u);

  AudioFormatRecord r{};
  r.audioKind = kAudioKindAc3;
  r.samplingRate = 44100;
  r.bitRate = 384000;
  uint16_t n = 0;
  EXPECT_EQ(AC3ACalculateNvalue(&r, &n), 1);
  EXPECT_EQ(n, 835);
  EXPECT_EQ(AC3AudioConvertFrameToMs2(&r, 100), 3483);
  AudioStreamBlock block{};
  block.format = r;
  block.frameCount = 1000;
  EXPECT_EQ(AC3AudioConvertFrameToMs(100, &block), 3483);
  EXPECT_EQ(AC3AudioConvertFrameToMs(5000, &block), 34830);  // clamped
  r.samplingRate = 48000;
  EXPECT_EQ(AC3AudioConvertFrameToMs2(&r, 3), 96);
  EXPECT_EQ(AC3AudioConvertFrameToMs2(&r, -1), -1);
  AudioFormatRecord mpeg = r;
  mpeg.audioKind = 1;
  n = 7;
  EXPECT_EQ(AC3ACalculateNvalue(&mpeg, &n), 0);
  EXPECT_EQ(n, 7);  // untouched for another kind
  EXPECT_EQ(AC3AudioConvertFrameToMs2(&mpeg, 1), -1);
  AudioFormatRecord other = r;
  other.bitRate = 192000;
  EXPECT_FALSE(AC3FormatComp(&r, &other));
  other.bitRate = r.bitRate;
  other.dialnorm = 3;  // not compared
  EXPECT_TRUE(AC3FormatComp(&r, &other));
}

}  // namespace
