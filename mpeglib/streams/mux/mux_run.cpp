/*
 * Joins video and audio streams into an MPEG-1 system, MPEG-2 program or Video CD file. The public
 * entry points go through Run, which locks the stream blocks, measures the inputs, computes the
 * parameters, creates the output and passes one shared MuxContext to a loop. A loop round asks the
 * scheduler for a stream, writes its packet, adds the copied bytes to bytesWritten and then moves
 * the clock and buffer model on, in that order. Stream indexes run through the videos first and
 * then the audio streams. Failures return 0 with the reason in LibraryLastError.
 */
#include "mpeglib/streams/mux/mux_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "mpeglib/streams/mux/mux_headers.h"
#include "mpeglib/streams/mux/mux_reader.h"
#include "mpeglib/streams/mux/mux_scheduler.h"
#include "mpeglib/base/progress.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/open_sources.h"

namespace {

enum class RunKind { kMpeg1System, kMpeg2Program, kVideoCd };

constexpr uint32_t kMuxOutputDescriptorSize = sizeof(StreamSourceDescriptor);
// Room kept free in the writer beyond the next packet or sector, for the headers and end code
// written along with it.
constexpr uint32_t kWriteOutMargin = 256;
constexpr uint32_t kMinPaddingPacket = 7;
constexpr uint32_t kPaddingAfterPacket = 8;  // room a padding packet behind a packet needs
constexpr uint8_t kMpeg2PackHeaderLength = 14;
constexpr uint32_t kEndCodeBytes = 4;

uint64_t SumWritten(const MuxContext& c) {
  uint64_t s = 0;
  for (uint32_t k = 0; k < c.videoCount + c.audioCount; ++k) s += c.bytesWritten[k];
  return s;
}

uint64_t SumTotal(const MuxContext& c) {
  uint64_t s = 0;
  for (uint32_t k = 0; k < c.videoCount + c.audioCount; ++k) s += c.totalBytes[k];
  return s;
}

// The per-run objects the context points to.
struct MuxInputs {
  // These vectors own what the context refers to by raw pointer, so they must outlive the loop
  // that uses the context.
  std::vector<std::unique_ptr<MuxPictureTable>> tables;
  std::vector<std::unique_ptr<MuxAudioFrames>> frames;
  std::vector<std::unique_ptr<MuxStreamReader>> readers;
};

// Compares file identity through the open handles rather than path text, so another spelling of an
// input's path is caught too. It has to run before CreateMuxOutput, whose CREATE_ALWAYS would
// empty that input.
bool OutputNamesAnInput(const MuxContext& c, const char* path) {
  auto names = [&](HGLOBAL d) {
    auto* s = static_cast<StreamSourceDescriptor*>(GlobalLock(d));
    const bool same = s && SameFile(path, s->file);
    if (s) GlobalUnlock(d);
    return same;
  };
  for (uint32_t k = 0; k < c.videoCount; ++k) {
    if (names(c.video[k]->descriptor)) return true;
  }
  for (uint32_t j = 0; j < c.audioCount; ++j) {
    if (names(c.audio[j]->descriptor)) return true;
  }
  return false;
}

// Picture tables, audio frames, payload sizes and one reader per stream.
bool MeasureStreams(MuxContext* c, MuxInputs* in) {
  const uint32_t v = c->videoCount, a = c->audioCount;
  for (uint32_t k = 0; k < v + a; ++k) {
    const bool video = k < v;
    HGLOBAL d = video ? c->video[k]->descriptor : c->audio[k - v]->descriptor;
    const uint8_t number = video ? c->video[k]->streamNumber : c->audio[k - v]->streamNumber;
    auto reader = std::make_unique<MuxStreamReader>();
    uint64_t total = 0;
    const uint16_t id = video ? VideoStreamId(number) : AudioStreamId(number);
    if (!reader->Open(d, id, &total)) {
      LibraryLastError = reader->Error() ? reader->Error() : uint16_t(kErrorInvalid);
      return false;
    }
    c->totalBytes[k] = total;
    c->readers[k] = reader.get();
    in->readers.push_back(std::move(reader));
    if (video) {
      auto table = std::make_unique<MuxPictureTable>();
      // The picture scan opens a reader of its own, so the one stored in the context still stands
      // at the first payload byte when the loop starts.
      if (!BuildMuxPictureTable(d, number, table.get())) {
        LibraryLastError = kErrorInvalid;
        return false;
      }
      GetMuxVideoStreamSize(c->video[k], *table);
      c->pictures[k] = table.get();
      in->tables.push_back(std::move(table));
    } else {
      auto frames = std::make_unique<MuxAudioFrames>();
      if (!BuildMuxAudioFrames(d, number, audio::FrameKind::kMpegAudio, frames.get())) {
        LibraryLastError = kErrorInvalid;
        return false;
      }
      GetMuxAudioStreamSize(c->audio[k - v], total);
      c->frames[k - v] = frames.get();
      in->frames.push_back(std::move(frames));
    }
  }
  return true;
}

// Checks the counts before they index the context's fixed arrays. At least one stream is needed; a
// Video CD takes exactly one video and at most one audio stream, which lets its loop treat stream
// 0 as the video.
bool CountsAllowed(RunKind kind, uint32_t v, uint32_t a) {
  if (v > kMuxMaxVideo || a > kMuxMaxAudio || v + a == 0) return false;
  return kind != RunKind::kVideoCd || (v == 1 && a <= 1);
}

// A layer of 0 counts as AC-3 as well. Run refuses such audio for all three output kinds.
bool HasAc3(uint32_t a, AudioStreamBlock* const* audio) {
  for (uint32_t j = 0; j < a; ++j) {
    if (audio[j]->format.audioKind == kAudioKindAc3 || audio[j]->format.layer == 0) return true;
  }
  return false;
}

// What a Video CD carries: MPEG-1 video of at most 352x288 at 25 pictures/s
// or 352x240 otherwise, and MPEG-1 Layer II audio at 44.1 kHz.
constexpr uint32_t kVideoCdMaxWidth = 352;
constexpr uint32_t kVideoCdMaxHeight25 = 288;
constexpr uint32_t kVideoCdMaxHeight = 240;
constexpr uint8_t kFrameRateCode25 = 3;
constexpr uint32_t kVideoCdSamplingRate = 44100;

bool VideoCdCarries(uint32_t v, uint32_t a, VideoStreamBlock* const* video,
                    AudioStreamBlock* const* audio) {
  for (uint32_t k = 0; k < v; ++k) {
    const VideoFormatRecord& f = video[k]->format;
    // The frame rate decides the height limit: 352x288 passes with frame rate code 3 but fails
    // with any other code, where 240 lines are the most.
    const uint32_t height =
        f.frameRateCode == kFrameRateCode25 ? kVideoCdMaxHeight25 : kVideoCdMaxHeight;
    if (f.mpeg2 || f.horizontalSize > kVideoCdMaxWidth || f.verticalSize > height) return false;
  }
  for (uint32_t j = 0; j < a; ++j) {
    const AudioFormatRecord& f = audio[j]->format;
    if (f.audioKind != kAudioKindMpeg1 || f.layer != 2 || f.samplingRate != kVideoCdSamplingRate)
      return false;
  }
  return true;
}

int WriteOut(CFileBitWriter* w) {
  if (w->WriteBufferToFile()) return 1;
  LibraryLastError = kErrorFileWrite;
  return 0;
}

int Run(RunKind kind, uint32_t v, uint32_t a, const HGLOBAL* video, const HGLOBAL* audio,
        const int32_t* videoStartMs, const int32_t* audioStartMs, int form, const char* path,
        HWND window, UINT message) {
  LibraryLastError = 0;
  if (!CountsAllowed(kind, v, a) || (v && !video) || (a && !audio) || !path)
    return FailWith(kErrorInvalid);
  auto context = std::make_unique<MuxContext>();
  MuxContext* c = context.get();
  // The lock call nulls both arrays first, so after a failure the unlock releases just the blocks
  // that were locked before it.
  if (!LockMuxStreams(v, a, video, audio, c->video, c->audio)) {
    UnlockMuxStreams(v, a, video, audio, c->video, c->audio);
    return 0;
  }
  c->videoCount = v;
  c->audioCount = a;
  HGLOBAL output = 0;
  int result = 0;
  MuxInputs inputs;
  StreamSourceDescriptor outputTemplate{};
  MPEGErrorCode error = 0;
  std::unique_ptr<CFileBitWriter> writer;
  // Each condition in this chain performs one step, and the first failure sets the error and drops
  // to the shared cleanup below. Creating the output comes last, so a run refused earlier leaves
  // an existing file at that path untouched.
  if (HasAc3(a, c->audio) ||
      (kind == RunKind::kVideoCd && !VideoCdCarries(v, a, c->video, c->audio))) {
    LibraryLastError = kErrorInvalid;
  } else if (!MeasureStreams(c, &inputs)) {
    // LibraryLastError set by the measurement.
  } else if (!(kind == RunKind::kVideoCd
                   ? ComputeVideoCdMuxParameters(v, a, videoStartMs, audioStartMs, c,
                                                 &outputTemplate, &error)
                   : ComputeMuxParameters(v, a, videoStartMs, audioStartMs, 0, 0, c,
                                          &outputTemplate, nullptr, &error))) {
    LibraryLastError = error ? error : uint16_t(kErrorInvalid);
  } else if (OutputNamesAnInput(*c, path)) {
    LibraryLastError = kErrorFileOpen;
  } else if ((output = CreateMuxOutput(path, &outputTemplate)) != 0) {
    writer = std::make_unique<CFileBitWriter>(output, kMuxWriterSize);
    if (!writer->IsValid()) {
      LibraryLastError = kErrorAllocation;
    } else if (kind == RunKind::kMpeg1System) {
      result = RunMpeg1SystemLoop(c, writer.get(), window, message);
    } else if (kind == RunKind::kMpeg2Program) {
      result = RunMpeg2ProgramLoop(c, writer.get(), window, message);
    } else {
      result = RunVideoCdLoop(c, writer.get(), form, window, message);
    }
  }
  UnlockMuxStreams(v, a, video, audio, c->video, c->audio);
  // The writer was built on the output block, so it goes before that block is closed and freed.
  writer.reset();
  if (output) {
    // CloseMuxOutput resets LibraryLastError when it succeeds, which would wipe out the loop's
    // error.
    const MPEGErrorCode keep = LibraryLastError;
    CloseMuxOutput(output);
    LibraryLastError = keep;
  }
  return result;
}

// ---- MPEG-1 system and MPEG-2 program loop -------------------------------------

int RunPackLoop(MuxContext* c, CFileBitWriter* w, ps::Generation g, HWND window, UINT message) {
  const uint32_t streams = c->videoCount + c->audioCount;
  const uint32_t p = c->packetSize;
  const uint64_t total = SumTotal(*c);
  // An empty total becomes 1 so that the progress range is not zero.
  Progress progress(window, message, int64_t(total ? total : 1));
  uint32_t remaining = streams;
  uint32_t stepBytes = 0, step = 0;
  // Rate change collected for the next pack. A late packet adds a hundredth of the rate and an
  // idle or padded round takes off an eight-hundredth: at m = 8000 that is +80 or -10. It waits
  // here because a pack's rate is fixed once its header is written.
  int64_t adjustment = 0;
  bool anyPacket = false;
  uint32_t m = c->muxRate;
  uint64_t scr = MuxByteTicks(0, m);
  for (uint32_t k = 0; k < streams; ++k) c->currentUnit[k] = 0;
  UpdateStdBufferModel(c, &scr, 0);
  uint32_t inPack = 0;       // packets in the current pack
  uint32_t headerBytes = 0;  // the system header, timed with the first packet
  while (remaining != 0) {
    // Cancelling leaves the loop but still writes the end code and flushes, so the shortened file
    // is closed properly and the result is that of the flush.
    if (progress.Step(int64_t(SumWritten(*c)))) break;
    uint32_t k = streams;
    const int result = ScheduleNextPacket(*c, scr, step, &k);
    // An idle round writes nothing, so it must not open a pack. After the first packet a
    // constant-rate stream is not idle even with no stream due, because padding fills the round.
    const bool idle = k >= streams && (!anyPacket || !c->constantRate);
    if (!idle && (inPack == 0 || inPack == c->packetsPerPack)) {
      // A new pack takes the adapted rate, never below the planned one that
      // the start-up delays were found for.
      if (anyPacket) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires. With a planned rate of 1000, a bound of 1200 and m = 1100, an adjustment of
        // +150 gives 1200 and one of -200 gives 1000.
        m = uint32_t(std::clamp<int64_t>(int64_t(m) + adjustment, c->muxRate,
                                         std::max(c->muxRate, c->systemHeader.rateBound)));
        adjustment = 0;
      }
      if (g == ps::Generation::kMpeg1) {
        WriteMpeg1PackHeader(w, scr, m);
      } else {
        WriteMpeg2PackHeader(w, scr, 0, m, kMpeg2PackHeaderLength);
      }
      // The system header is written once, behind the first pack header; its size is kept so the
      // clock can account for it below.
      if (!anyPacket) headerBytes = WriteMuxSystemHeader(w, *c);
      inPack = 0;
    }
    const uint32_t packMuxRate = m;
    if (k < streams) {
      if (result == kScheduleLate) adjustment += m / 100;
      if (c->bytesWritten[k] >= c->totalBytes[k]) {
        WriteMuxPaddingPacket(w, p);
        stepBytes = p;
      } else {
        // The planned payload is an upper limit. The writer lowers it to what the header leaves
        // room for, and bytesWritten must grow by the bytes really copied or the stream's end
        // would be misjudged.
        const MuxPacketPlan plan = PlanMuxPacket(c, g, k);
        uint32_t payload = plan.payload;
        if (!WriteMuxStreamPacket(c, g, k, w, plan.size, &payload, plan.stamps)) {
          if (!LibraryLastError) LibraryLastError = c->readers[k]->Error();
          return 0;
        }
        c->bytesWritten[k] += payload;
        if (c->bytesWritten[k] >= c->totalBytes[k]) {
          c->finished[k] = 1;
          --remaining;
        }
        // With p = 2048, a packet of 2000 bytes is followed by 48 bytes of padding and timed as
        // 2048. One of 2041 leaves only 7, too few here, so nothing follows and the clock advances
        // for 2041 bytes.
        if (p - plan.size >= kPaddingAfterPacket) {
          WriteMuxPaddingPacket(w, p - plan.size);
          stepBytes = p;
        } else {
          stepBytes = plan.size;
        }
      }
      anyPacket = true;
      ++inPack;
    } else if (!anyPacket) {
      // Before the first packet the clock runs on by one packet time.
      stepBytes = p;
    } else if (c->constantRate) {
      WriteMuxPaddingPacket(w, p);
      stepBytes = p;
      ++inPack;
      adjustment -= m / 800;
    } else {
      // Nothing is written; time passes, and the next packet opens a new
      // pack whose clock value shows it.
      inPack = 0;
      // stepBytes is left alone here, so the idle time equals that of the last packet size used.
      adjustment -= m / 800;
    }
    // The packet's bytes at the rate its pack announced.
    step = MuxByteTicks(stepBytes + (k < streams ? headerBytes : 0), packMuxRate);
    // Cleared once charged, so the system header lengthens the first packet's step and no later
    // one.
    if (k < streams) headerBytes = 0;
    UpdateStdBufferModel(c, &scr, step);
    // Flushes while a whole further round still fits. With p = 2048 this happens as soon as fewer
    // than 2304 bytes are free.
    if (w->WriteIndex() + p + kWriteOutMargin > w->Size() && !WriteOut(w)) return 0;
  }
  WriteMuxEndCode(w);
  return WriteOut(w);
}

