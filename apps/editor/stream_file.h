// Stream files: one object per opened MPEG or AC-3 file of the editor, of
// the class of its kind. The object owns the file's descriptor and stream
// handles, checks on opening that the file is of its kind, describes the
// stream in the two Video for Windows records, converts milliseconds to
// frames, decodes preview pictures, finds the nearest I and P pictures and,
// opened for writing, becomes an elementary-stream output.
#pragma once

#include "apps/common/source_kinds.h"
#include "apps/editor/data_file.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/frame_rate.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/video_format.h"
#include "platform/framework/afx_file.h"
#include "platform/vfw/vfw.h"

class CDibImage;

// What OpenRead of a stream file says.
enum StreamOpenResult : int {
  kOpenResultOpened = 0,
  kOpenResultFailed = 1,
  kOpenResultNoInfo = 2,
  kOpenResultWriting = 3,
  // A stream of another kind: its WrongKind answer.
  kOpenResultSys1 = kWrongKindSys1,
  kOpenResultVid1 = kWrongKindVid1,
  kOpenResultAud1 = kWrongKindAud1,
  kOpenResultVcd1 = kWrongKindVcd1,
  kOpenResultPrg2 = kWrongKindPrg2,
  kOpenResultVid2 = kWrongKindVid2,
  kOpenResultAud2 = kWrongKindAud2,
  kOpenResultAc3 = kWrongKindAc3,
  kOpenResultTra2 = kWrongKindTra2,
  kOpenResultUndetermined = kWrongKindUnknown,
};

// The stream information the handles give: a 64-bit size (-1 unknown), the
// count of pictures or audio frames, the duration in milliseconds.
struct StreamInfoWords {
  uint32_t words[4];
  int64_t Size() const { return (int64_t)((uint64_t)words[1] << 32 | words[0]); }
  uint32_t Count() const { return words[2]; }
};

// The editor kind of a stream file that is no source.
constexpr uint32_t kMediaKindNone = 100;

class CMediaFile : public CDataFile {
 public:
  explicit CMediaFile(const char* name);
  ~CMediaFile() override;

  virtual int ReadHeaders();  // 0 here
  virtual CDibImage* CreateImage();
  virtual AVIStreamHeader* GetVideoHeader();
  virtual BITMAPINFOHEADER* GetPictureFormat();
  // New records the caller deletes, or nullptr.
  virtual VideoFormatRecord* CopyVideoFormat();
  virtual StreamInfoWords* CopyVideoInfo();
  virtual AVIStreamHeader* GetAudioHeader();
  virtual AudioFormatRecord* CopyAudioFormat();
  virtual StreamInfoWords* CopyAudioInfo(HGLOBAL audioStream);
  virtual int CreateOutput(bool useDefaults);
  // The picture at a time or of a frame (from 1) into image; 1 when it gave one.
  virtual int GetPictureAtTime(uint32_t ms, CDibImage* image);
  virtual int GetPicture(uint32_t frame, CDibImage* image);
  virtual bool AcceptsKind(uint32_t editorKind);
  virtual int ReadStreamInfo();  // 0 here
  virtual HGLOBAL GetVideoStream();
  virtual HGLOBAL GetAudioStream();
  // Picture n (from 1) becomes the nearest I (mode 1), P (2), last I or P of
  // the run (3) or I or P (4) picture before it or, with next, after it.
  virtual void FindNearestPicture(int32_t* picture, uint8_t mode, bool next);

  uint32_t GetKind() const { return m_kind; }
  uint32_t GetSourceIndex() const { return m_sourceIndex; }
  uint32_t GetCurrentFrame() const { return m_currentFrame; }
  const CFrameRate& GetFrameRate() const { return m_frameRate; }

 protected:
  // Takes the rate of the stream's header once, while it is still {1, 1}.
  void EnsureFrameRate();

  uint32_t m_sourceIndex = 0;
  uint32_t m_kind = kMediaKindNone;
  CFrameRate m_frameRate{1, 1};
  uint32_t m_currentFrame = 0;
};

// The file itself is a framework file held beside the stream handles.
class CStreamFile : public CMediaFile {
 public:
  explicit CStreamFile(const char* name);
  ~CStreamFile() override;

  // The file wrapper: the file itself, opened for writing (an existing file,
  // neither created nor truncated) or reading; a failed open keeps its cause
  // in the error word and throws the framework's file exception.
  UINT Read(void* buffer, UINT count) override;
  UINT Write(const void* buffer, UINT count) override;
  int Open() override;
  int OpenRead() override;
  int Close() override;
  int ReadHeaders() override;     // 1
  int ReadStreamInfo() override;  // 1

  void SetSourceIndex(uint32_t index) { m_sourceIndex = index; }

 protected:
  // OpenRead of the stream classes: the descriptor of name, its copy, and
  // the result for the library kind found (0 for an accepted one).
  int OpenStreamRead(HGLOBAL& descriptor, StreamSourceDescriptor* copy, bool debugTexts);
  // The library kinds this class opens as its own.
  virtual bool AcceptsLibraryKind(uint32_t kind) const { return false; }
  // Open of the audio and video classes: a new output file of library kind.
  int OpenOutput(HGLOBAL& descriptor, uint32_t libraryKind);

  CFile m_file;
};

// Writes a debug text (the editor's warnings and failed calls).
void EditorDebugText(const char* text);
