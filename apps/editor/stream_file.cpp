// The stream files' shared protocol: the defaults of the family, the file
// wrapper, the opening pattern and the frame and time conversion.
#include "apps/editor/stream_file.h"

#include "apps/editor/drawdib_image.h"
#include "mpeglib/streams/writers/output_file.h"
#include "mpeglib/streams/handles/stream_open.h"

// Gives the stream files their shared behaviour: defaults that report nothing available, a wrapper
// around m_file, and helpers that open library descriptors. m_state records whether a file is open
// for reading or writing; the opening methods test it first and assign it after success. Open and
// OpenRead work on m_file, while OpenStreamRead and OpenOutput hand back a descriptor that the
// caller keeps.
void EditorDebugText(const char* text) { OutputDebugStringA(text); }

// ---- the family's defaults --------------------------------------------------------

CMediaFile::CMediaFile(const char* name) : CDataFile(name) {}
CMediaFile::~CMediaFile() = default;

// 0 means failure to OpenSource, so a class directly below this one must override both reading
// steps; CStreamFile answers 1 instead.
int CMediaFile::ReadHeaders() { return 0; }
int CMediaFile::ReadStreamInfo() { return 0; }
// The format comes from the virtual GetPictureFormat, so a class can change the image by
// overriding that alone.
CDibImage* CMediaFile::CreateImage() { return CreateDisplayImage(GetPictureFormat()); }
AVIStreamHeader* CMediaFile::GetVideoHeader() { return nullptr; }
BITMAPINFOHEADER* CMediaFile::GetPictureFormat() { return nullptr; }
VideoFormatRecord* CMediaFile::CopyVideoFormat() { return nullptr; }
StreamInfoWords* CMediaFile::CopyVideoInfo() { return nullptr; }
AVIStreamHeader* CMediaFile::GetAudioHeader() { return nullptr; }
AudioFormatRecord* CMediaFile::CopyAudioFormat() { return nullptr; }
StreamInfoWords* CMediaFile::CopyAudioInfo(HGLOBAL) { return nullptr; }
int CMediaFile::CreateOutput(bool) { return 0; }
bool CMediaFile::AcceptsKind(uint32_t) { return false; }
HGLOBAL CMediaFile::GetVideoStream() { return 0; }
HGLOBAL CMediaFile::GetAudioStream() { return 0; }
void CMediaFile::FindNearestPicture(int32_t*, uint8_t, bool) {}

void CMediaFile::EnsureFrameRate() {
  // A rate of 1/1 stands for not yet known. The video header is preferred to the audio header, and
  // with neither the rate stays 1/1, so the next call looks again.
  if (m_frameRate != CFrameRate{1, 1}) return;
  const AVIStreamHeader* header = GetVideoHeader();
  if (header == nullptr) header = GetAudioHeader();
  if (header != nullptr) m_frameRate = CFrameRate{header->dwRate, header->dwScale};
}

int CMediaFile::GetPictureAtTime(uint32_t ms, CDibImage* image) {
  EnsureFrameRate();
  // The position moves even without an image, in which case the result is 0.
  m_currentFrame = m_frameRate.MsToFrame(ms);
  return image != nullptr ? GetPicture(m_currentFrame, image) : 0;
}

// A file without pictures gives none.
int CMediaFile::GetPicture(uint32_t frame, CDibImage*) {
  EnsureFrameRate();
  m_currentFrame = frame;
  return 0;
}

// ---- the file wrapper -------------------------------------------------------------

CStreamFile::CStreamFile(const char* name) : CMediaFile(name) {}
CStreamFile::~CStreamFile() = default;

UINT CStreamFile::Read(void* buffer, UINT count) { return m_file.Read(buffer, count); }

UINT CStreamFile::Write(const void* buffer, UINT count) {
  m_file.Write(buffer, count);
  // The wrapped Write returns no count and reports failure by an exception, so reaching this line
  // means that all bytes were taken.
  return count;
}

