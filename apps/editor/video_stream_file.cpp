// Stream files of elementary video.
#include "apps/editor/video_stream_file.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/nearest_picture.h"
#include "apps/editor/stream_file_handles.h"
#include "apps/editor/stream_headers.h"
#include "mpeglib/streams/reencode/reencode_range.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/writers/video_writer.h"
#include "platform/framework/app.h"

// The public constructor passes on to the protected one, through which the derived MPEG-1 class
// sets its own kind.
CVid2StreamFile::CVid2StreamFile(const char* name) : CVid2StreamFile(name, kKindVid2) {}
CVid2StreamFile::CVid2StreamFile(const char* name, uint32_t kind) : CStreamFile(name) {
  m_kind = kind;
}

// Close frees the output format only when the file was open for writing. The second delete covers
// a format set on a file that was never opened for output, and does nothing after Close has
// cleared the pointer.
CVid2StreamFile::~CVid2StreamFile() {
  CVid2StreamFile::Close();
  delete m_outputFormat;
}

// This and the next two methods are the points where MPEG-1 differs; the derived class overrides
// them and inherits the rest. Library kinds and editor kinds are separate sets of constants and
// must not be mixed.
bool CVid2StreamFile::AcceptsLibraryKind(uint32_t kind) const { return kind == kStreamMpeg2Video; }
bool CVid2StreamFile::AcceptsKind(uint32_t editorKind) { return editorKind == kKindVid2; }
uint32_t CVid2StreamFile::OutputLibraryKind() const { return kStreamMpeg2Video; }

// The output kind comes from a virtual call, so the same Open creates an MPEG-1 output for the
// derived class.
int CVid2StreamFile::Open() { return OpenOutput(m_descriptor, OutputLibraryKind()); }

int CVid2StreamFile::OpenRead() {
  StreamSourceDescriptor copy{};
  return OpenStreamRead(m_descriptor, &copy, true);
}

// Picks the closing path from the state flag, which is reset first. A file that is not open
// returns 0, so the destructor may call this after an explicit Close.
int CVid2StreamFile::Close() {
  if (m_state.IsSet(kFileOpenRead)) {
    m_state.Reset();
    return CloseReadingHandles(&m_videoStream, nullptr, &m_descriptor);
  }
  if (m_state.IsSet(kFileOpenWrite)) {
    m_state.Reset();
    // The range was opened on the output held in m_videoStream, so it has to be closed before that
    // output goes.
    if (m_reencodeRange != 0) CloseReencodeRange();
    int result = CloseWritingHandles(CloseVideoOutput, &m_videoStream, &m_descriptor);
    delete m_outputFormat;
    // CreateOutput refuses a null format, so SetVideoFormat must be called again before another
    // output is created.
    m_outputFormat = nullptr;
    return result;
  }
  return 0;
}

// Opens the file and the stream only if that has not happened yet, so repeated calls reuse the
// handles. After a failure, whatever was opened stays open until Close.
int CVid2StreamFile::ReadHeaders() {
  if (!m_state.IsSet(kFileOpenRead) && OpenRead() != kOpenResultOpened) return 0;
  if (m_videoStream == 0) m_videoStream = VideoStreamOpen(m_descriptor, 0);
  if (m_videoStream == 0) {
    EditorDebugText("\nVideoStreamOpen in ReadHeaders fails !\n");
    return 0;
  }
  // The record itself is dropped; reading it only proves that the stream has a usable format.
  VideoFormatRecord format{};
  if (!VideoGetFormat(m_videoStream, &format)) {
    EditorDebugText("\nVideoGetFormat in ReadHeaders fails !\n");
    return 0;
  }
  return 1;
}

// Needs the stream that ReadHeaders opens and returns 0 without it. m_infoRead is set only after
// every step has succeeded, so a failed call is tried again in full next time.
int CVid2StreamFile::ReadStreamInfo() {
  if (m_infoRead) return 1;
  StreamInfoWords info{};
  // Quick 0: the whole picture index of the elementary stream.
  if (m_videoStream == 0 || !VideoGetInfo(m_videoStream, info.words, 0)) {
    EditorDebugText("\nVideoGetInfo in ReadHeaders fails !\n");
    return 0;
  }
  m_pictureCount = info.Count();
  VideoFormatRecord format{};
  if (!VideoGetFormat(m_videoStream, &format)) {
    EditorDebugText("\nVideoGetFormat in ReadHeaders fails !\n");
    return 0;
  }
  if (!FillVideoMainHeader(format, m_pictureCount, &m_mainHeader)) return 0;
  FillMainHeaderRates(&m_mainHeader);
  m_infoRead = 1;
  return 1;
}

// Built from m_mainHeader, so ReadStreamInfo has to succeed first. The result points into this
// object, as does that of GetPictureFormat: callers must not free it, and the next call refills
// it.
AVIStreamHeader* CVid2StreamFile::GetVideoHeader() {
  return FillVideoStreamHeader(m_mainHeader, &m_videoHeader) ? &m_videoHeader : nullptr;
}

BITMAPINFOHEADER* CVid2StreamFile::GetPictureFormat() {
  FillPictureFormat(m_mainHeader, &m_pictureFormat);
  return &m_pictureFormat;
}

// Unlike the header getters above, this and CopyVideoInfo return records that the caller owns and
// must delete.
VideoFormatRecord* CVid2StreamFile::CopyVideoFormat() { return CopyVideoFormatOf(m_videoStream); }

StreamInfoWords* CVid2StreamFile::CopyVideoInfo() { return CopyVideoInfoOf(m_videoStream); }

