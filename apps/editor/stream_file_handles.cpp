// The stream files' shared handle work.
#include "apps/editor/stream_file_handles.h"

#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/writers/output_file.h"

namespace {
// Value-initialises a record, lets get fill it and passes ownership on only when get succeeds, so
// a caller sees a filled record or nullptr and never a half-filled one.
template <typename Record, typename Get>
Record* Copy(HGLOBAL handle, Get get) {
  if (handle == 0) return nullptr;
  auto* record = new Record{};
  if (!get(handle, record)) {
    delete record;
    return nullptr;
  }
  return record;
}

// Closes a handle with close; 1 and the handle forgotten when it closed.
int CloseHeld(int (*close)(HGLOBAL), HGLOBAL* handle) {
  // A handle that was never opened counts as closed, so callers need no test of their own.
  if (*handle == 0) return 1;
  // A failed close keeps the handle, so a later call can try it again.
  if (!close(*handle)) return 0;
  *handle = 0;
  return 1;
}
}  // namespace

VideoFormatRecord* CopyVideoFormatOf(HGLOBAL videoStream) {
  return Copy<VideoFormatRecord>(
      videoStream, [](HGLOBAL s, VideoFormatRecord* r) { return VideoGetFormat(s, r); });
}

StreamInfoWords* CopyVideoInfoOf(HGLOBAL videoStream) {
  return Copy<StreamInfoWords>(
      videoStream, [](HGLOBAL s, StreamInfoWords* r) { return VideoGetInfo(s, r->words, 1); });
}

AudioFormatRecord* CopyAudioFormatOf(HGLOBAL audioStream) {
  return Copy<AudioFormatRecord>(
      audioStream, [](HGLOBAL s, AudioFormatRecord* r) { return AudioGetFormat(s, r); });
}

StreamInfoWords* CopyAudioInfoOf(HGLOBAL audioStream) {
  return Copy<StreamInfoWords>(
      audioStream, [](HGLOBAL s, StreamInfoWords* r) { return AudioGetInfo(s, r->words); });
}

int CloseReadingHandles(HGLOBAL* video, HGLOBAL* audio, HGLOBAL* descriptor) {
  int result = 1;
  // A class without one of the streams passes nullptr for it, but descriptor must point at a
  // handle. A stream that fails to close lowers the result without stopping the later closes.
  if (video != nullptr && !CloseHeld(VideoStreamClose, video)) result = 0;
  if (audio != nullptr && !CloseHeld(AudioStreamClose, audio)) result = 0;
  if (!CloseHeld(CloseRead, descriptor)) return 0;
  return result;
}

int CloseWritingHandles(int (*closeOutput)(HGLOBAL), HGLOBAL* output, HGLOBAL* descriptor) {
  // The output file is closed even after closeOutput failed; the 0 from the first step is kept.
  int result = CloseHeld(closeOutput, output);
  if (!CloseHeld(CloseOutputFile, descriptor)) result = 0;
  return result;
}