int CStreamFile::Open() {
  // A file already open, in either mode, is only rewound.
  if (m_state.Test(kFileOpenRead | kFileOpenWrite)) {
    m_file.SeekToBegin();
    return 1;
  }
  CFileException error;
  // Without modeCreate the file must already exist; its contents are not truncated.
  if (!m_file.Open(m_name, CFile::modeWrite | CFile::typeBinary, &error)) {
    // Stored before the throw, so the cause can still be read from the object after the exception
    // has been handled.
    m_error = (uint16_t)error.m_cause;
    AfxThrowFileException(error.m_cause, error.m_lOsError, m_name);
  }
  m_error = 0;
  m_state.Assign(kFileOpenWrite);
  return 1;
}

int CStreamFile::OpenRead() {
  if (m_state.Test(kFileOpenRead | kFileOpenWrite)) {
    m_file.SeekToBegin();
    return kOpenResultOpened;
  }
  CFileException error;
  // Other programs may read the file meanwhile but not write to it.
  if (!m_file.Open(m_name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
    m_error = (uint16_t)error.m_cause;
    AfxThrowFileException(error.m_cause, error.m_lOsError, m_name);
  }
  m_error = 0;
  m_state.Assign(kFileOpenRead);
  return kOpenResultOpened;
}

// Returns 0 when nothing was open. The state is reset first, so the object counts as closed even
// if closing the file throws.
int CStreamFile::Close() {
  if (!m_state.Test(kFileOpenRead | kFileOpenWrite)) return 0;
  m_state.Reset();
  m_file.Close();
  return 1;
}

int CStreamFile::ReadHeaders() { return 1; }
int CStreamFile::ReadStreamInfo() { return 1; }

// ---- opening the stream classes ---------------------------------------------------

int CStreamFile::OpenStreamRead(HGLOBAL& descriptor, StreamSourceDescriptor* copy,
                                bool debugTexts) {
  if (m_state.IsSet(kFileOpenWrite)) return kOpenResultWriting;
  // A second open lets the descriptor it held go first.
  if (descriptor != 0) {
    CloseRead(descriptor);
    descriptor = 0;
  }
  // The leading :: selects the library's function; without it the member OpenRead would be found.
  descriptor = ::OpenRead(m_name, kOpenRead, kStreamUndetermined);
  if (descriptor == 0) {
    if (debugTexts) EditorDebugText("\nCan't open file in OpenRead!\n");
    return kOpenResultFailed;
  }
  // Set before the information and kind are checked, so after kOpenResultNoInfo or a wrong kind
  // the file still counts as open and the descriptor stays with the caller.
  m_state.Assign(kFileOpenRead);
  if (!GetStreamFileInfo(descriptor, copy)) {
    if (debugTexts) EditorDebugText("Can't GetInfo in OpenRead !\n");
    return kOpenResultNoInfo;
  }
  if (AcceptsLibraryKind(copy->streamKind)) return kOpenResultOpened;
  // The result names the kind found, which OpenSource can turn into the question whether to open
  // the file as that kind.
  return WrongKindResult(copy->streamKind);
}

// Returns 1 with the descriptor set, or 0 if the file is already open or a step fails; the state
// changes only on success.
int CStreamFile::OpenOutput(HGLOBAL& descriptor, uint32_t libraryKind) {
  if (m_state.Test(kFileOpenRead | kFileOpenWrite)) return 0;
  StreamSourceDescriptor model{};
  model.streamKind = libraryKind;
  // The library takes its description as a global memory block, in which only the stream kind is
  // filled in and the rest stays zero.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof model);
  if (block == 0) return 0;
  if (void* p = GlobalLock(block)) {
    *static_cast<StreamSourceDescriptor*>(p) = model;
    GlobalUnlock(block);
  }
  descriptor = CreateOutputFile(m_name, block);
  // The block serves only this one call and is freed whether or not the output was made.
  GlobalFree(block);
  if (descriptor == 0) return 0;
  m_state.Assign(kFileOpenWrite);
  return 1;
}