int CVid2StreamFile::GetPicture(uint32_t frame, CDibImage* image) {
  // The current frame is recorded before the fetch, so it changes even when no picture can be
  // delivered.
  m_currentFrame = frame;
  return m_cache.GetPicture(*this, m_videoStream, frame, image);
}

void CVid2StreamFile::FindNearestPicture(int32_t* picture, uint8_t mode, bool next) {
  FindNearestPictureOf(m_videoStream, m_pictureCount, picture, mode, next, true);
}

// ---- the video output -------------------------------------------------------------

void VideoOutputSettings(bool useDefaults, uint32_t* sequenceHeaderMode, uint32_t* vob) {
  *sequenceHeaderMode = 1;
  *vob = useDefaults ? 0 : 1;
  // Both results already hold values here, so a call without an application object still returns
  // usable settings.
  CWinApp* app = AfxGetApp();
  if (useDefaults || app == nullptr) return;
  // The fallback of 3 lies outside the valid range on purpose, so a missing entry takes the same
  // repair path as a bad one. The value is unsigned, so a stored -1 becomes huge and is repaired
  // too. The next setting uses 2 in the same way.
  UINT mode = app->GetProfileInt("Options", "SeqHeaderMode", 3);
  if (mode > 2) app->WriteProfileInt("Options", "SeqHeaderMode", (int)(mode = 1));
  UINT compatible = app->GetProfileInt("Options", "IsVideoFormatCompVOB", 2);
  if (compatible > 1)
    app->WriteProfileInt("Options", "IsVideoFormatCompVOB", (int)(compatible = 1));
  *sequenceHeaderMode = mode;
  *vob = compatible;
}

// Keeps its own copy, so the caller's record may go afterwards. A null argument leaves an earlier
// format in place.
void CVid2StreamFile::SetVideoFormat(const VideoFormatRecord* format) {
  if (format == nullptr) return;
  if (m_outputFormat == nullptr) m_outputFormat = new VideoFormatRecord{};
  *m_outputFormat = *format;
}

// Open must have supplied the descriptor and SetVideoFormat the format before this call.
int CVid2StreamFile::CreateOutput(bool useDefaults) {
  if (m_outputFormat == nullptr) return 0;
  uint32_t mode, vob;
  VideoOutputSettings(useDefaults, &mode, &vob);
  m_videoStream = CreateVideoOutput(m_descriptor, m_outputFormat, mode, vob);
  return m_videoStream != 0;
}

int CVid2StreamFile::WritePictureRange(HGLOBAL source, int32_t* first, int32_t* last, int32_t flag,
                                       HWND window, UINT message) {
  // The leading :: selects the library function; without it the name would find this member. The
  // re-encode methods below do the same.
  return ::WritePictureRange(source, m_videoStream, first, last, flag, window, message);
}

int CVid2StreamFile::FinishOutput() { return FinishVideoOutput(m_videoStream); }

// Only one range handle is kept, so close an earlier range before opening the next.
int CVid2StreamFile::OpenReencodeRange(HGLOBAL source, int32_t first, int32_t last,
                                       int32_t fourth) {
  m_reencodeRange = ::OpenReencodeRange(source, m_videoStream, first, last, fourth);
  return m_reencodeRange != 0;
}

int32_t CVid2StreamFile::GetReencodePicture() {
  int32_t picture = -1;
  if (m_reencodeRange == 0 || !::GetReencodePicture(m_reencodeRange, &picture)) return -1;
  return picture;
}

int CVid2StreamFile::PutReencodePicture(HGLOBAL dib) {
  if (dib == 0) return 0;
  // With no range open the picture is not coded, yet the block is still freed below, so the caller
  // must not touch it after this call.
  int result = m_reencodeRange != 0 && ::PutReencodePicture(m_reencodeRange, dib);
  GlobalFree(dib);
  return result;
}

int CVid2StreamFile::PutReencodeImage(const CDibImage& image) {
  const BITMAPINFOHEADER* header = image.Header();
  // All these tests come before the lock, so the early return leaves nothing locked. The image
  // remains the caller's, unlike the DIB given to PutReencodePicture.
  if (m_reencodeRange == 0 || header == nullptr || !image.HasValidBits()) return 0;
  CGlobalBlock* bits = image.Bits();
  const void* rows = bits->Lock();
  const int result = rows != nullptr &&
                     ::PutReencodeRows(m_reencodeRange, reinterpret_cast<const DibHeader*>(header),
                                       reinterpret_cast<const uint8_t*>(image.ColourTable()),
                                       static_cast<const uint8_t*>(rows), bits->GetSize());
  bits->Unlock();
  return result;
}

int CVid2StreamFile::CloseReencodeRange() {
  if (m_reencodeRange == 0) return 0;
  int result = ::CloseReencodeRange(m_reencodeRange);
  // Cleared even when the library reports failure, so Close does not close the same handle twice.
  m_reencodeRange = 0;
  return result;
}

// ---- MPEG-1 -----------------------------------------------------------------------

CVid1StreamFile::CVid1StreamFile(const char* name) : CVid2StreamFile(name, kKindVid1) {}
// Nothing to release here: the base destructor closes the handles and frees the format.
CVid1StreamFile::~CVid1StreamFile() = default;
bool CVid1StreamFile::AcceptsLibraryKind(uint32_t kind) const { return kind == kStreamMpeg1Video; }
bool CVid1StreamFile::AcceptsKind(uint32_t editorKind) { return editorKind == kKindVid1; }
uint32_t CVid1StreamFile::OutputLibraryKind() const { return kStreamMpeg1Video; }
