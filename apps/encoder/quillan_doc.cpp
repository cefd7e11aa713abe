/*
 * Holds one source, an AVI file or an MPEG stream, together with its description and the encoding
 * parameters. Serialize closes the old source, opens the new one by its kind, and
 * InitParamsFromSource then fills the description, derives default parameters from it and fetches
 * the first picture. ApplyParamView later carries the user's choices into the same parameters.
 * Picture numbers in m_current count from 0, and m_picture points into memory of the reader or
 * decoder. Playing and encoding states are passed on to the application and to the views of all
 * documents.
 */
#include "apps/encoder/quillan_doc.h"

#include <cmath>
#include <cstring>

#include "apps/encoder/param_view.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/handles/video_navigation.h"
#include "mpeglib/streams/handles/video_stream.h"

IMPLEMENT_DYNCREATE(CQuillanDoc, CDocument)

namespace {

// What an MPEG file of each library kind becomes: a source kind, or the
// message that refuses it.
struct MpegKindRow {
  uint32_t libraryKind;
  int32_t sourceKind;  // 0: refused
  UINT refusal;
};
// OpenMpegSource looks up the library's kind here. A kind without a row gets the general message,
// a row without a source kind its own refusal.
constexpr MpegKindRow kMpegKinds[] = {
    {kStreamMpeg1System, kSourceMpeg1System, 0},
    {kStreamMpeg1Video, kSourceMpeg1Video, 0},
    {kStreamMpeg1Audio, kSourceNone, IDS_MPEG1_AUDIO_FILE},
    {kStreamVideoCd, kSourceVideoCd, 0},
    {kStreamMpeg2Program, kSourceMpeg2Program, 0},
    {kStreamMpeg2Video, kSourceMpeg2Video, 0},
    {kStreamMpeg2Audio, kSourceNone, IDS_MPEG2_AUDIO_FILE},
    {kStreamAc3, kSourceNone, IDS_AC3_FILE},
    {kStreamMpeg2Transport, kSourceNone, IDS_TRANSPORT_FILE},
};

// These kinds carry sound beside the pictures, so OpenMpegSource also opens an audio stream for
// them.
bool IsMultiplexedSource(int32_t kind) {
  return kind == kSourceMpeg2Program || kind == kSourceMpeg1System || kind == kSourceVideoCd;
}

void Warn(UINT id) { AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION); }

// Rounds a non-negative double to the nearest integer (large values held).
uint64_t RoundU64(double v) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(v > 0)) return 0;
  // Converting a double beyond the 64-bit range is undefined, so the limit lies a little below
  // 2^64.
  if (v >= 1.8e19) return UINT64_MAX;
  return (uint64_t)(v + 0.5);
}

void CopyInfoWords(const uint32_t words[4], StreamInfoWords& info) {
  // The first two words together are the 64-bit length in the machine's own byte order. A negative
  // length makes FillInfoFromMpeg estimate instead.
  std::memcpy(&info.dataLength, words, 8);
  info.count = words[2];
  info.durationMs = words[3];
}

}  // namespace

CQuillanDoc::CQuillanDoc() : m_info(new SourceInfo), m_params(new EncodeParams{}) {}

// No messages are pumped here: the document is going.
CQuillanDoc::~CQuillanDoc() {
  m_open = FALSE;
  ReleaseSource();
  delete m_info;
  delete m_params;
}

BOOL CQuillanDoc::OnNewDocument() {
  CloseSource();
  return CDocument::OnNewDocument();
}

BOOL CQuillanDoc::IsAviKind() const {
  // AVI files with sound alone are left out; OpenAviSource refuses them and closes the reader
  // itself.
  return m_sourceKind == kSourceAviVideo || m_sourceKind == kSourceAviVideoAudio;
}

