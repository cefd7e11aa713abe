// Stream files of multiplexed streams (MPEG-2 program, and MPEG-1 system and
// Video CD derived from it): the readable audio and video streams, the
// headers and the pictures for the views.
#pragma once

#include "apps/editor/picture_cache.h"
#include "apps/editor/stream_file.h"
#include "mpeglib/base/flags.h"

// Holds the state of an open multiplexed file in one base class, with two derived classes that
// change its kind and what it accepts. Stream numbers index the flag tables, and 255 marks a
// missing number because it lies outside both ranges, 0 to 31 and 0 to 15. OpenRead stores the
// reported stream counts, ReadHeaders narrows them and opens the handles, and ReadStreamInfo fills
// the frame counts and the main header that the getters read.
constexpr uint8_t kNoStream = 255;
// A stream number's flag word: the stream opened and its format was read.
constexpr uint32_t kStreamReadable = 0x01;

class CPrg2StreamFile : public CStreamFile {
 public:
  explicit CPrg2StreamFile(const char* name);
  ~CPrg2StreamFile() override;

  int OpenRead() override;
  int Close() override;
  int ReadHeaders() override;
  AVIStreamHeader* GetVideoHeader() override;
  BITMAPINFOHEADER* GetPictureFormat() override;
  VideoFormatRecord* CopyVideoFormat() override;
  StreamInfoWords* CopyVideoInfo() override;
  AVIStreamHeader* GetAudioHeader() override;
  AudioFormatRecord* CopyAudioFormat() override;
  StreamInfoWords* CopyAudioInfo(HGLOBAL audioStream) override;
  int GetPicture(uint32_t frame, CDibImage* image) override;
  bool AcceptsKind(uint32_t editorKind) override;
  int ReadStreamInfo() override;
  // Lent, not handed over: Close releases the handle. It is 0 until ReadHeaders has opened the
  // stream.
  HGLOBAL GetVideoStream() override { return m_videoStream; }
  HGLOBAL GetAudioStream() override { return m_audioStream; }
  void FindNearestPicture(int32_t* picture, uint8_t mode, bool next) override;

  const MainAVIHeader& MainHeader() const { return m_mainHeader; }
  uint32_t PictureCount() const { return m_pictureCount; }
  uint32_t AudioFrameCount() const { return m_audioFrameCount; }
  // The count the file reports after OpenRead, then the number that opened once ReadHeaders has
  // searched.
  uint8_t AudioStreamCount() const { return m_audioStreamCount; }
  uint8_t FirstAudioStream() const { return m_firstAudioStream; }
  uint8_t VideoStreamCount() const { return m_videoStreamCount; }
  uint8_t FirstVideoStream() const { return m_firstVideoStream; }
  bool IsAudioStreamReadable(int n) const;
  bool IsVideoStreamReadable(int n) const;

 protected:
  CPrg2StreamFile(const char* name, uint32_t kind);
  bool AcceptsLibraryKind(uint32_t kind) const override;

 private:
  void FindAudioStreams();
  void FindVideoStreams();
  bool FillMainHeader();

  // Zeroed and rebuilt by FillMainHeader; dwReserved[1] carries the audio frame rate for
  // GetAudioHeader.
  MainAVIHeader m_mainHeader{};
  AVIStreamHeader m_videoHeader{};
  BITMAPINFOHEADER m_pictureFormat{};
  AVIStreamHeader m_audioHeader{};
  PictureCache m_cache;
  HGLOBAL m_descriptor = 0;
  HGLOBAL m_videoStream = 0;
  HGLOBAL m_audioStream = 0;
  uint32_t m_audioFrameCount = 0;
  uint32_t m_pictureCount = 0;
  // 1 once the counts and the main header are filled; ReadStreamInfo then returns at once.
  uint32_t m_infoRead = 0;
  // Indexed by stream number, not by the order of discovery.
  CFlags32 m_audioFlags[32];
  CFlags32 m_videoFlags[16];
  uint8_t m_audioStreamCount = kNoStream;
  // Lowest readable number found; while it is kNoStream, ReadHeaders repeats the search.
  uint8_t m_firstAudioStream = kNoStream;
  uint8_t m_videoStreamCount = kNoStream;
  uint8_t m_firstVideoStream = kNoStream;
};

// MPEG-1 system and Video CD files serve as either kind.
class CSys1StreamFile : public CPrg2StreamFile {
 public:
  explicit CSys1StreamFile(const char* name);
  ~CSys1StreamFile() override;
  int OpenRead() override;
  bool AcceptsKind(uint32_t editorKind) override;

 protected:
  bool AcceptsLibraryKind(uint32_t kind) const override;
};

class CVcd1StreamFile : public CPrg2StreamFile {
 public:
  explicit CVcd1StreamFile(const char* name);
  ~CVcd1StreamFile() override;
  int OpenRead() override;
  bool AcceptsKind(uint32_t editorKind) override;

 protected:
  bool AcceptsLibraryKind(uint32_t kind) const override;
};
