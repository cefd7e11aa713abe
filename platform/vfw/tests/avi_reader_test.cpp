// AVIFile over the committed ffmpeg fixtures: headers, formats, pictures and
// PCM against what ffmpeg decodes, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/vfw/vfw.h"
#include "tests/support/fixtures.h"

namespace {

// Opens AVI fixtures through the AVIFile calls and compares what comes back with tables of
// expected values and with decoded .bgr and .pcm files lying beside them. Avi owns the file
// reference, while each stream and get-frame object a test obtains has to be released by the test
// itself. The last tests write broken input to a scratch file and check the error codes, or that
// reading runs to its end.
const std::string kDir = Fixture("avi/");

// A file that cannot be opened gives an empty vector, so a missing fixture shows up in the
// callers' size checks.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An open file and its streams, released at the end of the test.
struct Avi {
  PAVIFILE file = nullptr;
  HRESULT result;
  // Keeps the result instead of asserting, so that tests can also examine an open that fails.
  explicit Avi(const std::string& path) {
    result = AVIFileOpen(&file, path.c_str(), OF_READ, nullptr);
  }
  ~Avi() {
    // The pointer is null after a failed open, and also when a test has released the file itself.
    if (file != nullptr) AVIFileRelease(file);
  }
  // Turns every error into nullptr; a stream that is returned belongs to the caller, who must call
  // AVIStreamRelease.
  PAVISTREAM Stream(DWORD type, LONG n = 0) const {
    PAVISTREAM s = nullptr;
    return AVIFileGetStream(file, &s, type, n) == AVIERR_OK ? s : nullptr;
  }
};

// Asks twice: the first call, without a buffer, only yields the size that the second one needs.
std::vector<uint8_t> Format(PAVISTREAM s) {
  LONG size = 0;
  EXPECT_EQ(AVIStreamReadFormat(s, 0, nullptr, &size), AVIERR_OK);
  std::vector<uint8_t> f((size_t)size);
  EXPECT_EQ(AVIStreamReadFormat(s, 0, f.data(), &size), AVIERR_OK);
  return f;
}

// A file whose header names no stream opens with none to give.
TEST(AviFile, FileWithoutStreams) {
  Avi avi(kDir + "no_streams.avi");
  ASSERT_EQ(avi.result, AVIERR_OK);
  AVIFILEINFO info;
  ASSERT_EQ(AVIFileInfo(avi.file, &info, sizeof info), AVIERR_OK);
  EXPECT_EQ(info.dwStreams, 0u);
  PAVISTREAM s = nullptr;
  EXPECT_NE(AVIFileGetStream(avi.file, &s, 0, 0), AVIERR_OK);
  EXPECT_EQ(s, nullptr);
}

TEST(AviFile, HeadersAndPictureFormats) {
  struct Case {
    const char* name;
    DWORD streams, width, height;
    LONG frames;
    WORD pictureBits;  // of the get-frame DIB; 0: cannot be decompressed
    DWORD colours;
  } cases[] = {
      {"rgb24_topdown", 1, 32, 24, 4, 24, 0},
      {"rgb24_bottomup", 1, 32, 24, 4, 24, 0},
      {"rgb32", 1, 32, 24, 4, 32, 0},
      {"pal8", 1, 32, 24, 4, 8, 256},
      {"rgb555", 1, 32, 24, 4, 16, 0},
      {"yuy2", 1, 32, 24, 4, 24, 0},
      {"odd_width", 1, 33, 17, 3, 24, 0},
      {"two_video", 2, 32, 24, 3, 24, 0},
      {"mjpeg", 1, 32, 24, 3, 0, 0},
      {"empty_chunk", 1, 32, 24, 6, 24, 0},
      {"pcm_s16_stereo", 2, 32, 24, 5, 24, 0},
      {"truncated", 2, 32, 24, 2, 24, 0},
      {"pal8_no_colour_count", 1, 32, 24, 4, 8, 256},
      {"mono_1bit", 1, 32, 24, 2, 0, 0},
      {"colours_4bit", 1, 32, 24, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Avi avi(kDir + c.name + ".avi");
    ASSERT_EQ(avi.result, AVIERR_OK);
    AVIFILEINFO info;
    ASSERT_EQ(AVIFileInfo(avi.file, &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.dwStreams, c.streams);
    // ffmpeg puts its last video stream's size into the main header.
    DWORD mainSize = std::strcmp(c.name, "two_video") == 0 ? 16 : c.width;
    EXPECT_EQ(info.dwWidth, mainSize);
    EXPECT_EQ(info.dwHeight, mainSize == 16 ? 16 : c.height);
    // This is an integer division, so 5/1 and 10/2 both pass, and so would a rate slightly above
    // 5.
    EXPECT_EQ(info.dwRate / info.dwScale, 5u);  // 5 pictures a second
    PAVISTREAM v = avi.Stream(streamtypeVIDEO);
    ASSERT_NE(v, nullptr);
    AVISTREAMINFO si;
    ASSERT_EQ(AVIStreamInfo(v, &si, sizeof si), AVIERR_OK);
    EXPECT_EQ(si.dwRate / si.dwScale, 5u);
    EXPECT_EQ(AVIStreamLength(v), c.frames);
    EXPECT_EQ((LONG)si.dwLength, c.frames);
    PGETFRAME g = AVIStreamGetFrameOpen(v, nullptr);
    // Compressed, 1-bit and 4-bit video still opens and reports its length; only the get-frame
    // object is refused.
    if (c.pictureBits == 0) {
      EXPECT_EQ(g, nullptr);
    } else {
      ASSERT_NE(g, nullptr);
      auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(g, 0));
      ASSERT_NE(dib, nullptr);
      EXPECT_EQ(dib->biBitCount, c.pictureBits);
      EXPECT_EQ(dib->biWidth, (LONG)c.width);
      EXPECT_EQ(dib->biHeight, (LONG)c.height);  // bottom-up, whatever the file
      EXPECT_EQ(dib->biClrUsed, c.colours);
      // Rows are padded to 4 bytes: 33 pixels of 24 bits take 99 bytes, stored as 100, so 17 rows
      // make 1700.
      EXPECT_EQ(dib->biSizeImage, (c.width * c.pictureBits / 8 + 3) / 4 * 4 * c.height);
      // Valid positions run from 0 to frames - 1; one step outside at either end must give no
      // picture.
      EXPECT_EQ(AVIStreamGetFrame(g, c.frames), nullptr);
      EXPECT_EQ(AVIStreamGetFrame(g, -1), nullptr);
      AVIStreamGetFrameClose(g);
    }
    AVIStreamRelease(v);
  }
}

// 24-bit pictures: the DIB's rows, without their padding, are ffmpeg's.
TEST(AviFile, PicturesInAnyOrderEqualFfmpegs) {
  for (const char* name : {"rgb24_topdown", "odd_width", "yuy2", "empty_chunk", "no_index"}) {
    SCOPED_TRACE(name);
    Avi avi(kDir + name + ".avi");
    PAVISTREAM v = avi.Stream(streamtypeVIDEO);
    PGETFRAME g = AVIStreamGetFrameOpen(v, nullptr);
    ASSERT_NE(g, nullptr);
    std::vector<uint8_t> expected = ReadAll(kDir + name + ".bgr");
    LONG n = AVIStreamLength(v);
    // Backwards, then each picture twice: no picture depends on the one before.
    for (LONG k = 2 * n - 1; k >= 0; --k) {
      // Halving k visits each position twice in a row: with 3 pictures, 2, 2, 1, 1, 0, 0.
      LONG i = k / 2;
      auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(g, i));
      ASSERT_NE(dib, nullptr);
      size_t row = (size_t)dib->biWidth * 3, stride = (row + 3) & ~(size_t)3;
      // The expected file holds all n pictures back to back without row padding, in the same
      // bottom-up row order as the DIB.
      ASSERT_EQ(expected.size(), row * dib->biHeight * n);
      // A 24-bit DIB here has no colour table, so its pixels follow the header directly.
      const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
      int worst = 0;
      for (LONG r = 0; r < dib->biHeight; ++r)
        for (size_t b = 0; b < row; ++b)
          worst =
              std::max(worst, std::abs(bits[r * stride + b] -
                                       expected[(size_t)i * row * dib->biHeight + r * row + b]));
      // YUY2 has to be converted to RGB, where rounding may differ, so a byte may be off by up to
      // 3; the other files must match exactly.
      EXPECT_LE(worst, std::strcmp(name, "yuy2") == 0 ? 3 : 0) << "picture " << i;
    }
    AVIStreamGetFrameClose(g);
    AVIStreamRelease(v);
  }
}

TEST(AviFile, PcmReadsAcrossChunksEqualFfmpegs) {
  struct Case {
    const char* name;
    WORD channels, bits;
  } cases[] = {{"pcm_u8_mono", 1, 8},
               {"pcm_u8_stereo", 2, 8},
               {"pcm_s16_stereo", 2, 16},
               {"audio_only_s16_mono", 1, 16},
               {"truncated", 2, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Avi avi(kDir + c.name + ".avi");
    PAVISTREAM a = avi.Stream(streamtypeAUDIO);
    ASSERT_NE(a, nullptr);
    std::vector<uint8_t> f = Format(a);
    WAVEFORMATEX wf{};
    // The stored format may be shorter than WAVEFORMATEX, whose last field plain PCM can omit; the
    // fields not copied stay zero.
    std::memcpy(&wf, f.data(), std::min(f.size(), sizeof wf));
    EXPECT_EQ(wf.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wf.nChannels, c.channels);
    EXPECT_EQ(wf.wBitsPerSample, c.bits);
    std::vector<uint8_t> expected = ReadAll(kDir + c.name + ".pcm");
    LONG block = wf.nBlockAlign, length = AVIStreamLength(a), start = AVIStreamStart(a);
    // The stream length counts blocks, not bytes: a 16-bit stereo block is 4 bytes.
    ASSERT_EQ((size_t)length * block, expected.size());
    // 1000 samples at a time: reads begin and end inside chunks.
    std::vector<uint8_t> got;
    for (LONG pos = 0; pos < length;) {
      std::vector<uint8_t> buf(1000 * (size_t)block);
      LONG bytes = 0, samples = 0;
      ASSERT_EQ(AVIStreamRead(a, start + pos, 1000, buf.data(), (LONG)buf.size(), &bytes, &samples),
                AVIERR_OK);
      // Without this check a successful read of no samples would leave pos unchanged and the loop
      // would never end.
      ASSERT_GT(samples, 0);
      ASSERT_EQ(bytes, samples * block);
      // The last read usually returns fewer than 1000 samples, so only the bytes reported are
      // kept.
      got.insert(got.end(), buf.begin(), buf.begin() + bytes);
      pos += samples;
    }
    EXPECT_EQ(got, expected);
    // Starting from -1 shows that the read at the end really stores 0 in samples.
    LONG bytes = -1, samples = -1;
    uint8_t one[8];
    // Reading exactly at the end succeeds with no samples; one position further is an error.
    EXPECT_EQ(AVIStreamRead(a, start + length, 1, one, sizeof one, &bytes, &samples), AVIERR_OK);
    EXPECT_EQ(samples, 0);
    EXPECT_NE(AVIStreamRead(a, start + length + 1, 1, one, sizeof one, &bytes, &samples),
              AVIERR_OK);
    // The buffer is one byte short of a single block, which for 8-bit mono means a size of 0.
    EXPECT_EQ(AVIStreamRead(a, 0, 4, one, block - 1, &bytes, &samples), AVIERR_BUFFERTOOSMALL);
    AVIStreamRelease(a);
  }
}

TEST(AviFile, OtherAudioFormatsAreReturnedWithTheirTag) {
  Avi avi(kDir + "adpcm.avi");
  PAVISTREAM a = avi.Stream(streamtypeAUDIO);
  ASSERT_NE(a, nullptr);
  std::vector<uint8_t> f = Format(a);
  // 18 bytes are a whole WAVEFORMATEX; the format tag is its first two bytes, low byte first.
  ASSERT_GE(f.size(), 18u);
  EXPECT_EQ(f[0] | f[1] << 8, 2);    // Microsoft ADPCM
  EXPECT_EQ(AVIStreamLength(a), 5);  // blocks
  AVIStreamRelease(a);
  Avi only(kDir + "audio_only_s16_mono.avi");
  EXPECT_EQ(only.Stream(streamtypeVIDEO), nullptr);
}

TEST(AviFile, StreamsByTypeAndNumber) {
  Avi avi(kDir + "pcm_u8_stereo.avi");
  // With type 0 the number counts all streams; with a type it counts only those of that type, so
  // v1 asks for a second video stream.
  PAVISTREAM s0 = avi.Stream(0, 0), s1 = avi.Stream(0, 1), v1 = avi.Stream(streamtypeVIDEO, 1);
  AVISTREAMINFO i0, i1;
  ASSERT_NE(s0, nullptr);
  ASSERT_NE(s1, nullptr);
  AVIStreamInfo(s0, &i0, sizeof i0);
  AVIStreamInfo(s1, &i1, sizeof i1);
  EXPECT_EQ(i0.fccType, streamtypeVIDEO);
  EXPECT_EQ(i1.fccType, streamtypeAUDIO);
  EXPECT_EQ(v1, nullptr);
  EXPECT_EQ(avi.Stream(0, 2), nullptr);
  // A stream stays readable after its file's release.
  AVIFileRelease(avi.file);
  // Keeps the destructor from releasing the file a second time.
  avi.file = nullptr;
  PGETFRAME g = AVIStreamGetFrameOpen(s0, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_NE(AVIStreamGetFrame(g, 4), nullptr);
  AVIStreamGetFrameClose(g);
  AVIStreamRelease(s0);
  AVIStreamRelease(s1);
}

TEST(AviFile, OpenErrors) {
  const std::string tmp = ScratchPath("vfw_open_errors.avi");
  std::vector<uint8_t> good = ReadAll(kDir + "rgb24_topdown.avi");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    HRESULT result;
  } cases[] = {
      {"empty", {}, AVIERR_BADFORMAT},
      {"not RIFF", std::vector<uint8_t>(good.size(), 'x'), AVIERR_BADFORMAT},
      {"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + 200), AVIERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Avi opens it.
    std::ofstream(tmp, std::ios::binary)
        .write((const char*)c.bytes.data(), (std::streamsize)c.bytes.size());
    Avi avi(tmp);
    EXPECT_EQ(avi.result, c.result);
    EXPECT_EQ(avi.file, nullptr);
  }
  Avi missing(kDir + "no such file.avi");
  EXPECT_EQ(missing.result, AVIERR_FILEOPEN);
  PAVIFILE f = nullptr;
  // This file opens for reading in the tests above, so the error comes from the mode alone.
  EXPECT_EQ(AVIFileOpen(&f, (kDir + "pal8.avi").c_str(), OF_WRITE, nullptr), AVIERR_READONLY);
  std::remove(tmp.c_str());
}

// Every prefix of a file, and copies with bytes changed: never a crash, and
// every picture given is whole.
TEST(AviFile, DamagedFilesAreReadSafely) {
  const std::string tmp = ScratchPath("vfw_damaged.avi");
  std::vector<uint8_t> good = ReadAll(kDir + "pcm_s16_stereo.avi");
  // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
  std::mt19937 random(7);
  auto readEverything = [&](const std::vector<uint8_t>& bytes) {
    std::ofstream(tmp, std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    Avi avi(tmp);
    // Refusing a damaged file is a valid outcome; only files that open are read further.
    if (avi.result != AVIERR_OK) return;
    for (LONG n = 0;; ++n) {
      PAVISTREAM s = avi.Stream(0, n);
      if (s == nullptr) break;
      if (PGETFRAME g = AVIStreamGetFrameOpen(s, nullptr)) {
        for (LONG i = 0; i < AVIStreamLength(s); ++i) {
          auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(g, i));
          // A damaged picture may be missing, but one that is returned must have a size.
          if (dib != nullptr) {
            ASSERT_GT(dib->biSizeImage, 0u);
          }
        }
        AVIStreamGetFrameClose(g);
      }
      std::vector<uint8_t> buf(4096);
      LONG bytesRead, samples;
      // Moves on by at least one sample, so a read that succeeds with none cannot hold the loop in
      // place.
      for (LONG pos = 0; pos < AVIStreamLength(s); pos += std::max<LONG>(samples, 1))
        if (AVIStreamRead(s, pos, 4096, buf.data(), (LONG)buf.size(), &bytesRead, &samples) !=
            AVIERR_OK)
          break;
      AVIStreamRelease(s);
    }
  };
  // The cuts are 97 bytes apart, starting with an empty file: 0, 97, 194 and so on.
  for (size_t cut = 0; cut < good.size(); cut += 97)
    readEverything(std::vector<uint8_t>(good.begin(), good.begin() + cut));
  for (int k = 0; k < 300; ++k) {
    // Each round starts from the intact bytes, so damage does not build up beyond four changes.
    std::vector<uint8_t> bad = good;
    for (int j = 0; j < 4; ++j) {
      // Mostly the headers and the index, where the sizes and offsets are.
      size_t at = random() % 2 ? random() % 5600 : bad.size() - 1 - random() % 200;
      bad[at] = (uint8_t)random();
    }
    readEverything(bad);
  }
  std::remove(tmp.c_str());
}

}  // namespace