// Loading only: a file that is not a usable source ends the open quietly.
void CQuillanDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  const CString path = ar.GetFile()->GetFilePath();
  // The earlier source is released before the new one is tried, so a failed open leaves this
  // document empty.
  CloseSource();
  AfxPumpMessages();
  BOOL opened = FALSE;
  {
    CWaitCursor wait;
    // The reader is made once and reused by later opens.
    if (!m_avi) m_avi = std::make_unique<CAviSource>();
    if (CAviSource::IsAviFile(path)) {
      opened = OpenAviSource(path);
    } else if (HGLOBAL probe = OpenRead(path, 0, kStreamUndetermined)) {
      // The first handle only shows that the library recognises the file; OpenMpegSource opens its
      // own.
      CloseRead(probe);
      opened = OpenMpegSource(path);
    } else {
      Warn(IDS_CANNOT_DECODE);
    }
    if (opened) {
      m_open = TRUE;
      // Stored before InitParamsFromSource, which copies it into the description.
      m_sourcePath = path;
      InitParamsFromSource();
    }
  }
  // The exception makes the framework give up the load; any message has been shown by now.
  if (!opened) AfxThrowUserException();
}

BOOL CQuillanDoc::OpenAviSource(const char* path) {
  m_sourceKind = kSourceAviVideoAudio;
  if (!m_avi->Open(path)) {
    m_sourceKind = kSourceNone;
    return FALSE;
  }
  if (!m_avi->HasVideo()) {
    m_sourceKind = kSourceAviAudio;
    Warn(IDS_NO_VIDEO_STREAM);
    // Closed here because ReleaseSource does not count this kind as AVI and would leave the file
    // open.
    m_avi->Close();
    m_sourceKind = kSourceNone;
    return FALSE;
  }
  m_sourceKind = m_avi->HasAudio() ? kSourceAviVideoAudio : kSourceAviVideo;
  m_current = 0;
  return TRUE;
}

// The common way out for OpenMpegSource: whatever has been opened so far is closed, and the FALSE
// can be returned directly. A message of 0 fails silently.
BOOL CQuillanDoc::FailMpeg(UINT messageId) {
  if (messageId != 0) Warn(messageId);
  CloseMpegStreams();
  m_sourceKind = kSourceNone;
  return FALSE;
}

BOOL CQuillanDoc::OpenMpegSource(const char* path) {
  // Handles go straight into m_mpeg, so that FailMpeg can find and close them at any later step.
  m_mpeg.descriptor = OpenRead(path, 0, kStreamUndetermined);
  if (m_mpeg.descriptor == 0 || !GetStreamFileInfo(m_mpeg.descriptor, &m_mpeg.copy))
    return FailMpeg(IDS_MPEG_OPEN_FAILED);
  const MpegKindRow* row = nullptr;
  for (const MpegKindRow& r : kMpegKinds)
    if (r.libraryKind == m_mpeg.copy.streamKind) row = &r;
  if (row == nullptr) return FailMpeg(IDS_CANNOT_DECODE);
  if (row->sourceKind == kSourceNone) return FailMpeg(row->refusal);
  m_sourceKind = row->sourceKind;

  // The elementary video streams are measured quickly; multiplexed files
  // need their whole index.
  m_mpeg.video = VideoStreamOpen(m_mpeg.descriptor, 0);
  if (m_mpeg.video == 0) return FailMpeg(IDS_MPEG_VIDEO_OPEN);
  uint32_t words[4] = {};
  // 1 asks for the quick measurement, 0 for the full one.
  const uint8_t quick = IsMultiplexedSource(m_sourceKind) ? 0 : 1;
  if (!VideoGetFormat(m_mpeg.video, &m_mpeg.videoFormat) ||
      !VideoGetInfo(m_mpeg.video, words, quick))
    return FailMpeg(IDS_MPEG_VIDEO_FORMAT);
  CopyInfoWords(words, m_mpeg.videoInfo);

  if (IsMultiplexedSource(m_sourceKind)) {
    m_mpeg.audio = AudioStreamOpen(m_mpeg.descriptor, 0, 0);
    if (m_mpeg.audio == 0) return FailMpeg(IDS_MPEG_AUDIO_OPEN);
    if (!AudioGetFormat(m_mpeg.audio, &m_mpeg.audioFormat) || !AudioGetInfo(m_mpeg.audio, words))
      return FailMpeg(IDS_MPEG_AUDIO_FORMAT);
    CopyInfoWords(words, m_mpeg.audioInfo);
  }
  if (!VideoDecoderOpen(m_mpeg.video, 1)) return FailMpeg(IDS_MPEG_OPEN_FAILED);
  // A negative answer is raised to 0, so the first GetSourceFrame does not get a negative number.
  m_current = std::max<LONG>(0, GetNearestINumber(m_mpeg.video, 0, 0));
  return TRUE;
}

