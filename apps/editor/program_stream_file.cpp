// Stream files of multiplexed streams.
#include "apps/editor/program_stream_file.h"

#include <algorithm>

#include "apps/common/app_utilities.h"
#include "apps/editor/nearest_picture.h"
#include "apps/editor/stream_file_handles.h"
#include "apps/editor/stream_headers.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"

// Opens a multiplexed stream file, searches its audio and video stream numbers for readable ones
// and keeps a handle on the first of either sort for headers, formats and pictures. ReadHeaders
// comes first, because it opens the descriptor and both handles. ReadStreamInfo then needs those
// handles to store the picture and audio frame counts and to fill m_mainHeader, from which the
// header getters derive their results. The two MPEG-1 classes at the end reuse this work and
// change just the kind they pass down and the kinds they accept.
CPrg2StreamFile::CPrg2StreamFile(const char* name) : CPrg2StreamFile(name, kKindPrg2) {}
CPrg2StreamFile::CPrg2StreamFile(const char* name, uint32_t kind) : CStreamFile(name) {
  m_kind = kind;
}

CPrg2StreamFile::~CPrg2StreamFile() { CPrg2StreamFile::Close(); }

bool CPrg2StreamFile::AcceptsLibraryKind(uint32_t kind) const {
  return kind == kStreamMpeg2Program;
}
bool CPrg2StreamFile::AcceptsKind(uint32_t editorKind) { return editorKind == kKindPrg2; }

// The range test comes before the index, so kNoStream (255) from FirstAudioStream() can be passed
// and gives false.
bool CPrg2StreamFile::IsAudioStreamReadable(int n) const {
  return n >= 0 && n < 32 && m_audioFlags[n].IsSet(kStreamReadable);
}
bool CPrg2StreamFile::IsVideoStreamReadable(int n) const {
  return n >= 0 && n < 16 && m_videoFlags[n].IsSet(kStreamReadable);
}

int CPrg2StreamFile::OpenRead() {
  StreamSourceDescriptor copy{};
  int result = OpenStreamRead(m_descriptor, &copy, m_kind != kKindPrg2);
  if (result == kOpenResultOpened || result >= kOpenResultSys1) {
    m_audioStreamCount = copy.format.audioBound;
    m_videoStreamCount = copy.format.videoBound;
  }
  return result;
}

int CPrg2StreamFile::Close() {
  // Opened for writing, it is only the file.
  if (m_state.IsSet(kFileOpenWrite)) return CStreamFile::Close();
  if (!m_state.IsSet(kFileOpenRead)) return 0;
  // With the state reset first, a second Close, such as the destructor's, ends at the test above.
  m_state.Reset();
  return CloseReadingHandles(&m_videoStream, &m_audioStream, &m_descriptor);
}

// Tries stream numbers from 0 until as many as the file reports opened:
// each one that opens and tells its format is readable.
void CPrg2StreamFile::FindAudioStreams() {
  // A reported 0 still looks for one stream, and 40 is cut to 32, the size of m_audioFlags. With 2
  // reported and streams at 0 and 5, the loop tries 0 to 5 and stops.
  int wanted = m_audioStreamCount == 0 ? 1 : std::min<int>(m_audioStreamCount, 32);
  int opened = 0;
  for (int n = 0; n < 32 && opened < wanted; ++n) {
    HGLOBAL stream = AudioStreamOpen(m_descriptor, (uint32_t)n, 0);
    if (stream == 0) continue;
    // Counts toward the wanted number even if the format then can't be read, so the count can
    // exceed the readable streams.
    ++opened;
    AudioFormatRecord format{};
    if (AudioGetFormat(stream, &format)) {
      m_audioFlags[n].Set(kStreamReadable);
      if (m_firstAudioStream == kNoStream) m_firstAudioStream = (uint8_t)n;
    }
    AudioStreamClose(stream);
  }
  m_audioStreamCount = (uint8_t)opened;
}

void CPrg2StreamFile::FindVideoStreams() {
  int wanted = m_videoStreamCount == 0 ? 1 : std::min<int>(m_videoStreamCount, 16);
  int opened = 0;
  for (int n = 0; n < 16 && opened < wanted; ++n) {
    HGLOBAL stream = VideoStreamOpen(m_descriptor, (uint8_t)n);
    if (stream == 0) continue;
    ++opened;
    VideoFormatRecord format{};
    if (VideoGetFormat(stream, &format)) {
      m_videoFlags[n].Set(kStreamReadable);
      if (m_firstVideoStream == kNoStream) m_firstVideoStream = (uint8_t)n;
    }
    VideoStreamClose(stream);
  }
  m_videoStreamCount = (uint8_t)opened;
}

// A program stream needs its first readable video stream and its first
// readable MPEG audio stream.
int CPrg2StreamFile::ReadHeaders() {
  if (!m_state.IsSet(kFileOpenRead) && OpenRead() != kOpenResultOpened) return 0;
  if (m_firstAudioStream == kNoStream) FindAudioStreams();
  if (m_firstVideoStream == kNoStream) FindVideoStreams();
  if (m_firstVideoStream == kNoStream) return 0;
  // An existing handle is reused, so a repeated call doesn't open the stream twice.
  if (m_videoStream == 0) m_videoStream = VideoStreamOpen(m_descriptor, m_firstVideoStream);
  VideoFormatRecord video{};
  if (m_videoStream == 0 || !VideoGetFormat(m_videoStream, &video)) return 0;
  // Audio is tested after the video stream was opened, so a file without readable audio returns 0
  // with m_videoStream still held.
  if (m_firstAudioStream == kNoStream) return 0;
  if (m_audioStream == 0) m_audioStream = AudioStreamOpen(m_descriptor, m_firstAudioStream, 0);
  AudioFormatRecord audio{};
  return m_audioStream != 0 && AudioGetFormat(m_audioStream, &audio);
}

