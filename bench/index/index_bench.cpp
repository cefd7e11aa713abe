// Opens an MPEG file, builds the index of one video and one audio stream the
// way the editor does, and walks it: every picture in display order, every
// picture in coding order, picture by picture through the stream, and every
// audio frame. The three picture walks must agree.
//
// usage: index_bench FILE [--video N] [--audio N] [--list]
//   Without --video and --audio: video 0 and audio 0 where present. In
//   pack-based files audio N counts audio streams in order of their first
//   packet. --list prints one line per picture (display order) and per audio
//   frame before the summary line:
//   pictures=P audio_frames=A seconds=S open_seconds=O (O: until the video
//   stream is measured)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/support/bench_output.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"

namespace {

struct Options {
  std::string path;
  int video = -1;
  int audio = -1;
  bool list = false;
};

// The file being indexed, named in the failure line.
std::string g_path;

// The failure line of a call's code; a call that left no code fails as the
// index's own inconsistency.
int Fail(const char* call, uint16_t code) {
  std::fprintf(stderr, "index_bench: %s failed\n", call);
  return BenchFail(code ? code : uint16_t(kErrorIndexRecord), g_path);
}

// Walks that disagree: what differs, then the line of a bad index record.
int Differ(const char* what) {
  std::fprintf(stderr, "index_bench: %s\n", what);
  return BenchFail(kErrorIndexRecord, g_path);
}

// AC-3 sub-streams of private stream 1 are keyed kAc3Key + sub-stream id.
constexpr unsigned kAc3Key = 0x100;

// Audio stream ids of a pack-based file in order of their first packet
// (MPEG audio by stream id; AC-3 by kAc3Key + sub-stream id).
std::vector<unsigned> AudioStreamsInOrder(const std::string& path) {
  std::vector<unsigned> ids;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ids;
  std::vector<uint8_t> d(1 << 20);
  d.resize(std::fread(d.data(), 1, d.size(), f));
  std::fclose(f);
  ps::Generation generation = ps::Generation::kMpeg2;
  size_t i = 0;
  while (i + 6 <= d.size()) {
    if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1) {
      ++i;
      continue;
    }
    const std::span<const uint8_t> rest(d.data() + i, d.size() - i);
    const uint8_t id = d[i + 3];
    if (id == kStartCodePack) {
      ps::PackHeader pack;
      const ps::Result r = ps::ParsePackHeader(rest, &pack);
      if (r.status == ps::Status::kNeedMore) break;
      if (!r.ok()) {
        ++i;
        continue;
      }
      generation = pack.generation;
      i += r.length;
      continue;
    }
    if (!IsSystemStartCode(id)) {
      ++i;
      continue;
    }
    unsigned key = 0;
    if (IsAudioStreamId(id)) key = id;
    ps::PesHeader h;
    if (id == kStreamIdPrivate1 && ps::ParsePesHeader(rest, generation, &h).ok()) {
      const size_t p = i + h.headerLength;
      if (p < d.size() && IsAc3SubStream(d[p])) key = kAc3Key + d[p];
    }
    bool seen = false;
    for (unsigned k : ids) seen = seen || k == key;
    if (key && !seen) ids.push_back(key);
    i += 6 + ps::ReadPacketLength(&d[i]);
  }
  return ids;
}

// The facts of a record the three walks must agree on.
uint64_t Mix(const PictIndexRecord& r) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {uint64_t(r.pictureNumber), uint64_t(r.pictureType), RecordPosition(r),
                     uint64_t(r.packetOffset), uint64_t(r.size)}) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  return h ^ (h >> 31);
}

// A walk summed up without keeping it: its records in any order (sum) and
// in walk order (chain).
struct Walk {
  uint64_t sum = 0, chain = 0;
  uint32_t count = 0;
  void Add(const PictIndexRecord& r) {
    const uint64_t m = Mix(r);
    sum += m;
    chain = (chain ^ m) * 0x94D049BB133111EBull + count;
    ++count;
  }
};

std::chrono::steady_clock::time_point g_start;
double g_openSeconds = 0;  // from the start until the video stream is measured

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

const char* TypeName(uint32_t t) { return t == 1 ? "I" : t == 2 ? "P" : t == 3 ? "B" : "?"; }

int WalkVideo(HGLOBAL stream, uint32_t kind, bool list, uint32_t* pictures) {
  const bool quick = IsPackBasedKind(kind);
  uint32_t info[4];
  if (!VideoGetInfo(stream, info, quick ? 1 : 0)) return Fail("VideoGetInfo", LibraryLastError);
  g_openSeconds = SecondsSince(g_start);
  const uint32_t count = info[2];
  auto* block = static_cast<VideoStreamBlock*>(GlobalLock(stream));
  const HINDEX index = block->index;
  GlobalUnlock(stream);
  Walk display, coding, stepped;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t r;
    PictIndexRecord rec;
    if (!GetIndexPosition(index, n, &r)) return Fail("GetIndexPosition", GetIndexError(index));
    if (!GetPictIndex(index, r, &rec)) return Fail("GetPictIndex", GetIndexError(index));
    if (rec.pictureNumber != n)
      return Differ("a display-order record has another picture's number");
    display.Add(rec);
    if (list)
      std::printf("n=%u type=%s pos=%llu size=%u\n", n, TypeName(rec.pictureType),
                  (unsigned long long)RecordPosition(rec), rec.size);
  }
  // Coding order through GetNextIndex.
  uint32_t r0;
  if (!GetIndexPosition(index, 0, &r0)) return Fail("GetIndexPosition", GetIndexError(index));
  for (auto* p = static_cast<PictIndexRecord*>(GetIndex(index, 0)); p;
       p = static_cast<PictIndexRecord*>(GetNextIndex(index))) {
    if (p->pictureNumber >= count) return Differ("a coding-order record lies past the count");
    coding.Add(*p);
  }
  if (GetIndexError(index) != 0) return Fail("GetNextIndex", GetIndexError(index));
  // Picture by picture through the stream.
  if (!GetIndexPosition(index, 0, &r0)) return Fail("GetIndexPosition", GetIndexError(index));
  PictIndexRecord rec = *static_cast<PictIndexRecord*>(GetIndex(index, 0));
  uint32_t base = 0;
  VideoFormatRecord format;
  for (;;) {
    stepped.Add(rec);
    if (stepped.count >= count) break;
    if (!ScanIndexRange(index, &rec, &format, &base))
      return Fail("ScanIndexRange", GetIndexError(index));
  }
  if (coding.count != count) return Differ("the coding-order walk has another count");
  if (stepped.chain != coding.chain || stepped.sum != coding.sum)
    return Differ("the picture-by-picture walk differs from the coding order");
  if (display.sum != coding.sum) return Differ("display and coding order hold other records");
  *pictures = count;
  return 0;
}