void CQuillanDoc::CloseMpegStreams() {
  if (m_mpeg.video != 0) {
    // Closed from the inside out: the decoder before its stream, and the streams before the
    // descriptor they were opened on.
    VideoDecoderClose(m_mpeg.video);
    VideoStreamClose(m_mpeg.video);
  }
  if (m_mpeg.audio != 0) AudioStreamClose(m_mpeg.audio);
  if (m_mpeg.descriptor != 0) CloseRead(m_mpeg.descriptor);
  // Clearing the handles makes a second call do nothing.
  m_mpeg = MpegSourceStreams{};
}

void CQuillanDoc::CloseSource() {
  // Cleared before messages are pumped, so that handlers running there already find the document
  // closed.
  m_open = FALSE;
  AfxPumpMessages();
  ReleaseSource();
}

void CQuillanDoc::ReleaseSource() {
  if (IsAviKind() && m_avi) m_avi->Close();
  // Relies on the MPEG kinds being numbered from kSourceMpeg2Video upwards; a new kind has to keep
  // that order.
  if (m_sourceKind >= kSourceMpeg2Video) CloseMpegStreams();
  m_sourceKind = kSourceNone;
  // The picture belonged to the reader or decoder just closed, so the pointer must go as well.
  m_picture = nullptr;
  *m_info = SourceInfo{};
}

void CQuillanDoc::FillInfoFromAvi() {
  SourceInfo& s = *m_info;
  const AVIFILEINFO& file = m_avi->FileInfo();
  // The size of the pictures themselves: a writer may put another stream's
  // size into the file header.
  const BITMAPINFOHEADER* first = m_avi->GetFrame(0);
  s.width = first != nullptr ? (uint32_t)first->biWidth : file.dwWidth;
  // A top-down picture has a negative height.
  s.height = first != nullptr ? (uint32_t)std::abs(first->biHeight) : file.dwHeight;
  s.pictureCount = (uint32_t)m_avi->PictureCount();
  s.rate = file.dwRate;
  s.scale = file.dwScale;
  // A rate of 30000 over a scale of 1001 gives about 29.97; a scale of 0 gives 0, and with it a
  // duration of 0.
  s.framesPerSecond = s.scale != 0 ? (float)s.rate / (float)s.scale : 0.0f;
  // 300 pictures at 25 per second last 12000 ms.
  s.durationMs = s.framesPerSecond > 0 ? RoundU64(s.pictureCount * 1000.0 / s.framesPerSecond) : 0;
  s.maxDataRate = file.dwMaxBytesPerSec;
  s.bitsPerPixel = first != nullptr ? first->biBitCount : 0;
  if (m_avi->HasAudio()) {
    const WAVEFORMATEX& wave = m_avi->AudioFormat();
    s.audioSamples = (uint32_t)(m_avi->AudioEnd() - m_avi->AudioStart());
    s.samplingRate = wave.nSamplesPerSec;
    s.bitsPerSample = wave.wBitsPerSample;
    s.channels = wave.nChannels;
    s.audioRate = wave.nAvgBytesPerSec;
    s.audioDurationMs =
        s.samplingRate != 0 ? RoundU64(s.audioSamples * 1000.0 / s.samplingRate) : 0;
    // A sample holds every channel.
    s.audioDataSize = (uint64_t)s.audioSamples * s.bitsPerSample * s.channels / 8;
  }
  // What is not sound counts as video, the file's own overhead included. The test keeps the
  // unsigned difference from wrapping, and fileSize must be filled in before this method runs.
  s.videoDataSize = s.fileSize > s.audioDataSize ? s.fileSize - s.audioDataSize : 0;
  m_rate = CFrameRate{s.rate, s.scale};
}

