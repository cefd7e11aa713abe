/*
 * Reads the first video and the first audio stream of an AVI file through Video for Windows,
 * handing out decoded pictures as DIBs and sound as samples. Open drops any earlier file, picks
 * the streams and prepares each one; a failure on the way goes through Fail, which reports it and
 * closes everything. GetFrame then serves pictures and remembers the last one, while ReadAudio
 * takes positions counted from the start of the audio stream. Both depend on the handles and
 * limits that Open sets and Close resets.
 */
#include "apps/encoder/avi_source.h"

#include <cstring>
#include <vector>

#include "apps/encoder/quillan_resources.h"
#include "platform/framework/app.h"

namespace {

// The sub-format of an extensible wave format that says PCM.
constexpr BYTE kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                    0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Bytes of one row of a picture, padded to 4; 15 and 16 bits count 2 bytes.
DWORD RowLength(const BITMAPINFOHEADER& h) {
  // 15 bits need the special case because 15 / 8 gives 1. A 24-bit row 5 pixels wide has 15 bytes
  // and is padded to 16.
  DWORD bytes = h.biBitCount == 15 ? 2 : h.biBitCount / 8;
  return ((DWORD)h.biWidth * bytes + 3) & ~3u;
}

}  // namespace

CAviSource::CAviSource() { AVIFileInit(); }

CAviSource::~CAviSource() {
  // The streams and the file must be released while the AVI library is still initialised.
  Close();
  AVIFileExit();
}

// Tests only that the file opens. One without video or audio passes here and is refused later by
// Open.
BOOL CAviSource::IsAviFile(const char* path) {
  PAVIFILE file = nullptr;
  if (AVIFileOpen(&file, path, OF_READ | OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK) return FALSE;
  AVIFileRelease(file);
  return TRUE;
}

// Always returns FALSE, so callers can report, clean up and leave in one statement.
BOOL CAviSource::Fail(UINT messageId) {
  AfxMessageBox(messageId, MB_OK | MB_ICONEXCLAMATION);
  Close();
  return FALSE;
}

BOOL CAviSource::Open(const char* path) {
  Close();
  m_path = path;
  HRESULT r = AVIFileOpen(&m_file, path, OF_READ | OF_SHARE_DENY_WRITE, nullptr);
  if (r != AVIERR_OK) {
    // Keeps the Close inside Fail from releasing a file that was never opened.
    m_file = nullptr;
    return Fail(r == AVIERR_MEMORY ? IDS_NOT_ENOUGH_MEMORY : IDS_INVALID_FILE_FORMAT);
  }
  if (AVIFileInfo(m_file, &m_fileInfo, sizeof m_fileInfo) != AVIERR_OK)
    return Fail(IDS_INVALID_FILE_FORMAT);
  if (!FindStreams()) return FALSE;
  if (m_video == nullptr && m_audio == nullptr) return Fail(IDS_NO_STREAMS);
  if (m_video != nullptr && !OpenVideo()) return FALSE;
  if (m_audio != nullptr && !OpenAudio()) return FALSE;
  // OpenVideo has already done this for files with pictures; an audio-only file depends on this
  // line.
  m_closed = FALSE;
  return TRUE;
}

// The first video and the first audio stream; the others go at once.
BOOL CAviSource::FindStreams() {
  for (DWORD n = 0; n < m_fileInfo.dwStreams && (m_video == nullptr || m_audio == nullptr); ++n) {
    PAVISTREAM stream = nullptr;
    HRESULT r = AVIFileGetStream(m_file, &stream, 0, (LONG)n);
    if (r != AVIERR_OK)
      return Fail(r == AVIERR_MEMORY ? IDS_NOT_ENOUGH_MEMORY : IDS_INVALID_FILE_FORMAT);
    AVISTREAMINFO info{};
    if (AVIStreamInfo(stream, &info, sizeof info) != AVIERR_OK) {
      // The stream is not yet held by a member, so Close would not release it.
      AVIStreamRelease(stream);
      return Fail(IDS_INVALID_FILE_FORMAT);
    }
    if (info.fccType == streamtypeVIDEO && m_video == nullptr)
      m_video = stream;
    else if (info.fccType == streamtypeAUDIO && m_audio == nullptr)
      m_audio = stream;
    else
      AVIStreamRelease(stream);
  }
  return TRUE;
}

BOOL CAviSource::OpenVideo() {
  AVISTREAMINFO info{};
  AVIStreamInfo(m_video, &info, sizeof info);
  if (info.dwScale == 0 || info.dwRate == 0) return Fail(IDS_INVALID_FILE_FORMAT);
  // Microseconds per picture, with the fraction cut off: scale 1001 and rate 30000 give 33366. The
  // test above keeps the division from meeting a zero rate.
  m_picturePeriod = (DWORD)((double)info.dwScale / info.dwRate * 1000000.0);
  m_pictureCount = AVIStreamLength(m_video);
  if (m_pictureCount <= 0) return Fail(IDS_NO_VIDEO_STREAM);
  // Pictures of 1 or 4 bits a pixel cannot be converted: refused before the
  // decompressor is asked for them.
  BITMAPINFOHEADER format{};
  LONG size = sizeof format;
  if (AVIStreamReadFormat(m_video, 0, &format, &size) != AVIERR_OK || size < (LONG)sizeof format ||
      format.biBitCount == 1 || format.biBitCount == 4)
    return Fail(IDS_INVALID_FILE_FORMAT);
  m_frames = AVIStreamGetFrameOpen(m_video, AVIGETFRAMEF_BESTDISPLAYFMT);
  if (m_frames == nullptr) return Fail(IDS_CANNOT_DECODE_AVI);
  // GetFrame returns null while the source counts as closed, so the flag must be cleared before
  // the trial decode of picture 0.
  m_closed = FALSE;
  if (GetFrame(0) == nullptr) return Fail(IDS_FRAME_NOT_FOUND);
  return TRUE;
}

BOOL CAviSource::OpenAudio() {
  m_audioStart = AVIStreamStart(m_audio);
  m_audioEnd = m_audioStart + AVIStreamLength(m_audio);
  LONG size = 0;
  AVIStreamReadFormat(m_audio, 0, nullptr, &size);
  // The first call only asked for the size. The buffer is at least a whole WAVEFORMATEX and
  // zero-filled, so the fixed 16-byte copy below stays inside it even for a short format.
  std::vector<BYTE> format((size_t)std::max<LONG>(size, sizeof(WAVEFORMATEX)), 0);
  size = (LONG)format.size();
  AVIStreamReadFormat(m_audio, 0, format.data(), &size);
  std::memcpy(&m_audioFormat, format.data(), 16);
  // The sub-format fills bytes 24 to 39, hence the test for 40 bytes before the comparison.
  const bool extensible = m_audioFormat.wFormatTag == WAVE_FORMAT_EXTENSIBLE && size >= 40 &&
                          std::memcmp(&format[24], kPcmSubFormat, 16) == 0;
  m_pcm = m_audioFormat.wFormatTag == WAVE_FORMAT_PCM || extensible;
  return TRUE;
}

// Clamps the number instead of failing: with 100 pictures, 250 gives picture 99 and -3 gives
// picture 0. The DIB belongs to the decompressor, so use it before asking for another picture or
// closing, and never free it.
BITMAPINFOHEADER* CAviSource::GetFrame(LONG n) {
  if (m_closed || m_frames == nullptr) return nullptr;
  if (n >= m_pictureCount) n = m_pictureCount - 1;
  if (n < 0) n = 0;
  if (n == m_lastPicture && m_lastBitmap != nullptr) return m_lastBitmap;
  auto* dib = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(m_frames, n));
  if (dib == nullptr) return nullptr;
  const WORD bits = dib->biBitCount;
  if (bits == 8 || bits == 15 || bits == 16 || bits == 24) {
    // The height is negative for top-down pictures, hence the absolute value. A 640 x 480 picture
    // of 24 bits needs 1920 * 480 = 921600 bytes; a smaller stated size is refused and a larger
    // one is cut to this.
    const DWORD needed = (DWORD)std::abs(dib->biHeight) * RowLength(*dib);
    if (dib->biSizeImage < needed) return nullptr;
    dib->biSizeImage = needed;
  }
  m_lastPicture = n;
  m_lastBitmap = dib;
  return dib;
}

