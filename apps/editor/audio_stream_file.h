// Stream files of elementary audio: MPEG-1 audio and AC-3.
#pragma once

#include "apps/editor/stream_file.h"

// Reading goes through ReadHeaders, ReadStreamInfo and then GetAudioHeader, each using what the
// one before stored. Writing needs Open and SetAudioFormat before CreateOutput, then
// WriteBlockFrames, FinishOutput and Close. Both sides share the two handles, so an object serves
// one direction at a time.
class CAud1StreamFile : public CStreamFile {
 public:
  explicit CAud1StreamFile(const char* name);
  ~CAud1StreamFile() override;

  int Open() override;
  int OpenRead() override;
  int Close() override;
  int ReadHeaders() override;
  AVIStreamHeader* GetAudioHeader() override;
  AudioFormatRecord* CopyAudioFormat() override;
  StreamInfoWords* CopyAudioInfo(HGLOBAL audioStream) override;
  int CreateOutput(bool useDefaults) override;
  bool AcceptsKind(uint32_t editorKind) override;
  int ReadStreamInfo() override;
  HGLOBAL GetAudioStream() override { return m_audioStream; }

  // The writing side: the output's format, frames from a source, the end.
  void SetAudioFormat(const AudioFormatRecord* format);
  // first and last are changed in place to the range really used.
  int WriteBlockFrames(HGLOBAL source, int32_t* first, int32_t* last, HWND window, UINT message);
  int FinishOutput();

  const MainAVIHeader& MainHeader() const { return m_mainHeader; }

 protected:
  CAud1StreamFile(const char* name, uint32_t kind);
  bool AcceptsLibraryKind(uint32_t kind) const override;
  virtual uint8_t Ac3Flag() const { return 0; }
  virtual uint32_t OutputLibraryKind() const;

  MainAVIHeader m_mainHeader{};
  AVIStreamHeader m_audioHeader{};
  HGLOBAL m_descriptor = 0;
  HGLOBAL m_audioStream = 0;  // the stream while reading, the output while writing
  uint32_t m_audioFrameCount = 0;
  uint32_t m_audioFrameRate = 0;  // audio frames per 10^6 s
  // Owned copy; null until SetAudioFormat, and again after an output is closed.
  AudioFormatRecord* m_outputFormat = nullptr;
  // 1 once ReadStreamInfo has succeeded.
  uint32_t m_infoRead = 0;
};

// Differs from its base in the accepted and written kinds and in the flag with which the stream is
// opened; the rest is inherited.
class CAc3StreamFile : public CAud1StreamFile {
 public:
  explicit CAc3StreamFile(const char* name);
  ~CAc3StreamFile() override;
  bool AcceptsKind(uint32_t editorKind) override;

 protected:
  bool AcceptsLibraryKind(uint32_t kind) const override;
  uint8_t Ac3Flag() const override { return 1; }
  uint32_t OutputLibraryKind() const override;
};