void CQuillanDoc::FillInfoFromMpeg() {
  SourceInfo& s = *m_info;
  const VideoFormatRecord& v = m_mpeg.videoFormat;
  s.width = v.horizontalSize;
  s.height = v.verticalSize;
  s.pictureCount = m_mpeg.videoInfo.count;
  s.durationMs = m_mpeg.videoInfo.durationMs;
  s.framesPerSecond = (float)FrameRateOfCode(v.frameRateCode);
  // The rate is kept in thousandths: 25 becomes 25000 over 1000, and 29.97 becomes 29970 over
  // 1000.
  s.rate = (uint32_t)std::lround(s.framesPerSecond * 1000.0);
  s.scale = 1000;
  s.bitsPerPixel = 24;
  if (m_mpeg.audio != 0) {
    const AudioFormatRecord& a = m_mpeg.audioFormat;
    s.audioSamples = m_mpeg.audioInfo.count;
    s.audioDurationMs = m_mpeg.audioInfo.durationMs;
    s.samplingRate = a.samplingRate;
    // Every mode other than the single channel counts as two channels.
    s.channels = a.channelMode == kChannelSingle ? 1 : 2;
    s.audioRate = a.bitRate;
    // The library counts frames per million seconds: 38281250 becomes 38.28 per second.
    s.audioFrameRate = (float)(a.framesPerMegaSecond * 0.000001);
    s.audioMode = (uint8_t)a.channelMode;
    // Without a measured length, bits per second times milliseconds over 8000 gives bytes: 224000
    // for 10000 ms makes 280000.
    s.audioDataSize = m_mpeg.audioInfo.dataLength >= 0
                          ? (uint64_t)m_mpeg.audioInfo.dataLength
                          : RoundU64(a.bitRate * (double)s.audioDurationMs * 0.000125);
  }
  // Falls back on the file's size less the sound, held at 0.
  s.videoDataSize = m_mpeg.videoInfo.dataLength >= 0
                        ? (uint64_t)m_mpeg.videoInfo.dataLength
                        : (s.fileSize > s.audioDataSize ? s.fileSize - s.audioDataSize : 0);
  // The average over the whole duration in bits per second: 1500000 bytes in 10000 ms give
  // 1200000.
  s.maxDataRate = s.durationMs != 0 ? (uint32_t)(s.videoDataSize * 8000 / s.durationMs) : 0;
  m_rate = CFrameRate{s.rate, s.scale};
}

void CQuillanDoc::InitParamsFromSource() {
  *m_info = SourceInfo{};
  m_info->path = m_sourcePath;
  // Set before the fill methods, which subtract the sound's size from it.
  m_info->fileSize = QuillanApp()->GetOpeningFileSize();
  if (IsAviKind())
    FillInfoFromAvi();
  else
    FillInfoFromMpeg();
  // The range counts from 1, unlike m_current: 300 pictures give 1 to 300 here and 0 to 299 there.
  m_first = 1;
  m_last = (LONG)m_info->pictureCount;
  // Reads the size, rate and depth filled in above, so it cannot run earlier.
  SetDefaultParams();
  // The result is not used: if the picture fails, a warning appears and the source stays open.
  GetSourceFrame(m_current);
}

// Gives 1 for usable video, 2 for usable audio, 3 for both and 0 for nothing to encode. MPEG
// sources fall to 0, so their output kind is kOutputNone.
int CQuillanDoc::ContentKind() const {
  const EncodeParams& p = *m_params;
  switch (m_sourceKind) {
    case kSourceAviVideo:
      return p.videoUnusable ? 0 : 1;
    case kSourceAviAudio:
      return p.audioUnusable ? 0 : 2;
    case kSourceAviVideoAudio:
      if (!p.videoUnusable) return p.audioUnusable ? 1 : 3;
      return p.audioUnusable ? 0 : 2;
    default:
      return 0;
  }
}

int CQuillanDoc::GetOutputKind() const {
  switch (ContentKind()) {
    case 1:
      return kOutputVideo;
    case 2:
      return kOutputAudio;
    case 3:
      // The enable flags count only when both streams are usable; a single stream is the output
      // whatever its flag says.
      if (m_params->videoEnabled && m_params->audioEnabled) return kOutputSystem;
      if (m_params->videoEnabled) return kOutputVideo;
      return m_params->audioEnabled ? kOutputAudio : kOutputNone;
    default:
      return kOutputNone;
  }
}

// The factor that brings a rate up to one of the three full ones: 11025 times 4 and 22050 times 2
// are both 44100. 0 marks a rate that is refused.
WORD CQuillanDoc::SampleRateFactor(DWORD rate) {
  switch (rate) {
    case 11025:
      return 4;
    case 22050:
      return 2;
    case 32000:
    case 44100:
    case 48000:
      return 1;
    default:
      return 0;
  }
}

void CQuillanDoc::SetCodedSize() {
  CodedSize(m_info->width, m_info->height, m_params->width, m_params->height);
}

