#include "apps/tools/common/mux_sources.h"

#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/stream_open.h"
#include "platform/framework/app.h"

// The stream handles and the elementary-stream writers come from the MPEG
// library; while a part of it is not in the tree, the calls that need it fail
// and say why in the debug output.
#if __has_include("mpeglib/streams/audio_stream.h") && \
                  __has_include("mpeglib/streams/video_stream.h")
#define TOOLS_HAVE_STREAM_HANDLES 1
#include "mpeglib/streams/audio_stream.h"
#include "mpeglib/streams/video_stream.h"
#endif
#if __has_include("mpeglib/streams/stream_writers.h")
#define TOOLS_HAVE_STREAM_WRITERS 1
#include "mpeglib/streams/stream_writers.h"
#endif

namespace {

// Closes a scratch adaptor's descriptor and stream after a failed open.
template <class Adaptor>
BYTE Refuse(Adaptor& scratch, BYTE result) {
  scratch.Close(false);
  return result;
}

bool CopyPath(StreamSourceDescriptor& copy, const char* path) {
  if (std::strlen(path) >= sizeof copy.path) return false;  // refused, never cut
  std::memset(copy.path, 0, sizeof copy.path);
  std::strcpy(copy.path, path);
  return true;
}

void NotBuilt(const char* what) {
  OutputDebugStringA(
      (std::string("Stream adaptors: ") + what + " not built into this program\n").c_str());
}

}  // namespace

BYTE WrongKindResult(uint32_t kind) {
  switch (kind) {
    case kStreamMpeg1System:
    case kStreamMpeg1Video:
    case kStreamMpeg1Audio:
    case kStreamVideoCd:
      return BYTE(kSourceKindMpeg1System + kind);
    case kStreamMpeg2Program:
    case kStreamMpeg2Video:
    case kStreamMpeg2Audio:
    case kStreamAc3:
    case kStreamMpeg2Transport:
      return BYTE(kSourceKindMpeg1System + kind - 1);
    default:
      return kSourceKindUnsupported;
  }
}

void CStreamAdaptor::TakeHandles(CStreamAdaptor& other) {
  descriptor = other.descriptor;
  stream = other.stream;
  descriptorCopy = other.descriptorCopy;
  info = other.info;
  other.descriptor = 0;
  other.stream = 0;
}

BOOL CStreamAdaptor::CloseFile(bool deleteFile) {
  if (descriptor == 0) return TRUE;
#ifdef TOOLS_HAVE_STREAM_WRITERS
  const BOOL closed = IsWriting() ? CloseOutputFile(descriptor) : CloseRead(descriptor);
#else
  const BOOL closed = CloseRead(descriptor);
#endif
  if (!closed) return FALSE;
  descriptor = 0;
  if (deleteFile) DeleteFileA(descriptorCopy.path);
  return TRUE;
}

// ---- audio -----------------------------------------------------------------

BYTE CAudioSource::Open(const char* path, bool strict) {
  AfxPumpMessages();
  CAudioSource scratch;
  scratch.descriptor = OpenRead(path, kOpenRead, kStreamUndetermined);
  if (scratch.descriptor == 0) return kSourceFileUnreadable;
  if (!GetStreamFileInfo(scratch.descriptor, &scratch.descriptorCopy))
    return Refuse(scratch, kSourceFileUnreadable);
  const uint32_t kind = scratch.FileKind();
  const bool accepted =
      strict ? kind == kStreamMpeg1Audio : IsPackBasedKind(kind) || IsMpegAudioKind(kind);
  if (!accepted) return Refuse(scratch, WrongKindResult(kind));
#ifdef TOOLS_HAVE_STREAM_HANDLES
  scratch.stream = AudioStreamOpen(scratch.descriptor, 0, 0);
  if (scratch.stream == 0) return Refuse(scratch, kSourceNoStream);
  if (!AudioGetFormat(scratch.stream, &scratch.format)) return Refuse(scratch, kSourceNoFormat);
  if (!AudioGetInfo(scratch.stream, reinterpret_cast<uint32_t*>(&scratch.info)))
    return Refuse(scratch, kSourceNoInfo);
#else
  NotBuilt("audio stream handles");
  return Refuse(scratch, kSourceNoStream);
#endif
  TakeFrom(scratch);
  return kSourceOpened;
}

void CAudioSource::TakeFrom(CAudioSource& other) {
  Close(false);
  TakeHandles(other);
  format = other.format;
}

BOOL CAudioSource::Close(bool deleteFile) {
  if (stream != 0) {
#ifdef TOOLS_HAVE_STREAM_WRITERS
    const BOOL closed = IsWriting() ? CloseAudioOutput(stream) : AudioStreamClose(stream);
#elif defined(TOOLS_HAVE_STREAM_HANDLES)
    const BOOL closed = AudioStreamClose(stream);
#else
    const BOOL closed = FALSE;
#endif
    if (!closed) return FALSE;
    stream = 0;
  }
  return CloseFile(deleteFile);
}