uint32_t FrameSize(HGLOBAL descriptor, const SoundIndexRecord& r, bool ac3) {
  DecodingBuffer b(descriptor, 10000);
  AudioFormatRecord f{};
  if (!b.IsFilled() || !b.SeekTo(SoundPosition(r), r.packetOffset)) return 0;
  if (ac3) return ReadAC3Format(&b, &f, 0) ? uint32_t(f.frameWords) * 2 : 0;
  uint16_t n = 0;
  if (!ReadMPEGAFormat(&b, &f, 0) || !MPEGACalculateNvalue(&f, &n)) return 0;
  return n + f.paddingLength;
}

int WalkAudio(HGLOBAL descriptor, HGLOBAL stream, bool ac3, bool list, uint32_t* frames) {
  uint32_t info[4];
  if (!AudioGetInfo(stream, info)) return Fail("AudioGetInfo", LibraryLastError);
  auto* block = static_cast<AudioStreamBlock*>(GlobalLock(stream));
  const HINDEX index = block->index;
  GlobalUnlock(stream);
  const uint32_t count = info[2];
  for (uint32_t n = 0; n < count; ++n) {
    SoundIndexRecord r;
    if (!GetSoundIndex(index, n, &r)) return Fail("GetSoundIndex", GetIndexError(index));
    if (list)
      std::printf("a=%u pos=%llu size=%u\n", n, (unsigned long long)SoundPosition(r),
                  FrameSize(descriptor, r, ac3));
  }
  *frames = count;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--video" && i + 1 < argc)
      o.video = std::atoi(argv[++i]);
    else if (a == "--audio" && i + 1 < argc)
      o.audio = std::atoi(argv[++i]);
    else if (a == "--list")
      o.list = true;
    else if (o.path.empty())
      o.path = a;
    else {
      std::fprintf(stderr, "usage: index_bench FILE [--video N] [--audio N] [--list]\n");
      return 2;
    }
  }
  if (o.path.empty()) {
    std::fprintf(stderr, "usage: index_bench FILE [--video N] [--audio N] [--list]\n");
    return 2;
  }
  g_path = o.path;
  g_start = std::chrono::steady_clock::now();
  HGLOBAL d = OpenRead(o.path.c_str(), 0, 4);
  if (!d) return Fail("OpenRead", LibraryLastError);
  uint32_t kind;
  {
    auto* desc = static_cast<StreamSourceDescriptor*>(GlobalLock(d));
    kind = desc->streamKind;
    GlobalUnlock(d);
  }
  const bool hasVideo = IsPackBasedKind(kind) || IsVideoKind(kind);
  const bool hasAudio = IsPackBasedKind(kind) || IsMpegAudioKind(kind) || kind == kStreamAc3;
  const bool neither = o.video < 0 && o.audio < 0;
  const int video = neither && hasVideo ? 0 : o.video;
  int audio = neither && hasAudio ? 0 : o.audio;
  uint32_t pictures = 0, frames = 0;
  int rc = 0;
  if (video >= 0) {
    HGLOBAL v = VideoStreamOpen(d, uint8_t(video));
    if (!v) {
      rc = Fail("VideoStreamOpen", LibraryLastError);
    } else {
      rc = WalkVideo(v, kind, o.list, &pictures);
      VideoStreamClose(v);
    }
  }
  if (rc == 0 && audio >= 0) {
    uint32_t number = uint32_t(audio);
    bool ac3 = kind == kStreamAc3;
    if (IsPackBasedKind(kind)) {
      const std::vector<unsigned> ids = AudioStreamsInOrder(o.path);
      if (size_t(audio) >= ids.size()) {
        if (!neither) rc = Fail("audio stream", kErrorNothingSelected);
        audio = -1;
      } else {
        ac3 = ids[size_t(audio)] >= kAc3Key;
        number = ac3 ? ids[size_t(audio)] - kAc3Key - kSubStreamAc3First
                     : ids[size_t(audio)] - kStreamIdAudioFirst;
      }
    }
    if (audio >= 0 && rc == 0) {
      HGLOBAL a = AudioStreamOpen(d, number, ac3 ? 1 : 0);
      if (!a) {
        rc = Fail("AudioStreamOpen", LibraryLastError);
      } else {
        rc = WalkAudio(d, a, ac3, o.list, &frames);
        AudioStreamClose(a);
      }
    }
  }
  CloseRead(d);
  if (rc != 0) return rc;
  std::printf("pictures=%u audio_frames=%u seconds=%.3f open_seconds=%.4f\n", pictures, frames,
              SecondsSince(g_start), g_openSeconds);
  return 0;
}
