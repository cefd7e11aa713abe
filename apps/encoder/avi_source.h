// An AVI file read through the platform's AVIFile: the first video stream as
// decompressed packed DIBs, one picture at a time, and the first audio
// stream as PCM samples. A failed open shows its one message.
#pragma once

#include "platform/framework/afx_string.h"
#include "platform/vfw/vfw.h"

// Where the pixels of a packed DIB start: behind its header and its colour
// table (1 bit: 2 entries; 4 and 8 bits: biClrUsed, all the depth's colours
// when 0).
DWORD DibPixelOffset(const BITMAPINFOHEADER& dib);

class CAviSource {
 public:
  CAviSource();
  ~CAviSource();
  CAviSource(const CAviSource&) = delete;
  CAviSource& operator=(const CAviSource&) = delete;

  // 1 when the platform opens path as an AVI file (closed again at once).
  static BOOL IsAviFile(const char* path);
  BOOL Open(const char* path);
  void Close();
  BOOL IsOpen() const { return !m_closed; }

  // Picture n (the last one for n past the end) as a packed DIB owned by the
  // decompressor, valid until the next call; nullptr when it cannot be had.
  BITMAPINFOHEADER* GetFrame(LONG n);
  // Where the pixels start in picture 0's DIB: the header and its colour
  // table; -1 when picture 0 cannot be had.
  LONG BitsOffset();
  // Samples read from position, 0 at the end, -1 past it or on a failed read.
  LONG ReadAudio(void* buffer, LONG position, LONG wanted, LONG bufferBytes);
  WORD BitsPerSampleTimesChannels() const;

  BOOL HasVideo() const { return m_video != nullptr; }
  BOOL HasAudio() const { return m_audio != nullptr; }
  // Tag 1, or the extensible tag with the PCM sub-format.
  BOOL IsPcmAudio() const { return m_pcm; }
  const AVIFILEINFO& FileInfo() const { return m_fileInfo; }
  LONG PictureCount() const { return m_pictureCount; }
  DWORD PicturePeriod() const { return m_picturePeriod; }  // millionths of a second
  const WAVEFORMATEX& AudioFormat() const { return m_audioFormat; }
  LONG AudioStart() const { return m_audioStart; }
  LONG AudioEnd() const { return m_audioEnd; }

 private:
  // The steps of Open; FALSE after their message.
  BOOL FindStreams();
  BOOL OpenVideo();
  BOOL OpenAudio();
  BOOL Fail(UINT messageId);

  CString m_path;
  BOOL m_closed = TRUE;
  PAVIFILE m_file = nullptr;
  PAVISTREAM m_video = nullptr;
  PAVISTREAM m_audio = nullptr;
  PGETFRAME m_frames = nullptr;
  AVIFILEINFO m_fileInfo{};
  DWORD m_picturePeriod = 0;
  LONG m_pictureCount = 0;
  LONG m_lastPicture = -1;
  BITMAPINFOHEADER* m_lastBitmap = nullptr;
  WAVEFORMATEX m_audioFormat{};  // the first 16 bytes of the stream's format
  BOOL m_pcm = FALSE;
  LONG m_audioStart = 0;
  LONG m_audioEnd = 0;
};
