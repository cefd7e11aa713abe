// Stream files of elementary video (MPEG-2, and MPEG-1 derived from it):
// the headers, the pictures for the views and, opened for writing, the video
// output of movie creation with its re-encode ranges.
#pragma once

#include "apps/editor/picture_cache.h"
#include "apps/editor/stream_file.h"

class CVid2StreamFile : public CStreamFile {
 public:
  explicit CVid2StreamFile(const char* name);
  ~CVid2StreamFile() override;

  int Open() override;
  int OpenRead() override;
  int Close() override;
  int ReadHeaders() override;
  AVIStreamHeader* GetVideoHeader() override;
  BITMAPINFOHEADER* GetPictureFormat() override;
  VideoFormatRecord* CopyVideoFormat() override;
  StreamInfoWords* CopyVideoInfo() override;
  int CreateOutput(bool useDefaults) override;
  int GetPicture(uint32_t frame, CDibImage* image) override;
  bool AcceptsKind(uint32_t editorKind) override;
  int ReadStreamInfo() override;
  HGLOBAL GetVideoStream() override { return m_videoStream; }
  void FindNearestPicture(int32_t* picture, uint8_t mode, bool next) override;

  // The video output.
  void SetVideoFormat(const VideoFormatRecord* format);
  int WritePictureRange(HGLOBAL source, int32_t* first, int32_t* last, int32_t flag, HWND window,
                        UINT message);
  int FinishOutput();
  int OpenReencodeRange(HGLOBAL source, int32_t first, int32_t last, int32_t fourth);
  // The next source picture the range needs (from 0), -1 when none is left
  // or the call failed.
  int32_t GetReencodePicture();
  // Codes the packed DIB and frees it, whatever the result.
  int PutReencodePicture(HGLOBAL dib);
  // Codes the image's header, colours and rows as they are, with no packed copy.
  int PutReencodeImage(const CDibImage& image);
  int CloseReencodeRange();

  const MainAVIHeader& MainHeader() const { return m_mainHeader; }
  uint32_t PictureCount() const { return m_pictureCount; }

 protected:
  CVid2StreamFile(const char* name, uint32_t kind);
  bool AcceptsLibraryKind(uint32_t kind) const override;
  virtual uint32_t OutputLibraryKind() const;

  MainAVIHeader m_mainHeader{};
  AVIStreamHeader m_videoHeader{};
  BITMAPINFOHEADER m_pictureFormat{};
  PictureCache m_cache;
  HGLOBAL m_descriptor = 0;
  HGLOBAL m_videoStream = 0;  // the stream while reading, the output while writing
  HGLOBAL m_reencodeRange = 0;
  uint32_t m_pictureCount = 0;
  VideoFormatRecord* m_outputFormat = nullptr;
  uint32_t m_infoRead = 0;
};

class CVid1StreamFile : public CVid2StreamFile {
 public:
  explicit CVid1StreamFile(const char* name);
  ~CVid1StreamFile() override;
  bool AcceptsKind(uint32_t editorKind) override;

 protected:
  bool AcceptsLibraryKind(uint32_t kind) const override;
  uint32_t OutputLibraryKind() const override;
};

// The sequence-header mode and VOB flag of a new video output: 1 and 0 with
// the defaults, else the settings `SeqHeaderMode` (0..2) and
// `IsVideoFormatCompVOB` (0..1) of section `Options`, a value out of range
// (or missing) becoming 1 and written back.
void VideoOutputSettings(bool useDefaults, uint32_t* sequenceHeaderMode, uint32_t* vob);