// ---- Video CD loop -----------------------------------------------------------

struct VideoCdSizes {
  uint32_t packet, payload;
};

VideoCdSizes VideoCdSizesOf(uint32_t k) {
  return k == 0 ? VideoCdSizes{kVideoCdVideoPacketSize, kVideoCdVideoPayloadSize}
                : VideoCdSizes{kVideoCdAudioPacketSize, kVideoCdAudioPayloadSize};
}

// An audio sector is 20 bytes shorter than a full one; in form 2 WriteVideoCdFill follows it to
// make up the difference.
constexpr uint32_t kVideoCdSector = 2324;
constexpr uint32_t kVideoCdForm1AudioSector = 2304;
constexpr uint32_t kMpeg1PackBytes = 12;
// A Video CD track lasts at least a second of sectors.
constexpr uint32_t kVideoCdMinSectors = 75;

void WriteEndSector(MuxContext* c, CFileBitWriter* w, uint64_t scr, uint32_t k, int form) {
  WriteMpeg1PackHeader(w, scr, kVideoCdMuxRate);
  const uint32_t sector = k == 0 ? kVideoCdSector : kVideoCdForm1AudioSector;
  // The padding is sized so that the end code takes the last four bytes: 2324 - 12 - 4 = 2308 for
  // video, 2304 - 12 - 4 = 2288 for audio.
  WriteMuxPaddingPacket(w, sector - kMpeg1PackBytes - kEndCodeBytes);
  WriteMuxEndCode(w);
  if (k != 0 && form == kVideoCdForm2) WriteVideoCdFill(w);
  (void)c;
}

}  // namespace

