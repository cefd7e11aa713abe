/*
 * Copies a range of pictures or audio frames from one stream into a new elementary file. RunCut
 * opens the source and passes it to CutVideo or CutAudio, which open the stream, read its format
 * and give IntoOutputFile a lambda that runs the writer on the created file. The handles nest as
 * source, stream, file and writer, and are closed in the reverse order. All layers share one
 * CutResult: an outer layer stores an error code only where an inner one has left none, so the
 * code closest to the failure survives.
 */
#include "bench/cut/cut_run.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mpeglib/access/format_api.h"
#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/writers/audio_writer.h"
#include "mpeglib/streams/writers/output_file.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/writers/video_writer.h"

namespace {

// Returns 0 so that the parser can end with it, both in a return and as the right side of ||.
int Usage() {
  std::fprintf(stderr,
               "usage: cut_bench IN OUT (--video N | --audio N) --first A --last B [--by-time] "
               "[--gop-distance D] [--seq-mode 0|1] [--dvd]\n");
  return 0;
}

// A copy of the source's descriptor that names an elementary kind, as the
// template of the output file.
class ElementaryTemplate {
 public:
  ElementaryTemplate(HGLOBAL source, uint32_t kind)
      : m_h(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor))) {
    auto* s = static_cast<StreamSourceDescriptor*>(GlobalLock(source));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(m_h));
    *d = *s;
    d->streamKind = kind;
    // Only the copy changes; the source descriptor keeps its own kind and file.
    d->file = 0;
    GlobalUnlock(m_h);
    GlobalUnlock(source);
  }
  // The template is a local of IntoOutputFile, so it is freed after the output file made from it
  // has been closed.
  ~ElementaryTemplate() { GlobalFree(m_h); }
  HGLOBAL get() const { return m_h; }

 private:
  HGLOBAL m_h;
};

uint32_t KindOf(HGLOBAL source) {
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(source));
  const uint32_t kind = d->streamKind;
  GlobalUnlock(source);
  return kind;
}

uint64_t FileBytes(const std::string& path) {
  struct stat st {};
  // A file that cannot be examined, such as an output that was never created, counts as 0 bytes.
  return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// Makes the output file from an elementary template of the source, runs
// write on it and closes it; a failure keeps its error code.
template <class Write>
int IntoOutputFile(const CutArgs& args, HGLOBAL source, uint32_t kind, CutResult* result,
                   Write write) {
  ElementaryTemplate model(source, kind);
  HGLOBAL file = CreateOutputFile(args.out.c_str(), model.get());
  // Set before anything is written, so that after a failure the caller knows whether OUT came from
  // this run and may be removed.
  result->outputMade = file != 0;
  int ok = file ? write(file) : 0;
  if (!ok && !result->error) result->error = LibraryLastError;
  // The file is closed whether or not write succeeded, but a failing close sets the error only
  // after a successful write; otherwise it would hide the first cause.
  if (file && !CloseOutputFile(file) && ok) {
    ok = 0;
    result->error = LibraryLastError;
  }
  // Failures to create or write the file are blamed on OUT. For others the path stays empty and
  // RunCut fills in the input.
  if (!file || result->error == kErrorFileWrite) result->errorPath = args.out;
  return ok;
}

// Pictures a..b as the writer takes them from milliseconds.
void PicturesOfTimes(const VideoFormatRecord& f, int32_t* a, int32_t* b) {
  *a = VideoMsToFrame(&f, *a);
  *b = VideoMsToFrame(&f, *b) - 1;
}

int CutVideo(const CutArgs& args, HGLOBAL source, CutResult* result) {
  HGLOBAL video = VideoStreamOpen(source, uint8_t(args.stream));
  if (!video) {
    result->error = LibraryLastError;
    return 0;
  }
  int ok = 0;
  uint32_t info[4] = {};
  VideoFormatRecord format{};
  if (VideoGetInfo(video, info, 1) && VideoGetFormat(video, &format)) {
    // These copies serve the plan alone; the writer below gets the values in args, still in
    // milliseconds with byTime.
    int32_t first = args.first, last = args.last;
    if (args.byTime) PicturesOfTimes(format, &first, &last);
    const uint32_t count = info[2];
    // The unsigned comparison also catches a negative last: -1 becomes 4294967295, so with 100
    // pictures it turns into 99.
    if (uint32_t(last) >= count) last = int32_t(count) - 1;
    const RangePlan plan = PlanPictureRange(video, count, first, last);
    // Both ends are inclusive, so a head of 3..7 adds 5. The figure comes from the plan and not
    // from a count kept by the writer.
    if (plan.HasHead()) result->reencoded += uint32_t(plan.headEnd - plan.headStart + 1);
    if (plan.HasTail()) result->reencoded += uint32_t(plan.tailEnd - plan.tailStart + 1);
    const uint32_t kind = format.mpeg2 ? kStreamMpeg2Video : kStreamMpeg1Video;
    ok = IntoOutputFile(args, source, kind, result, [&](HGLOBAL file) {
      HGLOBAL out = CreateVideoOutput(file, &format, args.seqMode, args.dvd ? 1 : 0);
      if (!out) return 0;
      int done =
          args.byTime
              ? CopyPictureRange(video, out, &args.first, &args.last, args.gopDistance, 0, 0)
              : WritePictureRange(video, out, &args.first, &args.last, args.gopDistance, 0, 0);
      // The output is finished only after a complete copy, but the counts below are read in either
      // case.
      if (done) done = FinishVideoOutput(out);
      auto* b = static_cast<VideoOutputBlock*>(GlobalLock(out));
      result->units = b->picturesWritten;
      PictIndexRecord r;
      // Without keepIndex the loop ends at once; with it, the first index that GetPictIndex
      // refuses ends it. The block must still be open, so this comes before CloseVideoOutput.
      for (uint32_t i = 0; args.keepIndex && GetPictIndex(b->index, i, &r); ++i)
        result->outputIndex.push_back(r);
      GlobalUnlock(out);
      // Taken before the closing calls so that it belongs to the copy. It is stored on success
      // too, which is why RunCut sets the error to 0 at the end.
      result->error = LibraryLastError;
      CloseVideoOutput(out);
      return done;
    });
  }
  if (!ok && !result->error) result->error = LibraryLastError;
  VideoStreamClose(video);
  return ok;
}

int CutAudio(const CutArgs& args, HGLOBAL source, CutResult* result) {
  const uint32_t sourceKind = KindOf(source);
  HGLOBAL audio = AudioStreamOpen(source, args.stream, sourceKind == kStreamAc3 ? 1 : 0);
  if (!audio) {
    result->error = LibraryLastError;
    return 0;
  }
  int ok = 0;
  uint32_t info[4] = {};
  AudioFormatRecord format{};
  if (AudioGetInfo(audio, info) && AudioGetFormat(audio, &format)) {
    // The output kind follows the format read from the stream, not the kind of the source.
    const uint32_t kind = format.audioKind == kAudioKindAc3 ? kStreamAc3 : kStreamMpeg1Audio;
    ok = IntoOutputFile(args, source, kind, result, [&](HGLOBAL file) {
      HGLOBAL out = CreateAudioOutput(file, &format);
      if (!out) return 0;
      // CopyAudioFrames is given the addresses of these copies, so args stays as the caller passed
      // it.
      int32_t first = args.first, last = args.last;
      int done = args.byTime ? CopyAudioFrames(audio, out, &first, &last, 0, 0, 0)
                             : WriteBlockFrames(audio, out, first, last, 0, 0, 0);
      if (done) done = FinishAudioOutput(out);
      auto* b = static_cast<AudioStreamBlock*>(GlobalLock(out));
      result->units = b->frameCount;
      GlobalUnlock(out);
      result->error = LibraryLastError;
      CloseAudioOutput(out);
      return done;
    });
  }
  if (!ok && !result->error) result->error = LibraryLastError;
  AudioStreamClose(audio);
  return ok;
}

}  // namespace