bool CPrg2StreamFile::FillMainHeader() {
  VideoFormatRecord video{};
  m_mainHeader = MainAVIHeader{};
  // An unreadable video format isn't a failure yet: the header stays zeroed and the audio below
  // may supply the length.
  if (VideoGetFormat(m_videoStream, &video) &&
      !FillVideoMainHeader(video, m_pictureCount, &m_mainHeader))
    return false;
  AudioFormatRecord audio{};
  if (!AudioGetFormat(m_audioStream, &audio)) {
    m_mainHeader.dwReserved[1] = 0;
    if (m_mainHeader.dwTotalFrames == 0) return false;
  } else {
    // Integer division: 38281250 becomes 38281. GetAudioHeader later hands this slot to
    // FillAudioStreamHeader.
    m_mainHeader.dwReserved[1] = audio.framesPerMegaSecond / 1000;
    if (m_mainHeader.dwTotalFrames == 0) {
      MainAVIHeader audioOnly{};
      FillAudioMainHeader(audio.framesPerMegaSecond, m_audioFrameCount, &audioOnly);
      // Frame total and frame duration are taken together, since one without the other would give
      // a wrong playing time.
      m_mainHeader.dwTotalFrames = audioOnly.dwTotalFrames;
      m_mainHeader.dwMicroSecPerFrame = audioOnly.dwMicroSecPerFrame;
    }
  }
  FillMainHeaderRates(&m_mainHeader);
  return true;
}

int CPrg2StreamFile::ReadStreamInfo() {
  if (m_infoRead) return 1;
  StreamInfoWords video{}, audio{};
  // Quick 1: what the stream tells without indexing every picture.
  if (m_videoStream == 0 || m_audioStream == 0 || !VideoGetInfo(m_videoStream, video.words, 1) ||
      !AudioGetInfo(m_audioStream, audio.words))
    return 0;
  // FillMainHeader reads both counts, so they are stored before it runs.
  m_pictureCount = video.Count();
  m_audioFrameCount = audio.Count();
  if (!FillMainHeader()) return 0;
  // Set after full success, so a failed call can be repeated.
  m_infoRead = 1;
  return 1;
}

AVIStreamHeader* CPrg2StreamFile::GetVideoHeader() {
  // Points into this object: the next call overwrites it and the caller must not free it.
  return FillVideoStreamHeader(m_mainHeader, &m_videoHeader) ? &m_videoHeader : nullptr;
}

AVIStreamHeader* CPrg2StreamFile::GetAudioHeader() {
  return FillAudioStreamHeader(m_mainHeader, m_mainHeader.dwReserved[1], &m_audioHeader)
             ? &m_audioHeader
             : nullptr;
}

BITMAPINFOHEADER* CPrg2StreamFile::GetPictureFormat() {
  FillPictureFormat(m_mainHeader, &m_pictureFormat);
  return &m_pictureFormat;
}

// The result belongs to the caller; ListSourceFormats in project_editing.cpp keeps such copies in
// a unique_ptr.
VideoFormatRecord* CPrg2StreamFile::CopyVideoFormat() { return CopyVideoFormatOf(m_videoStream); }

StreamInfoWords* CPrg2StreamFile::CopyVideoInfo() { return CopyVideoInfoOf(m_videoStream); }

AudioFormatRecord* CPrg2StreamFile::CopyAudioFormat() { return CopyAudioFormatOf(m_audioStream); }

StreamInfoWords* CPrg2StreamFile::CopyAudioInfo(HGLOBAL audioStream) {
  return CopyAudioInfoOf(audioStream != 0 ? audioStream : m_audioStream);
}

int CPrg2StreamFile::GetPicture(uint32_t frame, CDibImage* image) {
  m_currentFrame = frame;
  return m_cache.GetPicture(*this, m_videoStream, frame, image);
}

void CPrg2StreamFile::FindNearestPicture(int32_t* picture, uint8_t mode, bool next) {
  FindNearestPictureOf(m_videoStream, m_pictureCount, picture, mode, next, false);
}

// ---- MPEG-1 system and Video CD ---------------------------------------------------

CSys1StreamFile::CSys1StreamFile(const char* name) : CPrg2StreamFile(name, kKindSys1) {}
CSys1StreamFile::~CSys1StreamFile() = default;
int CSys1StreamFile::OpenRead() { return CPrg2StreamFile::OpenRead(); }
bool CSys1StreamFile::AcceptsLibraryKind(uint32_t kind) const {
  // CVcd1StreamFile must list the same pair for either class to serve both kinds.
  return kind == kStreamMpeg1System || kind == kStreamVideoCd;
}
bool CSys1StreamFile::AcceptsKind(uint32_t editorKind) {
  return editorKind == kKindSys1 || editorKind == kKindVcd1;
}

CVcd1StreamFile::CVcd1StreamFile(const char* name) : CPrg2StreamFile(name, kKindVcd1) {}
CVcd1StreamFile::~CVcd1StreamFile() = default;
int CVcd1StreamFile::OpenRead() { return CPrg2StreamFile::OpenRead(); }
bool CVcd1StreamFile::AcceptsLibraryKind(uint32_t kind) const {
  return kind == kStreamMpeg1System || kind == kStreamVideoCd;
}
bool CVcd1StreamFile::AcceptsKind(uint32_t editorKind) {
  return editorKind == kKindSys1 || editorKind == kKindVcd1;
}
