// Stream blocks and picture tables made in memory for the multiplexer tests.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "mpeglib/streams/mux/mux_context.h"

// Owns the blocks, tables and frame lists on the heap, while the context holds only raw pointers
// to them; they stay valid as the vectors grow, and the run must outlive every use of the context.
// Video enters the context at once, audio only in Compute, since its slot follows the last video.
// So add all streams before calling Compute.
struct MuxTestRun {
  std::vector<std::unique_ptr<VideoStreamBlock>> video;
  std::vector<std::unique_ptr<AudioStreamBlock>> audio;
  std::vector<std::unique_ptr<MuxPictureTable>> tables;
  std::unique_ptr<MuxContext> context = std::make_unique<MuxContext>();

  // frame_rate_code 3 is 25 pictures per second.
  MuxPictureTable& AddVideo(uint32_t bitRateValue, uint32_t vbv, uint32_t pictures,
                            uint32_t pictureSize, const char* pattern = "IPPP",
                            uint8_t rateCode = 3) {
    auto block = std::make_unique<VideoStreamBlock>();
    std::memset(block.get(), 0, sizeof(VideoStreamBlock));
    block->format.frameRateCode = rateCode;
    block->format.bitRateValue = bitRateValue;
    block->format.vbvBufferSizeValue = uint16_t(vbv);
    auto table = std::make_unique<MuxPictureTable>();
    // Two fields a picture is one frame period, so no picture is lengthened by repeated fields.
    std::vector<uint8_t> fields(pictures, 2);
    std::vector<uint16_t> temporal(pictures);
    const size_t n = std::strlen(pattern);
    for (uint32_t i = 0; i < pictures; ++i) {
      MuxPicture p;
      p.start = uint64_t(i) * pictureSize;
      p.size = pictureSize;
      const char c = pattern[i % n];
      p.type = c == 'I' ? 1 : c == 'P' ? 2 : 3;
      table->pictures.push_back(p);
      temporal[i] = uint16_t(i);
    }
    // Coding order IPBB... keeps the display order of the pattern: an anchor
    // followed by B pictures is shown after them.
    for (uint32_t i = 0; i < pictures; ++i) {
      if (table->pictures[i].type != 3) {
        uint32_t b = i + 1;
        while (b < pictures && table->pictures[b].type == 3) ++b;
        const uint32_t bs = b - i - 1;
        if (bs) {
          temporal[i] = uint16_t(i + bs);
          for (uint32_t x = i + 1; x < b; ++x) temporal[x] = uint16_t(x - 1);
        }
      }
    }
    table->payloadBytes = uint64_t(pictures) * pictureSize;
    table->ComputeTimes(fields, temporal, {});
    const uint32_t k = uint32_t(video.size());
    context->video[k] = block.get();
    context->pictures[k] = table.get();
    context->totalBytes[k] = table->payloadBytes;
    video.push_back(std::move(block));
    tables.push_back(std::move(table));
    // The reference is to the heap object, so it survives later AddVideo calls and a test may edit
    // sizes and starts through it.
    return *tables.back();
  }

  AudioStreamBlock& AddAudio(uint32_t bitRate, uint16_t samplingRate, uint8_t layer,
                             uint64_t size) {
    auto block = std::make_unique<AudioStreamBlock>();
    std::memset(block.get(), 0, sizeof(AudioStreamBlock));
    block->format.bitRate = bitRate;
    block->format.samplingRate = samplingRate;
    block->format.layer = layer;
    block->format.audioKind = kAudioKindMpeg1;
    audio.push_back(std::move(block));
    // Held here until Compute, because the index into totalBytes depends on how many videos there
    // are.
    sizes.push_back(size);
    return *audio.back();
  }

  // Puts the audio blocks behind the video streams and runs the parameter step.
  int Compute(const int32_t* videoStart = nullptr, const int32_t* audioStart = nullptr,
              bool videoCd = false, MPEGErrorCode* errorOut = nullptr) {
    const uint32_t v = uint32_t(video.size()), a = uint32_t(audio.size());
    // A repeated Compute builds the lists anew, so starts a test assigned to them earlier are
    // lost.
    frames.clear();
    for (uint32_t j = 0; j < a; ++j) {
      context->audio[j] = audio[j].get();
      context->totalBytes[v + j] = sizes[j];
      frames.push_back(NominalFrames(audio[j]->format, sizes[j]));
      context->frames[j] = frames.back().get();
    }
    StreamSourceDescriptor templ{};
    MPEGErrorCode error = 0;
    const int r = videoCd ? ComputeVideoCdMuxParameters(v, a, videoStart, audioStart, context.get(),
                                                        &templ, &error)
                          : ComputeMuxParameters(v, a, videoStart, audioStart, 0, 0, context.get(),
                                                 &templ, nullptr, &error);
    if (errorOut) *errorOut = error;
    return r;
  }

  // Frames of a stream whose encoder padded exactly to the nominal size:
  // frame n starts at trunc(n x size).
  static std::unique_ptr<MuxAudioFrames> NominalFrames(const AudioFormatRecord& f, uint64_t size) {
    const double frame = double(f.bitRate) * 48 / f.samplingRate * (f.layer == 1 ? 1 : 3);
    std::vector<uint64_t> starts;
    // Each start is multiplied out afresh, so truncation does not add up: at 417.96 bytes the
    // starts are 0, 417, 835. A frame size under one byte, as from a zero bit rate, gives an empty
    // list; without that test the start would stay at 0 and the loop would not end.
    for (uint64_t n = 0; frame >= 1 && uint64_t(double(n) * frame) < size; ++n) {
      starts.push_back(uint64_t(double(n) * frame));
    }
    auto frames = std::make_unique<MuxAudioFrames>();
    frames->Assign(std::move(starts), size);
    return frames;
  }

  std::vector<uint64_t> sizes;
  std::vector<std::unique_ptr<MuxAudioFrames>> frames;
};
