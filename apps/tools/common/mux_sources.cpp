#include "apps/tools/common/mux_sources.h"

#include <cstring>
#include <string>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "platform/framework/app.h"

#include "mpeglib/streams/writers/audio_writer.h"
#include "mpeglib/streams/writers/output_file.h"
#include "mpeglib/streams/writers/video_writer.h"

namespace {

constexpr int (*kCloseAudioWriter)(HGLOBAL) = CloseAudioOutput;
constexpr int (*kCloseVideoWriter)(HGLOBAL) = CloseVideoOutput;

// The writer's sequence-header mode for the job's: 0 and 2 as they are,
// anything else 1.
uint32_t WriterSequenceHeaderMode(int mode) { return mode == 0 || mode == 2 ? mode : 1; }

// Closes a scratch adaptor's descriptor and stream after a failed open.
template <class Adaptor>
BYTE Refuse(Adaptor& scratch, BYTE result) {
  scratch.Close(false);
  return result;
}

}  // namespace

void CStreamAdaptor::TakeHandles(CStreamAdaptor& other) {
  descriptor = other.descriptor;
  stream = other.stream;
  descriptorCopy = other.descriptorCopy;
  info = other.info;
  other.descriptor = 0;
  other.stream = 0;
}

BYTE CStreamAdaptor::OpenFile(const char* path) {
  AfxPumpMessages();
  descriptor = OpenRead(path, kOpenRead, kStreamUndetermined);
  if (descriptor == 0) return kSourceFileUnreadable;
  if (!GetStreamFileInfo(descriptor, &descriptorCopy)) return kSourceFileUnreadable;
  return kSourceOpened;
}

BOOL CStreamAdaptor::CloseWith(int (*closeWriter)(HGLOBAL), int (*closeReader)(HGLOBAL),
                               bool deleteFile) {
  const bool writing = IsWriting();
  if (stream != 0) {
    if (writing ? closeWriter == nullptr || !closeWriter(stream) : !closeReader(stream))
      return FALSE;
    stream = 0;
  }
  if (descriptor == 0) return TRUE;
  if (!(writing ? CloseOutputFile(descriptor) : CloseRead(descriptor))) return FALSE;
  descriptor = 0;
  if (deleteFile) DeleteFileA(descriptorCopy.path);
  return TRUE;
}

BOOL CStreamAdaptor::CreateFile(const char* path, uint32_t kind) {
  if (std::strlen(path) >= sizeof descriptorCopy.path) return FALSE;  // refused, never cut
  std::memset(descriptorCopy.path, 0, sizeof descriptorCopy.path);
  std::strcpy(descriptorCopy.path, path);
  descriptorCopy.streamKind = kind;
  descriptorCopy.openMode = kOpenWrite;
  // The library takes the template as a descriptor block.
  HGLOBAL model = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof descriptorCopy);
  if (model == 0) return FALSE;
  if (void* p = GlobalLock(model)) {
    std::memcpy(p, &descriptorCopy, sizeof descriptorCopy);
    GlobalUnlock(model);
    descriptor = CreateOutputFile(path, model);
  }
  GlobalFree(model);
  return descriptor != 0;
}

// ---- audio -----------------------------------------------------------------

BYTE CAudioSource::Open(const char* path, bool strict) {
  CAudioSource scratch;
  if (const BYTE r = scratch.OpenFile(path)) return Refuse(scratch, r);
  const uint32_t kind = scratch.FileKind();
  const bool accepted =
      strict ? kind == kStreamMpeg1Audio : IsPackBasedKind(kind) || IsMpegAudioKind(kind);
  if (!accepted) return Refuse(scratch, WrongKindResult(kind));
  scratch.stream = AudioStreamOpen(scratch.descriptor, 0, 0);
  if (scratch.stream == 0) return Refuse(scratch, kSourceNoStream);
  if (!AudioGetFormat(scratch.stream, &scratch.format)) return Refuse(scratch, kSourceNoFormat);
  if (!AudioGetInfo(scratch.stream, reinterpret_cast<uint32_t*>(&scratch.info)))
    return Refuse(scratch, kSourceNoInfo);
  TakeFrom(scratch);
  return kSourceOpened;
}