// Chooses stamps, size and payload of stream k's next packet without writing anything. The stamps
// come first because their bytes decide how much payload fits.
MuxPacketPlan PlanMuxPacket(MuxContext* c, ps::Generation g, uint32_t k) {
  const uint32_t p = c->packetSize, q = c->payloadSize;
  const uint64_t left = c->totalBytes[k] - c->bytesWritten[k];
  // A stamped picture must start inside the payload a PTS and DTS leave.
  const MuxTimeStamps both{true, true, 0, 0};
  uint32_t window = std::min(q, p - MuxStreamHeaderSize(*c, g, k, p, q, both));
  if (left < window) window = uint32_t(left);
  MuxPacketPlan plan;
  plan.stamps = MuxPacketStamps(c, k, window);
  plan.size = p;
  plan.payload = q;
  if (left > q) return plan;
  // The last packet, sized for the header it carries, unless that header
  // leaves too little room: then a full packet goes first.
  const uint32_t n = uint32_t(left);
  // Take p = 2048 and q = 2028. With 1000 bytes left and a 15-byte header the size is 1000 + 20 =
  // 1020, and the caller pads the rest. With 2025 left and a 25-byte header the sum is 2050, over
  // the limit, so a full packet goes now and the remainder follows in a later one.
  const uint32_t header = MuxStreamHeaderSize(*c, g, k, n, n, plan.stamps);
  if (n + header > p) return plan;
  plan.payload = n;
  plan.size = n + std::max(p - q, header);
  // A gap under 7 bytes cannot hold a padding packet, so the header is asked to grow into it. The
  // second test holds only if the header can fill exactly the room left beside the payload;
  // otherwise the packet stays short.
  if (p - plan.size < kMinPaddingPacket &&
      MuxStreamHeaderSize(*c, g, k, p, n, plan.stamps) == p - n) {
    // Stretched to a whole packet while its stuffing stays within the syntax.
    plan.size = p;
  }
  return plan;
}

