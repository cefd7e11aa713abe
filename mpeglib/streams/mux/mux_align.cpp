// Matching picture and audio-frame ranges for the callers of the multiplexer.
#include <algorithm>
#include <cstdint>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/streams/mux/mux_run.h"
#include "mpeglib/access/video_syntax.h"

namespace {

constexpr double kMegaSecond = 1e6;

// A video and an audio block locked for the length of a call.
struct LockedPair {
  LockedPair(HGLOBAL v, HGLOBAL a) : video(v), audio(a) {}
  bool Locked() const { return video && audio; }
  BlockLock<VideoStreamBlock> video;
  BlockLock<AudioStreamBlock> audio;
};

bool HasRecord(HINDEX h, uint32_t picture) {
  CStreamIndex* index = CStreamIndex::FromHandle(h);
  PictIndexRecord r;
  return index && index->GetPictureRecord(picture, &r);
}

// The first time stamp the index of a stream found; 0 without an index.
int64_t FirstPts(HINDEX h) {
  CStreamIndex* index = CStreamIndex::FromHandle(h);
  return index ? int64_t(index->GetIndexFirstPTS()) : 0;
}

uint32_t Clamp(int64_t v, uint32_t count) {
  return uint32_t(std::clamp<int64_t>(v, 0, int64_t(count) - 1));
}

}  // namespace

int AlignAudioToVideoRange(HGLOBAL audio, HGLOBAL video, uint32_t* firstPicture,
                           uint32_t* lastPicture, uint32_t* firstFrame, uint32_t* lastFrame,
                           double offsetSeconds) {
  LockedPair pair(video, audio);
  if (!pair.Locked()) return 0;
  const VideoStreamBlock& v = *pair.video.get();
  const AudioStreamBlock& a = *pair.audio.get();
  const uint32_t pictures = std::max<uint32_t>(v.pictureCount, 1);
  const uint32_t frames = std::max<uint32_t>(a.frameCount, 1);
  const double rate = video::ExactPictureRate(v.format.frameRateCode).Value();
  const double framesPerSecond = a.format.framesPerMegaSecond / kMegaSecond;
  uint32_t first = Clamp(int64_t(int32_t(*firstPicture)), pictures);
  if (*firstPicture > *lastPicture) first = *lastPicture;
  first = std::min(first, pictures - 1);
  if (!HasRecord(v.index, first)) return 0;
  uint32_t last = Clamp(int64_t(int32_t(*lastPicture)), pictures);
  if (!HasRecord(v.index, last)) return 0;
  // Only the audio moves: to the pictures' time by the streams' first time
  // stamps, and its start earlier by the offset, no earlier than its first frame.
  double shift = 0;
  const int64_t pv = FirstPts(v.index);
  const int64_t pa = FirstPts(a.index);
  if (pv >= 0 && pa >= 0) shift = double(int32_t(uint32_t(pv - pa))) / ps::kClockRate;
  const double audioStart = std::max(first / rate + shift - offsetSeconds, 0.0);
  int64_t endFrame = int64_t(((last + 1) / rate + shift) * framesPerSecond - 0.5);
  endFrame = std::clamp<int64_t>(endFrame, 0, int64_t(frames) - 1);
  uint32_t startFrame =
      Clamp(MPEGAudioConvertMsToFrame(&a.format, int32_t(audioStart * 1000)), frames);
  if (startFrame > uint32_t(endFrame)) endFrame = startFrame;
  *firstPicture = first;
  *lastPicture = last;
  *firstFrame = startFrame;
  *lastFrame = uint32_t(endFrame);
  return 1;
}

int GetAudioVideoDurationDelta(HGLOBAL audio, HGLOBAL video, double* result) {
  LockedPair pair(video, audio);
  if (!pair.Locked()) return 0;
  const double rate = video::ExactPictureRate(pair.video->format.frameRateCode).Value();
  const double framesPerSecond = pair.audio->format.framesPerMegaSecond / kMegaSecond;
  *result = (rate > 0 ? pair.video->pictureCount / rate : 0) -
            (framesPerSecond > 0 ? pair.audio->frameCount / framesPerSecond : 0);
  return 1;
}