bool ParseCutArgs(int argc, char** argv, CutArgs* a) {
  if (argc < 3) return Usage();
  a->in = argv[1];
  a->out = argv[2];
  bool stream = false, first = false, last = false;
  for (int i = 3; i < argc; ++i) {
    const std::string key = argv[i];
    const bool hasValue = i + 1 < argc;
    // The options without a value are tested before hasValue, so they may stand last on the
    // command line.
    if (key == "--by-time") {
      a->byTime = true;
    } else if (key == "--dvd") {
      a->dvd = true;
    } else if (!hasValue) {
      return Usage();
    } else if (key == "--video" || key == "--audio") {
      // One run copies one stream, so a second --video or --audio is refused.
      if (stream) return Usage();
      a->video = key == "--video";
      a->stream = uint32_t(std::atoi(argv[++i]));
      stream = true;
    } else if (key == "--first") {
      a->first = std::atoi(argv[++i]);
      first = true;
    } else if (key == "--last") {
      a->last = std::atoi(argv[++i]);
      last = true;
    } else if (key == "--gop-distance") {
      a->gopDistance = std::atoi(argv[++i]);
    } else if (key == "--seq-mode") {
      a->seqMode = uint32_t(std::atoi(argv[++i]));
    } else {
      return Usage();
    }
  }
  // Flags record what was given, since 0 is a valid stream, first or last and equals the default.
  return (stream && first && last) || Usage();
}

int RunCut(const CutArgs& args, CutResult* result) {
  *result = {};
  const auto begin = std::chrono::steady_clock::now();
  HGLOBAL source = OpenRead(args.in.c_str(), kOpenRead, kStreamUndetermined);
  if (!source) {
    result->error = LibraryLastError;
    result->errorPath = args.in;
    return 0;
  }
  const int ok = args.video ? CutVideo(args, source, result) : CutAudio(args, source, result);
  CloseRead(source);
  result->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // Measured once the output has been closed, when its size is final.
  result->bytes = FileBytes(args.out);
  if (ok) {
    result->error = 0;
  } else if (result->errorPath.empty()) {
    result->errorPath = args.in;
  }
  return ok;
}

std::string CutSummary(const CutArgs& args, const CutResult& r) {
  char line[160];
  if (args.video)
    std::snprintf(line, sizeof line, "pictures=%u reencoded=%u bytes=%llu seconds=%.3f", r.units,
                  r.reencoded, static_cast<unsigned long long>(r.bytes), r.seconds);
  else
    std::snprintf(line, sizeof line, "frames=%u bytes=%llu seconds=%.3f", r.units,
                  static_cast<unsigned long long>(r.bytes), r.seconds);
  return line;
}