// Colour entries take 4 bytes each, and a zero biClrUsed means the full table: an 8-bit DIB with a
// 40-byte header starts its pixels at 40 + 256 * 4 = 1064. Above 8 bits only the header size
// counts.
DWORD DibPixelOffset(const BITMAPINFOHEADER& dib) {
  if (dib.biBitCount == 1) return dib.biSize + 2 * 4;
  if (dib.biBitCount != 4 && dib.biBitCount != 8) return dib.biSize;
  DWORD colours = dib.biClrUsed != 0 ? dib.biClrUsed : 1u << dib.biBitCount;
  return dib.biSize + colours * 4;
}

LONG CAviSource::BitsOffset() {
  BITMAPINFOHEADER* dib = GetFrame(0);
  return dib != nullptr ? (LONG)DibPixelOffset(*dib) : -1;
}

LONG CAviSource::ReadAudio(void* buffer, LONG position, LONG wanted, LONG bufferBytes) {
  // With a range from 100 to 1100, position 900 leaves 200 samples, so a request for 500 is cut to
  // 200. Exactly at the end the result is 0; beyond it, -1.
  const LONG available = m_audioEnd - m_audioStart - position;
  if (m_audio == nullptr || position < 0 || available < 0) return -1;
  LONG count = std::min(wanted, available);
  if (count == 0) return 0;
  LONG bytes = 0, samples = 0;
  if (AVIStreamRead(m_audio, m_audioStart + position, count, buffer, bufferBytes, &bytes,
                    &samples) != AVIERR_OK)
    return -1;
  // May be less than requested when the buffer holds fewer samples, so callers should advance by
  // this result.
  return samples;
}

WORD CAviSource::BitsPerSampleTimesChannels() const {
  return (WORD)(m_audioFormat.wBitsPerSample * m_audioFormat.nChannels);
}

// Releases the decompressor before its stream, and the streams before the file. Resetting every
// member makes repeated calls harmless, and dropping m_lastBitmap matters because its memory went
// with the decompressor.
void CAviSource::Close() {
  if (m_frames != nullptr) AVIStreamGetFrameClose(m_frames);
  if (m_video != nullptr) AVIStreamRelease(m_video);
  if (m_audio != nullptr) AVIStreamRelease(m_audio);
  if (m_file != nullptr) AVIFileRelease(m_file);
  m_frames = nullptr;
  m_video = m_audio = nullptr;
  m_file = nullptr;
  m_closed = TRUE;
  m_lastPicture = -1;
  m_lastBitmap = nullptr;
  m_pictureCount = 0;
  m_picturePeriod = 0;
  m_audioStart = m_audioEnd = 0;
  m_pcm = FALSE;
  m_audioFormat = WAVEFORMATEX{};
  m_fileInfo = AVIFILEINFO{};
}