// Returns a movable block holding the output's descriptor and open file, which the caller gives
// back through CloseMuxOutput. On failure it returns 0 and keeps neither block nor file.
HGLOBAL CreateMuxOutput(const char* path, const StreamSourceDescriptor* t) {
  if (!t || t->streamKind >= kStreamAc3 || t->streamKind == kStreamUndetermined)
    return FailWith(kErrorInvalid);
  if (!path || std::strlen(path) >= kDescriptorPathSize || NamesOpenSource(path))
    return FailWith(kErrorFileOpen);
  // The block is obtained before the file is opened, so running out of memory does not empty an
  // existing file.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMuxOutputDescriptorSize);
  if (!block) return FailWith(kErrorAllocation);
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(block));
  if (!d) {
    GlobalFree(block);
    LibraryLastError = kErrorLock;
    return 0;
  }
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE) {
    GlobalUnlock(block);
    GlobalFree(block);
    LibraryLastError = kErrorFileOpen;
    return 0;
  }
  *d = *t;
  if (!IsPackBasedKind(d->streamKind)) {
    d->format.audioBound = 0;
    d->format.videoBound = 0;
  }
  // The path is copied without its terminating zero; clearing the field first supplies it, and the
  // length check above leaves room for it.
  std::memset(d->path, 0, sizeof d->path);
  std::memcpy(d->path, path, std::strlen(path));
  d->dataLength = 0;
  d->openMode = kOpenReadWrite;
  d->file = file;
  GlobalUnlock(block);
  LibraryLastError = 0;
  return block;
}

