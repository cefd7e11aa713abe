// Helpers of the re-encoding tests: a video output over a file in a
// source's format, the picture headers of an elementary stream read
// independently of the library, and pictures decoded by ffmpeg.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/video_encoder.h"
#include "mpeglib/streams/writers/output_file.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/writers/video_output.h"
#include "platform/win32/handles.h"
#include "mpeglib/access/video_syntax.h"
#include "tests/support/stream_test_support.h"

namespace reencode_test {

using stream_test::Bytes;

// A source video stream with its decoder open.
struct SourceVideo {
  std::string name;
  indextest::Source file;
  indextest::Video video;
  explicit SourceVideo(const std::string& fixture)
      : name(fixture), file(fixture), video(file.get(), 0) {
    InitVideoDecoder();
    InitVideoEncoder();
    if (video.get()) {
      VideoGetInfo(video.get(), nullptr, 1);
      VideoDecoderOpen(video.get(), 1);
    }
  }
  ~SourceVideo() {
    if (video.get()) VideoDecoderClose(video.get());
    ExitVideoEncoder();
    ExitVideoDecoder();
  }
  VideoStreamBlock Block() const {
    auto* b = static_cast<VideoStreamBlock*>(GlobalLock(video.get()));
    const VideoStreamBlock copy = *b;
    GlobalUnlock(video.get());
    return copy;
  }
};

// An output block in the source's format over a new file, with a byte area
// that holds the largest coded picture and an index.
struct TestOutput {
  HGLOBAL file = 0;
  HGLOBAL block = 0;
  CBitWriter* writer = nullptr;

  TestOutput(const std::string& path, const SourceVideo& source) {
    file = CreateOutputFile(path.c_str(), source.file.get());
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoOutputBlock));
    VideoOutputBlock* b = Lock();
    b->descriptor = file;
    b->format = source.Block().format;
    const uint32_t macroblocks =
        ((b->format.horizontalSize + 15) / 16) * ((b->format.verticalSize + 15) / 16);
    writer = CreateOutputWriter(1400 * macroblocks + 4096);
    b->byteArea = RegisterObjectHandle(writer, kHandleByteArea);
    b->index = CreateIndex(block, kIndexVideo, 0, IndexDirectory(), 64);
    Unlock();
  }
  ~TestOutput() {
    VideoOutputBlock* b = Lock();
    DeleteIndex(b->index);
    ReleaseObjectHandle(b->byteArea);
    Unlock();
    DeleteOutputWriter(writer);
    GlobalFree(block);
    if (file) CloseOutputFile(file);
  }
  VideoOutputBlock* Lock() const { return static_cast<VideoOutputBlock*>(GlobalLock(block)); }
  void Unlock() const { GlobalUnlock(block); }

  // A sequence header (with its extension) and a GOP header for the
  // pictures written so far.
  void WriteHeaders() {
    VideoOutputBlock* b = Lock();
    WriteSequenceHeader(writer, b->format);
    WriteSequenceExtension(b->format);
    WriteGopHeader(writer, int32_t(b->picturesWritten),
                   video::StoredPictureRate(b->format.frameRateCode));
    EXPECT_EQ(EmitOutput(b), 1);
    Unlock();
  }
  // Copies source picture n as it is coded, with temporal_reference tr.
  void CopyPicture(const SourceVideo& source, int32_t n, uint32_t tr, uint32_t number) {
    const VideoStreamBlock s = source.Block();
    uint32_t r;
    PictIndexRecord p{};
    ASSERT_TRUE(GetIndexPosition(s.index, uint32_t(n), &r) && GetPictIndex(s.index, r, &p));
    const Bytes all = stream_test::ReadAll(Fixture(source.name));
    Bytes picture(all.begin() + RecordPosition(p), all.begin() + RecordPosition(p) + p.size);
    picture[4] = uint8_t(tr >> 2);
    picture[5] = uint8_t((picture[5] & 0x3F) | ((tr & 3) << 6));
    VideoOutputBlock* b = Lock();
    const uint64_t at = b->bytesWritten;
    EXPECT_EQ(WriteVideoOutputData(b, uint32_t(picture.size()), picture.data()), 1);
    EXPECT_EQ(SaveOutputPicture(b, number, at, p.size, 0, p.pictureType), 1);
    Unlock();
  }
  void Advance(uint32_t pictures) {
    Lock()->picturesWritten += pictures;
    Unlock();
  }
  void End() {
    VideoOutputBlock* b = Lock();
    WriteSequenceEndCode(writer);
    EXPECT_EQ(EmitOutput(b), 1);
    Unlock();
  }
};

// What a picture header says.
struct PictureHeader {
  uint32_t temporalReference, type, vbvDelay;
};

inline std::vector<PictureHeader> PictureHeaders(const Bytes& d) {
  std::vector<PictureHeader> out;
  for (size_t i = 0; i + 8 <= d.size(); ++i) {
    if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1 || d[i + 3] != 0) continue;
    const uint32_t bits =
        uint32_t(d[i + 4]) << 24 | uint32_t(d[i + 5]) << 16 | uint32_t(d[i + 6]) << 8 | d[i + 7];
    out.push_back({bits >> 22, (bits >> 19) & 7, (bits >> 3) & 0xFFFF});
  }
  return out;
}

inline bool HaveFfmpeg() { return stream_test::HaveTool("ffmpeg"); }

// What ffmpeg reports while decoding a file (empty for a clean stream). The
// pictures go to a muxer without time stamps: ffmpeg guesses the stamps of a
// bare elementary stream, and the null muxer complains about its own guesses
// for the last picture of a very short stream (I, P, B in coding order).
inline std::string FfmpegComplaints(const std::string& path) {
  return stream_test::Capture("ffmpeg -nostdin -v error -i '" + path +
                              "' -f rawvideo -y /dev/null 2>&1");
}

// The luma planes of every picture ffmpeg decodes, in display order.
inline std::vector<Bytes> FfmpegLuma(const std::string& path, uint32_t width, uint32_t height) {
  const Bytes raw = [&] {
    const std::string s = stream_test::Capture("ffmpeg -nostdin -v quiet -i '" + path +
                                               "' -fps_mode passthrough -f rawvideo "
                                               "-pix_fmt yuv420p - 2>/dev/null");
    return Bytes(s.begin(), s.end());
  }();
  const size_t luma = size_t(width) * height, frame = luma * 3 / 2;
  std::vector<Bytes> pictures;
  for (size_t at = 0; at + frame <= raw.size(); at += frame)
    pictures.emplace_back(raw.begin() + at, raw.begin() + at + luma);
  return pictures;
}

inline double LumaPsnr(const Bytes& a, const Bytes& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  if (sum == 0) return 99.0;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

}  // namespace reencode_test
