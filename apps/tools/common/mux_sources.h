// The stream adaptors of the multiplex job: one audio or video stream of a
// file opened for reading (a source), or an elementary stream being written
// (an extraction target), and the holder of a multiplexed output's path.
#pragma once

#include <cstdint>

#include "apps/common/source_kinds.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/video_format.h"
#include "platform/framework/afx_string.h"

// Results of the opens (one byte).
enum SourceOpenResult : BYTE {
  kSourceOpened = 0,
  kSourceFileUnreadable = 1,  // the file or its descriptor cannot be read
  kSourceNoStream = 2,        // the stream cannot be opened in the file
  kSourceNoFormat = 3,        // its format cannot be read
  kSourceNoInfo = 4,          // its length cannot be read
  // else a WrongKind: a file of this kind cannot give the stream
};

// The four information words of a stream.
struct StreamInfo {
  int64_t byteSize = -1;  // negative when unknown
  uint32_t count = 0;     // audio frames or pictures
  uint32_t durationMs = 0;
};
static_assert(sizeof(StreamInfo) == 16);

// What both adaptors share: the file's descriptor and the stream (source
// handle or writer block), with a full copy of the descriptor.
class CStreamAdaptor {
 public:
  CStreamAdaptor() : descriptor(0), stream(0) {}
  bool IsOpen() const { return stream != 0; }
  bool IsWriting() const { return descriptorCopy.openMode == kOpenWrite; }
  // The library kind of the file.
  uint32_t FileKind() const { return descriptorCopy.streamKind; }

  HGLOBAL descriptor;
  HGLOBAL stream;
  StreamSourceDescriptor descriptorCopy{};
  StreamInfo info;

 protected:
  // Takes the other adaptor's handles, leaving it empty.
  void TakeHandles(CStreamAdaptor& other);
  // The first steps of an open into an empty scratch adaptor: the file and a
  // copy of its descriptor. kSourceOpened, or the code of the failure.
  BYTE OpenFile(const char* path);
  // The stream closed by the writer's or the reader's close, then the file,
  // deleted when asked; stops at a close that fails.
  BOOL CloseWith(int (*closeWriter)(HGLOBAL), int (*closeReader)(HGLOBAL), bool deleteFile);
  // Creates the elementary file of `kind` at path for a writer.
  BOOL CreateFile(const char* path, uint32_t kind);
};

class CAudioSource : public CStreamAdaptor {
 public:
  // Accepted kinds: MPEG-1 system, MPEG-1 audio, Video CD, MPEG-2 program,
  // MPEG-2 audio; with `strict` only MPEG-1 audio. A failed open leaves the
  // adaptor as it was; a successful one replaces what it held.
  BYTE Open(const char* path, bool strict);
  // Moves an opened source in, closing what this one held (no delete).
  void TakeFrom(CAudioSource& other);
  BOOL Close(bool deleteFile);
  BOOL CreateOutput(const char* path, const AudioFormatRecord& sourceFormat);
  // Writes the frames covering (first, last) ms of `source` and finishes the file.
  BOOL WriteRange(HGLOBAL source, int32_t first, int32_t last);
  bool IsVideoCdCompliant() const { return IsAudioVideoCdCompliant(&format); }

  AudioFormatRecord format{};
};

class CVideoSource : public CStreamAdaptor {
 public:
  // MPEG-1 video from MPEG-1 system, MPEG-1 video, Video CD or MPEG-2
  // program files (strict: MPEG-1 video files only).
  BYTE OpenMpeg1(const char* path, bool strict);
  // MPEG-2 video from MPEG-2 program or video files (strict: video files only).
  BYTE OpenMpeg2(const char* path, bool strict);
  void TakeFrom(CVideoSource& other);
  BOOL Close(bool deleteFile);
  BOOL CreateOutput(const char* path, const VideoFormatRecord& sourceFormat, int sequenceHeaderMode,
                    int vobCompatible);
  BOOL WriteRange(HGLOBAL source, int32_t first, int32_t last);
  bool IsVideoCdCompliant() const { return IsVideoVideoCdCompliant(&format); }
  bool IsMpeg2() const { return (format.mpeg2 & 0xFF) != 0; }

  VideoFormatRecord format{};

 private:
  BYTE Open(const char* path, bool strict, bool mpeg2);
};

// The path of one multiplexed output; the multiplexers create and close the
// file themselves, so the handles stay empty.
class CMuxOutputFile {
 public:
  BOOL Close(bool deleteFile);

  CString path;
  HANDLE file = 0;
  HGLOBAL writer = 0;
};