void CAudioSource::TakeFrom(CAudioSource& other) {
  Close(false);
  TakeHandles(other);
  format = other.format;
}

BOOL CAudioSource::Close(bool deleteFile) {
  return CloseWith(kCloseAudioWriter, AudioStreamClose, deleteFile);
}

BOOL CAudioSource::CreateOutput(const char* path, const AudioFormatRecord& sourceFormat) {
  if (!CreateFile(path, kStreamMpeg1Audio)) return FALSE;
  stream = CreateAudioOutput(descriptor, &sourceFormat);
  if (stream == 0) {
    Close(true);  // the file just created
    return FALSE;
  }
  format = sourceFormat;
  return TRUE;
}

BOOL CAudioSource::WriteRange(HGLOBAL source, int32_t first, int32_t last) {
  return CopyAudioFrames(source, stream, &first, &last, 0, 0, 0) && FinishAudioOutput(stream);
}

// ---- video -----------------------------------------------------------------

BYTE CVideoSource::OpenMpeg1(const char* path, bool strict) { return Open(path, strict, false); }
BYTE CVideoSource::OpenMpeg2(const char* path, bool strict) { return Open(path, strict, true); }

BYTE CVideoSource::Open(const char* path, bool strict, bool mpeg2) {
  CVideoSource scratch;
  if (const BYTE r = scratch.OpenFile(path)) return Refuse(scratch, r);
  const uint32_t kind = scratch.FileKind();
  const uint32_t elementary = mpeg2 ? kStreamMpeg2Video : kStreamMpeg1Video;
  const bool accepted =
      kind == elementary ||
      (!strict && (kind == kStreamMpeg2Program || (!mpeg2 && IsPackBasedKind(kind))));
  if (!accepted) return Refuse(scratch, WrongKindResult(kind));
  scratch.stream = VideoStreamOpen(scratch.descriptor, 0);
  if (scratch.stream == 0) return Refuse(scratch, kSourceNoStream);
  if (!VideoGetFormat(scratch.stream, &scratch.format)) return Refuse(scratch, kSourceNoFormat);
  if (scratch.IsMpeg2() != mpeg2) return Refuse(scratch, WrongKindResult(kind));
  // Multiplexed files are indexed whole, elementary ones lazily.
  const uint8_t wholeIndex = IsPackBasedKind(kind) ? 1 : 0;
  if (!VideoGetInfo(scratch.stream, reinterpret_cast<uint32_t*>(&scratch.info), wholeIndex))
    return Refuse(scratch, kSourceNoInfo);
  TakeFrom(scratch);
  return kSourceOpened;
}

void CVideoSource::TakeFrom(CVideoSource& other) {
  Close(false);
  TakeHandles(other);
  format = other.format;
}

BOOL CVideoSource::Close(bool deleteFile) {
  return CloseWith(kCloseVideoWriter, VideoStreamClose, deleteFile);
}

BOOL CVideoSource::CreateOutput(const char* path, const VideoFormatRecord& sourceFormat,
                                int sequenceHeaderMode, int vobCompatible) {
  if (!CreateFile(path, kStreamMpeg2Video)) return FALSE;
  stream =
      CreateVideoOutput(descriptor, &sourceFormat, WriterSequenceHeaderMode(sequenceHeaderMode),
                        static_cast<uint32_t>(vobCompatible));
  if (stream == 0) {
    Close(true);  // the file just created
    return FALSE;
  }
  format = sourceFormat;
  return TRUE;
}

// Extraction reports no progress; GOP headers every half second.
BOOL CVideoSource::WriteRange(HGLOBAL source, int32_t first, int32_t last) {
  return CopyPictureRange(source, stream, &first, &last, -1, 0, 0) && FinishVideoOutput(stream);
}

// ---- multiplexed output ----------------------------------------------------

BOOL CMuxOutputFile::Close(bool deleteFile) {
  if (writer != 0) return TRUE;
  if (file != 0) {
    CloseHandle(file);
    file = 0;
  }
  if (deleteFile && !path.IsEmpty()) DeleteFileA(path);
  return TRUE;
}