void CQuillanDoc::SetLevelAndBitRate() {
  EncodeParams& p = *m_params;
  // Luma samples per second, for example 25 x 720 x 576 = 10368000. Size and frame rate code must
  // be set before this call, and the level's bit rate replaces the one in the parameters.
  const double luma = FrameRateOfCode(p.frameRateCode) * p.width * p.height;
  LevelRates l = LevelForLumaRate((uint64_t)luma);
  p.level = l.level;
  p.videoBitRate = l.videoBitRate;
  m_referenceLow = l.referenceLow;
  m_referenceHigh = l.referenceHigh;
}

void CQuillanDoc::SetDefaultParams() {
  EncodeParams& p = *m_params;
  // Every earlier choice is dropped when a source is opened.
  p = EncodeParams{};
  p.audioEnabled = p.videoEnabled = p.topFieldFirst = 1;
  // Taken before the audio checks, so a source whose sound turns out unusable still gets its video
  // defaults below.
  const int content = ContentKind();
  if (content == 0) return;
  const SourceInfo& s = *m_info;
  if (content == 2 || content == 3) {
    // Only PCM of 8 or 16 bits at a rate the audio encoder takes.
    if (!m_avi->IsPcmAudio()) {
      Warn(IDS_INVALID_AUDIO);
      p.audioUnusable = 1;
    } else {
      // The two checks are separate, so 24-bit sound at 96000 Hz warns twice.
      if (s.bitsPerSample != 8 && s.bitsPerSample != 16) {
        Warn(IDS_INVALID_AUDIO);
        p.audioUnusable = 1;
      }
      if (SampleRateFactor(s.samplingRate) == 0) {
        Warn(IDS_INVALID_AUDIO);
        p.audioUnusable = 1;
      }
    }
    p.channels = s.channels;
    p.audioBitRate = 112;
    p.reserved27 = 2;
  }
  if (content == 1 || content == 3) {
    SetCodedSize();
    // The coder works at the coded size, so any difference means each picture has to be converted.
    if ((uint32_t)p.width != s.width || (uint32_t)p.height != s.height) {
      p.convertPictures = 1;
      CString text;
      CString format;
      format.LoadString(IDS_RESOLUTION_CHANGED);
      // The resource text must hold four integer fields: source width and height, then coded width
      // and height.
      text.Format(format, s.width, s.height, p.width, p.height);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, IDS_RESOLUTION_CHANGED);
    }
    p.frameRateCode = FrameRateCodeFor(p.width, p.height, s.framesPerSecond);
    // Comes after the coded size and the frame rate code, which it multiplies.
    SetLevelAndBitRate();
    CWinApp* app = AfxGetApp();
    p.constantBitRate = (int32_t)app->GetProfileInt("Compress", "RateCst", 1);
    p.gopLength = 13;
    // Read with the plain profile call, which goes to WIN.INI and not to the application's
    // registry key as its neighbours do.
    p.bCount = (int32_t)GetProfileIntA("COMPRESS", "Model", 2);
    // Cut to a byte and then checked: a stored 0 or 40 becomes 8, and 300 is cut to 44 and becomes
    // 8 too.
    BYTE quantiser = (BYTE)app->GetProfileInt("Compress", "Quantif", 8);
    p.quantiserI = quantiser >= 1 && quantiser <= 31 ? quantiser : 8;
    p.quantiserP = p.quantiserB = p.quantiserI;
    // Pictures of other depths need conversion even when their size already fits.
    if (s.bitsPerPixel != 24) p.convertPictures = 1;
    p.mpeg1 = 0;
    p.keepFrames = 0;
    p.forwardSearchH = p.forwardSearchV = 64;
    p.backwardSearchH = p.backwardSearchV = 64;
  }
}

BOOL CQuillanDoc::GetSourceFrame(LONG n) {
  if (IsAviKind()) {
    const BITMAPINFOHEADER* dib = m_avi->GetFrame(n);
    if (dib == nullptr) {
      Warn(IDS_CANNOT_DECODE_AVI);
      return FALSE;
    }
    // Borrowed from the reader, not copied, so it must not be freed here.
    m_picture = dib;
  } else if (m_mpeg.video != 0) {
    HGLOBAL dib = VideoDecodePicture(m_mpeg.video, n, 0);
    auto* header = dib != 0 ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr;
    if (header == nullptr) {
      CString format, text;
      format.LoadString(IDS_PICTURE_NOT_DECODED);
      text.Format(format, (int)n);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, IDS_PICTURE_NOT_DECODED);
      return FALSE;
    }
    GlobalUnlock(dib);  // the block stays the decoder's until its next picture
    m_picture = header;
  } else {
    return FALSE;
  }
  // Reached only on success; after a failure both m_current and m_picture keep their old values.
  m_current = n;
  return TRUE;
}

