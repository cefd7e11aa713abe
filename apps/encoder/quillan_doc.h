// Quillan's document: one source file (AVI, or MPEG for preview), what is
// known of it, the current picture, the selection, the encoding parameters,
// the output path and the busy states.
#pragma once

#include <memory>

#include "apps/encoder/avi_source.h"
#include "apps/encoder/encode_params.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/frame_rate.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/video_format.h"
#include "platform/framework/mdi.h"

class CEncodeProgressDlg;
class CParamView;
class CQuillanView;

// Source kinds of a document.
enum QuillanSourceKind : int32_t {
  kSourceNone = 0,
  kSourceAviVideo = 1,
  kSourceAviAudio = 2,  // refused at open
  kSourceAviVideoAudio = 3,
  kSourceMpeg2Video = 6,
  kSourceMpeg2Program = 8,
  kSourceMpeg1Video = 11,
  kSourceMpeg1System = 13,
  kSourceVideoCd = 14,
};

// The four words of the library's stream information.
struct StreamInfoWords {
  int64_t dataLength = -1;  // -1 when the stream gives none
  uint32_t count = 0;
  uint32_t durationMs = 0;
};

// An MPEG source opened through the library.
struct MpegSourceStreams {
  HGLOBAL descriptor = 0;
  StreamSourceDescriptor copy{};
  HGLOBAL video = 0;
  StreamInfoWords videoInfo;
  VideoFormatRecord videoFormat{};
  HGLOBAL audio = 0;
  StreamInfoWords audioInfo;
  AudioFormatRecord audioFormat{};
};

class CQuillanDoc : public CDocument {
  DECLARE_DYNCREATE(CQuillanDoc)
 public:
  enum OutputKind : int { kOutputNone = 0, kOutputVideo = 1, kOutputAudio = 2, kOutputSystem = 3 };

  CQuillanDoc();
  ~CQuillanDoc() override;

  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;

  BOOL OpenAviSource(const char* path);
  BOOL OpenMpegSource(const char* path);
  void InitParamsFromSource();
  void SetDefaultParams();
  void CloseSource();
  BOOL GetSourceFrame(LONG n);
  LONG NextFrame();
  LONG PreviousFrame();
  void GoToFrame(LONG n);
  BOOL ApplyParamView();
  // Encodes the selection into the output path (Encode As has chosen it).
  void Encode();
  BOOL ApplyVideoCdSettings(int format);
  int ContentKind() const;
  int GetOutputKind() const;
  void SetOutputPath(const char* path);
  void SetPlaying(BOOL playing);
  void SetEncoding(BOOL encoding);
  void StopPlayback();
  void EnableClose(BOOL enable);
  static WORD SampleRateFactor(DWORD rate);

  BOOL IsOpen() const { return m_open; }
  BOOL IsPlaying() const { return m_playing; }
  BOOL IsEncoding() const { return m_encoding; }
  int32_t GetSourceKind() const { return m_sourceKind; }
  BOOL IsAviKind() const;
  BOOL HasVideo() const { return m_sourceKind != kSourceNone && m_sourceKind != kSourceAviAudio; }
  const CString& GetSourcePath() const { return m_sourcePath; }
  const SourceInfo& GetSourceInfo() const { return *m_info; }
  EncodeParams& GetParams() { return *m_params; }
  const EncodeParams& GetParams() const { return *m_params; }
  const MpegSourceStreams& GetMpegStreams() const { return m_mpeg; }
  CAviSource* GetAviSource() const { return m_avi.get(); }
  // The current picture: a packed DIB owned by the AVI reader or the decoder.
  const BITMAPINFOHEADER* GetPicture() const { return m_picture; }
  LONG GetCurrentFrame() const { return m_current; }  // from 0
  LONG GetPictureCount() const { return (LONG)m_info->pictureCount; }
  LONG GetSelectionFirst() const { return m_first; }  // from 1
  LONG GetSelectionLast() const { return m_last; }
  void SetSelectionFirst(LONG first) { m_first = first; }
  void SetSelectionLast(LONG last) { m_last = last; }
  const CFrameRate& GetFrameRate() const { return m_rate; }
  DWORD GetReferenceLow() const { return m_referenceLow; }
  DWORD GetReferenceHigh() const { return m_referenceHigh; }
  const CString& GetOutputPath() const { return m_outputPath; }
  BOOL IsCancelled() const { return m_cancelled; }
  void SetCancelled(BOOL cancelled) { m_cancelled = cancelled; }
  CEncodeProgressDlg* GetProgressDialog() const { return m_progress; }
  void SetProgressDialog(CEncodeProgressDlg* dialog) { m_progress = dialog; }

  // The document's views of each kind (nullptr when it has none).
  CQuillanView* GetSourceView() const;
  CParamView* GetParamView() const;

 private:
  // The encoding's steps.
  double OutputFrameRate() const;
  uint64_t EstimateOutputBytes(int kind) const;
  BOOL ConfirmFreeDiskSpace(const CString& path, uint64_t bytes);
  BOOL EncodeSystemStream();
  BOOL EncodeVideo(const CString& path);
  BOOL EncodeAudio(const CString& path);
  BOOL MultiplexStreams(const CString& video, const CString& audio, const CString& output);
  BOOL IsCancelledNow();
  void ShowStage(UINT id);
  void ShowPercent(int percent);

  void FillInfoFromAvi();
  void FillInfoFromMpeg();
  void CloseMpegStreams();
  // Closes the reader or the MPEG streams without pumping messages.
  void ReleaseSource();
  BOOL FailMpeg(UINT messageId);
  void SetCodedSize();
  void SetLevelAndBitRate();

  CString m_sourcePath;
  int32_t m_sourceKind = kSourceNone;
  std::unique_ptr<CAviSource> m_avi;
  MpegSourceStreams m_mpeg;
  const BITMAPINFOHEADER* m_picture = nullptr;
  LONG m_current = 0;
  LONG m_first = 0, m_last = 0;
  CFrameRate m_rate{1000, 40};
  DWORD m_referenceLow = 0, m_referenceHigh = 0;
  CString m_outputPath;
  BOOL m_cancelled = FALSE;
  BOOL m_playing = FALSE;
  BOOL m_encoding = FALSE;
  BOOL m_open = FALSE;
  CEncodeProgressDlg* m_progress = nullptr;
  SourceInfo* m_info;
  EncodeParams* m_params;
};