// Closes the file and frees the block, so the handle must not be used afterwards.
int CloseMuxOutput(HGLOBAL output) {
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(output));
  if (!d) return FailWith(kErrorInvalid);
  if (d->file) CloseHandle(d->file);
  GlobalUnlock(output);
  GlobalFree(output);
  LibraryLastError = 0;
  return 1;
}

// Nulls the full kMuxMaxVideo and kMuxMaxAudio entries, so the arrays must be that large and v and
// a must already be checked. After a failure the earlier blocks remain locked until
// UnlockMuxStreams is called.
int LockMuxStreams(uint32_t v, uint32_t a, const HGLOBAL* video, const HGLOBAL* audio,
                   VideoStreamBlock** videoBlocks, AudioStreamBlock** audioBlocks) {
  for (uint32_t k = 0; k < kMuxMaxVideo; ++k) videoBlocks[k] = nullptr;
  for (uint32_t j = 0; j < kMuxMaxAudio; ++j) audioBlocks[j] = nullptr;
  for (uint32_t k = 0; k < v; ++k) {
    videoBlocks[k] = static_cast<VideoStreamBlock*>(GlobalLock(video[k]));
    if (!videoBlocks[k]) return FailWith(kErrorInvalid);
  }
  for (uint32_t j = 0; j < a; ++j) {
    audioBlocks[j] = static_cast<AudioStreamBlock*>(GlobalLock(audio[j]));
    if (!audioBlocks[j]) return FailWith(kErrorInvalid);
  }
  return 1;
}