LONG CQuillanDoc::NextFrame() {
  const LONG last = GetPictureCount() - 1;
  // At the end the position stays on the last picture. A source without pictures has last = -1,
  // which is held at 0.
  if (m_current + 1 > last) {
    m_current = std::max<LONG>(last, 0);
    return -1;
  }
  // -1 also means that the picture could not be decoded; the position has then not moved.
  return GetSourceFrame(m_current + 1) ? m_current : -1;
}

LONG CQuillanDoc::PreviousFrame() {
  if (m_current - 1 < 0) {
    m_current = 0;
    return -1;
  }
  return GetSourceFrame(m_current - 1) ? m_current : -1;
}

void CQuillanDoc::GoToFrame(LONG n) {
  // Set ahead of the decoding, so unlike NextFrame the position moves even if the picture fails.
  // The caller has to keep n in range.
  m_current = n;
  GetSourceFrame(n);
}

BOOL CQuillanDoc::ApplyVideoCdSettings(int format) {
  EncodeParams& p = *m_params;
  // Video CD carries 44.1 kHz audio only.
  if (GetOutputKind() != kOutputSystem || m_info->samplingRate != 44100) return FALSE;
  p.videoCd = 1;
  p.mpeg1 = 1;
  p.audioEnabled = 1;
  p.bCount = 2;
  // The format doubles as the frame rate code; anything but 1, 3 or 4 becomes 3.
  if (format != 1 && format != 3 && format != 4) format = 3;
  p.frameRateCode = format;
  // Codes 1 and 4 take 240 lines, code 3 takes 288.
  if (format == 1 || format == 4) {
    p.width = 352, p.height = 240;
  } else {
    p.width = 352, p.height = 288;
  }
  p.videoBitRate = 1152;
  p.constantBitRate = 1;
  p.channels = 2;
  p.audioBitRate = 112;
  p.keepFrames = 0;
  // The fixed size replaces the one derived from the source, so the need for conversion is checked
  // again; the flag is set here but not cleared.
  if ((uint32_t)p.width != m_info->width || (uint32_t)p.height != m_info->height)
    p.convertPictures = 1;
  return TRUE;
}

BOOL CQuillanDoc::ApplyParamView() {
  CParamView* view = GetParamView();
  // Without a parameter view there is nothing to take over, which counts as success.
  if (view == nullptr) return TRUE;
  view->MoveControlsToMembers();
  EncodeParams& p = *m_params;
  // Set before the Video CD branch because GetOutputKind reads it there: with video only chosen,
  // Video CD is refused.
  p.audioEnabled = !view->m_videoOnly;
  // Video CD is set by its settings alone, which may refuse the source.
  if (view->m_videoCd) {
    static const int kFormats[] = {1, 3, 4};
    int index = view->m_frameRateIndex;
    // The list holds three entries in Video CD mode, so entry 1 means code 3; no valid choice also
    // gives 3.
    return ApplyVideoCdSettings(index >= 0 && index <= 2 ? kFormats[index] : 3);
  }
  p.videoCd = 0;
  // Derived afresh, since an earlier Video CD choice may have left 352 by 240 or 288 here.
  CodedSize(m_info->width, m_info->height, p.width, p.height);
  if (view->m_mpeg1) {
    p.mpeg1 = 1;
  } else {
    p.mpeg1 = 0;
    // The field settings are taken over for MPEG-2 alone; in MPEG-1 mode they keep their former
    // values.
    p.topFieldFirst = !view->m_reverseField;
    p.interlaced = view->m_interlaced;
  }
  if (view->m_rateMode == 1) {
    // One edit field serves both modes: a bit rate from 1 to 15000 here, a quantiser from 1 to 31
    // below. A bad value is replaced on screen by the last accepted one, while the settings
    // already copied above stay changed.
    if (view->m_editValue < 1 || view->m_editValue > 15000) {
      Warn(IDS_INVALID_BITRATE);
      view->m_editValue = (UINT)p.videoBitRate;
      view->MoveMembersToControls();
      return FALSE;
    }
    p.videoBitRate = (int32_t)view->m_editValue;
    p.constantBitRate = 1;
  } else {
    if (view->m_editValue < 1 || view->m_editValue > 31) {
      Warn(IDS_INVALID_QUANTSCALE);
      view->m_editValue = (UINT)p.quantiserI;
      view->MoveMembersToControls();
      return FALSE;
    }
    p.quantiserI = (int32_t)view->m_editValue;
    p.constantBitRate = 0;
  }
  static const int32_t kModels[] = {-1, 0, 2};
  // An index outside the list, such as -1 for no selection, keeps the former count.
  if (view->m_modelIndex >= 0 && view->m_modelIndex <= 2) p.bCount = kModels[view->m_modelIndex];
  // The list counts from 0 and the codes from 1, so entry 2 gives code 3.
  p.frameRateCode = view->m_frameRateIndex + 1;
  p.keepFrames = view->m_keepIndex;
  // The audio rate is taken over only when sound and pictures are written together.
  if (GetOutputKind() == kOutputSystem) {
    static const int32_t kRates[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192};
    if (view->m_audioRateIndex >= 0 && view->m_audioRateIndex <= 9)
      p.audioBitRate = kRates[view->m_audioRateIndex];
  }
  if ((uint32_t)p.width != m_info->width || (uint32_t)p.height != m_info->height)
    p.convertPictures = 1;
  return TRUE;
}