BOOL CAudioSource::CreateOutput(const char* path, const AudioFormatRecord& sourceFormat) {
  if (!CopyPath(descriptorCopy, path)) return FALSE;
  descriptorCopy.streamKind = kStreamMpeg1Audio;
  descriptorCopy.openMode = kOpenWrite;
#ifdef TOOLS_HAVE_STREAM_WRITERS
  descriptor = CreateOutputFile(path, &descriptorCopy);
  if (descriptor == 0) return FALSE;
  stream = CreateAudioOutput(descriptor, &sourceFormat);
  if (stream == 0) {
    Close(false);
    return FALSE;
  }
  format = sourceFormat;
  return TRUE;
#else
  NotBuilt("elementary-stream writers");
  return FALSE;
#endif
}

BOOL CAudioSource::WriteRange(HGLOBAL source, int32_t first, int32_t last) {
#ifdef TOOLS_HAVE_STREAM_WRITERS
  return CopyAudioFrames(source, stream, &first, &last, 0, 0, 0) && FinishAudioOutput(stream);
#else
  return FALSE;
#endif
}

// ---- video -----------------------------------------------------------------

BYTE CVideoSource::OpenMpeg1(const char* path, bool strict) { return Open(path, strict, false); }
BYTE CVideoSource::OpenMpeg2(const char* path, bool strict) { return Open(path, strict, true); }

BYTE CVideoSource::Open(const char* path, bool strict, bool mpeg2) {
  AfxPumpMessages();
  CVideoSource scratch;
  scratch.descriptor = OpenRead(path, kOpenRead, kStreamUndetermined);
  if (scratch.descriptor == 0) return kSourceFileUnreadable;
  if (!GetStreamFileInfo(scratch.descriptor, &scratch.descriptorCopy))
    return Refuse(scratch, kSourceFileUnreadable);
  const uint32_t kind = scratch.FileKind();
  const uint32_t elementary = mpeg2 ? kStreamMpeg2Video : kStreamMpeg1Video;
  const bool accepted =
      kind == elementary ||
      (!strict && (kind == kStreamMpeg2Program || (!mpeg2 && IsPackBasedKind(kind))));
  if (!accepted) return Refuse(scratch, WrongKindResult(kind));
#ifdef TOOLS_HAVE_STREAM_HANDLES
  scratch.stream = VideoStreamOpen(scratch.descriptor, 0);
  if (scratch.stream == 0) return Refuse(scratch, kSourceNoStream);
  if (!VideoGetFormat(scratch.stream, &scratch.format)) return Refuse(scratch, kSourceNoFormat);
  if (scratch.IsMpeg2() != mpeg2) return Refuse(scratch, WrongKindResult(kind));
  // Multiplexed files are indexed whole, elementary ones lazily.
  const uint8_t wholeIndex = IsPackBasedKind(kind) ? 1 : 0;
  if (!VideoGetInfo(scratch.stream, reinterpret_cast<uint32_t*>(&scratch.info), wholeIndex))
    return Refuse(scratch, kSourceNoInfo);
#else
  NotBuilt("video stream handles");
  return Refuse(scratch, kSourceNoStream);
#endif
  TakeFrom(scratch);
  return kSourceOpened;
}

void CVideoSource::TakeFrom(CVideoSource& other) {
  Close(false);
  TakeHandles(other);
  format = other.format;
}

BOOL CVideoSource::Close(bool deleteFile) {
  if (stream != 0) {
#ifdef TOOLS_HAVE_STREAM_WRITERS
    const BOOL closed = IsWriting() ? CloseVideoOutput(stream) : VideoStreamClose(stream);
#elif defined(TOOLS_HAVE_STREAM_HANDLES)
    const BOOL closed = VideoStreamClose(stream);
#else
    const BOOL closed = FALSE;
#endif
    if (!closed) return FALSE;
    stream = 0;
  }
  return CloseFile(deleteFile);
}

BOOL CVideoSource::CreateOutput(const char* path, const VideoFormatRecord& sourceFormat,
                                int sequenceHeaderMode, int vobCompatible) {
  if (!CopyPath(descriptorCopy, path)) return FALSE;
  descriptorCopy.streamKind = kStreamMpeg2Video;
  descriptorCopy.openMode = kOpenWrite;
#ifdef TOOLS_HAVE_STREAM_WRITERS
  descriptor = CreateOutputFile(path, &descriptorCopy);
  if (descriptor == 0) return FALSE;
  const int mode = sequenceHeaderMode == 0 || sequenceHeaderMode == 2 ? sequenceHeaderMode : 1;
  stream = CreateVideoOutput(descriptor, &sourceFormat, mode, vobCompatible);
  if (stream == 0) {
    Close(false);
    return FALSE;
  }
  format = sourceFormat;
  return TRUE;
#else
  NotBuilt("elementary-stream writers");
  return FALSE;
#endif
}

BOOL CVideoSource::WriteRange(HGLOBAL source, int32_t first, int32_t last) {
#ifdef TOOLS_HAVE_STREAM_WRITERS
  return CopyPictureRange(source, stream, &first, &last, -1, 0, 0) && FinishVideoOutput(stream);
#else
  return FALSE;
#endif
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