void UnlockMuxStreams(uint32_t v, uint32_t a, const HGLOBAL* video, const HGLOBAL* audio,
                      VideoStreamBlock** videoBlocks, AudioStreamBlock** audioBlocks) {
  for (uint32_t k = 0; k < v; ++k) {
    if (videoBlocks[k]) GlobalUnlock(video[k]);
    // Nulling the entry makes a second unlock of the same arrays harmless.
    videoBlocks[k] = nullptr;
  }
  for (uint32_t j = 0; j < a; ++j) {
    if (audioBlocks[j]) GlobalUnlock(audio[j]);
    audioBlocks[j] = nullptr;
  }
}

int RunMpeg1SystemLoop(MuxContext* c, CFileBitWriter* w, HWND window, UINT message) {
  return RunPackLoop(c, w, ps::Generation::kMpeg1, window, message);
}

int RunMpeg2ProgramLoop(MuxContext* c, CFileBitWriter* w, HWND window, UINT message) {
  return RunPackLoop(c, w, ps::Generation::kMpeg2, window, message);
}

// Writes sectors of fixed size and duration, each opened by its own pack header. The rate never
// adapts; when no stream is due, an empty sector keeps the time.
int RunVideoCdLoop(MuxContext* c, CFileBitWriter* w, int form, HWND window, UINT message) {
  const uint32_t streams = c->videoCount + c->audioCount;
  const uint64_t total = SumTotal(*c);
  Progress progress(window, message, int64_t(total ? total : 1));
  uint32_t remaining = streams;
  // Tells whether a stream's end code is already out. Absent audio counts as ended, so no end
  // sector is written for it.
  bool ended[2] = {false, c->audioCount == 0};
  uint64_t scr = MuxByteTicks(0, c->muxRate);
  for (uint32_t k = 0; k < streams; ++k) c->currentUnit[k] = 0;
  UpdateStdBufferModel(c, &scr, 0);
  // Two opening sectors: the system headers and padding.
  WriteMpeg1PackHeader(w, scr, kVideoCdMuxRate);
  const uint32_t videoHead = kMpeg1PackBytes + WriteVideoCdSystemHeader(w, kVideoCdVideoSector, *c);
  WriteMuxPaddingPacket(w, kVideoCdSector - videoHead);
  UpdateStdBufferModel(c, &scr, kVideoCdSectorTicks);
  WriteMpeg1PackHeader(w, scr, kVideoCdMuxRate);
  const uint32_t audioHead = kMpeg1PackBytes + WriteVideoCdSystemHeader(w, kVideoCdAudioSector, *c);
  WriteMuxPaddingPacket(w, kVideoCdForm1AudioSector - audioHead);
  if (form == kVideoCdForm2) WriteVideoCdFill(w);
  UpdateStdBufferModel(c, &scr, kVideoCdSectorTicks);
  const ps::Generation g = ps::Generation::kMpeg1;
  uint32_t sectors = 2;
  bool cancelled = false;
  while (remaining != 0) {
    if (progress.Step(int64_t(SumWritten(*c)))) {
      cancelled = true;
      break;
    }
    ++sectors;
    uint32_t k = streams;
    // The result is not needed here: a late packet cannot raise a fixed sector rate, and k alone
    // tells whether a stream was chosen.
    ScheduleNextPacket(*c, scr, kVideoCdSectorTicks, &k);
    WriteMpeg1PackHeader(w, scr, kVideoCdMuxRate);
    if (k >= streams) {
      // Nothing can be sent: an empty sector keeps the sector rate.
      WriteMuxPaddingPacket(w, kVideoCdSector - kMpeg1PackBytes);
    } else {
      const VideoCdSizes s = VideoCdSizesOf(k);
      const uint64_t left = c->totalBytes[k] - c->bytesWritten[k];
      uint32_t size = s.packet, payload = s.payload;
      if (left <= s.payload) {
        payload = uint32_t(left);
        size = payload + (s.packet - s.payload);
        const uint32_t x = s.packet - size;
        // x is the gap the short payload leaves. A gap of 4 to 6 bytes is cut to 4 for an end
        // code, the packet taking the surplus; a gap of 0 to 3 goes to the packet entirely. From 7
        // on, the size stays and padding follows.
        if (x < kMinPaddingPacket) size = x >= kEndCodeBytes ? s.packet - kEndCodeBytes : s.packet;
      }
      const MuxTimeStamps stamps = MuxPacketStamps(c, k, payload);
      uint32_t copied = payload;
      if (!WriteMuxStreamPacket(c, g, k, w, size, &copied, stamps)) {
        if (!LibraryLastError) LibraryLastError = c->readers[k]->Error();
        return 0;
      }
      c->bytesWritten[k] += copied;
      if (c->bytesWritten[k] >= c->totalBytes[k]) {
        c->finished[k] = 1;
        --remaining;
      }
      const uint32_t x = s.packet - size;
      if (x == kEndCodeBytes) {
        WriteMuxEndCode(w);
        ended[k] = true;
      } else if (x >= kMinPaddingPacket && x < kMinPaddingPacket + kEndCodeBytes) {
        // A gap of 7 to 10 bytes holds padding but not an end code as well, so ended stays false
        // and an end sector follows after the loop. A gap of 50 becomes 46 bytes of padding and
        // the 4-byte end code.
        WriteMuxPaddingPacket(w, x);
      } else if (x >= kMinPaddingPacket + kEndCodeBytes) {
        WriteMuxPaddingPacket(w, x - kEndCodeBytes);
        WriteMuxEndCode(w);
        ended[k] = true;
      }
      if (k != 0 && form == kVideoCdForm2) WriteVideoCdFill(w);
    }
    UpdateStdBufferModel(c, &scr, kVideoCdSectorTicks);
    if (w->WriteIndex() + kVideoCdSector + kWriteOutMargin > w->Size() && !WriteOut(w)) return 0;
  }
  const uint32_t endSectors = uint32_t(!ended[0]) + uint32_t(!ended[1]);
  // Fills short tracks up to 75 sectors, counting end sectors still to come. With 60 written and
  // one end sector due, 14 empty ones bring it to 74 and the end sector makes 75. A cancelled run
  // is not filled up.
  for (; !cancelled && sectors + endSectors < kVideoCdMinSectors; ++sectors) {
    if (w->WriteIndex() + kVideoCdSector + kWriteOutMargin > w->Size() && !WriteOut(w)) return 0;
    // Both end codes went out inside earlier sectors, so the last filling sector repeats one to
    // close the track.
    if (endSectors == 0 && sectors + 1 == kVideoCdMinSectors) {
      WriteEndSector(c, w, scr, 0, form);  // the end code stays last
    } else {
      WriteMpeg1PackHeader(w, scr, kVideoCdMuxRate);
      WriteMuxPaddingPacket(w, kVideoCdSector - kMpeg1PackBytes);
    }
    // The streams are no longer scheduled, so the clock moves on without the buffer model.
    scr += kVideoCdSectorTicks;
  }
  // Runs after a cancel too, giving each stream whose end code is not out a sector of its own.
  for (uint32_t k = 0; k < 2; ++k) {
    if (ended[k]) continue;
    if (w->WriteIndex() + kVideoCdSector + kWriteOutMargin > w->Size() && !WriteOut(w)) return 0;
    WriteEndSector(c, w, scr, k, form);
    scr += kVideoCdSectorTicks;
  }
  return WriteOut(w);
}