void CQuillanDoc::SetOutputPath(const char* path) {
  // Kept for every output kind; the switch only decides under which key the path is remembered,
  // and with no output it is not stored at all.
  m_outputPath = path;
  const char* key = nullptr;
  switch (GetOutputKind()) {
    case kOutputVideo:
      key = "FileOutV";
      break;
    case kOutputAudio:
      key = "FileOutA";
      break;
    case kOutputSystem:
      key = m_params->mpeg1 ? "FileOutS" : "FileOutP";
      break;
    default:
      return;
  }
  AfxGetApp()->WriteProfileString("Compress", key, path);
}

// Busy flags: the application's follows, and every view hears of it.
void CQuillanDoc::SetPlaying(BOOL playing) {
  m_playing = playing;
  // The application's flag changes before the views are told, so that a view asking IsBusy gets
  // the new state. Hint 6 means busy and 7 means idle, for encoding as well.
  QuillanApp()->SetPlayingFlag(playing);
  for (CQuillanDoc* doc : QuillanApp()->Documents()) doc->UpdateAllViews(nullptr, playing ? 6 : 7);
}

void CQuillanDoc::SetEncoding(BOOL encoding) {
  m_encoding = encoding;
  QuillanApp()->SetEncodingFlag(encoding);
  // Close is greyed in the main window's system menu for the length of the encoding.
  if (CWnd* main = AfxGetApp()->m_pMainWnd)
    main->GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE,
                                               MF_BYCOMMAND | (encoding ? MF_GRAYED : MF_ENABLED));
  for (CQuillanDoc* doc : QuillanApp()->Documents()) doc->UpdateAllViews(nullptr, encoding ? 6 : 7);
}

void CQuillanDoc::StopPlayback() {
  // The view stops first; then the flags are cleared and waiting messages are handled.
  if (CQuillanView* view = GetSourceView()) view->StopPlaying();
  SetPlaying(FALSE);
  AfxPumpMessages();
}

void CQuillanDoc::EnableClose(BOOL enable) {
  CQuillanView* view = GetSourceView();
  CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
  // A document without a source view or frame has no Close entry to change.
  if (frame != nullptr)
    frame->GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE,
                                                MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

CQuillanView* CQuillanDoc::GetSourceView() const {
  // The first view of the class is taken; nullptr tells callers that there is none.
  for (CView* v : m_viewList)
    if (auto* q = dynamic_cast<CQuillanView*>(v)) return q;
  return nullptr;
}

CParamView* CQuillanDoc::GetParamView() const {
  // Finds nothing until a parameter view is attached, which ApplyParamView allows for.
  for (CView* v : m_viewList)
    if (auto* p = dynamic_cast<CParamView*>(v)) return p;
  return nullptr;
}