int MultiplexMpeg1System(uint32_t v, uint32_t a, const HGLOBAL* video, const HGLOBAL* audio,
                         const int32_t* videoStartMs, const int32_t* audioStartMs, const char* path,
                         HWND window, UINT message) {
  return Run(RunKind::kMpeg1System, v, a, video, audio, videoStartMs, audioStartMs, 0, path, window,
             message);
}

int MultiplexMpeg2Program(uint32_t v, uint32_t a, const HGLOBAL* video, const HGLOBAL* audio,
                          const int32_t* videoStartMs, const int32_t* audioStartMs,
                          const char* path, HWND window, UINT message) {
  return Run(RunKind::kMpeg2Program, v, a, video, audio, videoStartMs, audioStartMs, 0, path,
             window, message);
}

// form matters only for the audio sectors, which get their fill bytes when it equals
// kVideoCdForm2; the other two entry points pass 0.
int MultiplexVideoCd(uint8_t v, uint8_t a, const HGLOBAL* video, const HGLOBAL* audio,
                     const int32_t* videoStartMs, const int32_t* audioStartMs, int form,
                     const char* path, HWND window, UINT message) {
  return Run(RunKind::kVideoCd, v, a, video, audio, videoStartMs, audioStartMs, form, path, window,
             message);
}
