// Stream files of elementary audio: opening, the headers, the output.
#include "apps/editor/audio_stream_file.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/stream_file_handles.h"
#include "apps/editor/stream_headers.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/writers/audio_writer.h"
#include "mpeglib/streams/handles/stream_open.h"

CAud1StreamFile::CAud1StreamFile(const char* name) : CAud1StreamFile(name, kKindAud1) {}
// The kind is handed up by the constructors because a virtual call made here would not reach the
// AC-3 overrides.
CAud1StreamFile::CAud1StreamFile(const char* name, uint32_t kind) : CStreamFile(name) {
  m_kind = kind;
}

CAud1StreamFile::~CAud1StreamFile() {
  // Named with its class because virtual dispatch in a destructor stops at this class anyway.
  // Close frees the format only after writing; the delete below covers a format that was set
  // without an output being opened.
  CAud1StreamFile::Close();
  delete m_outputFormat;
}

bool CAud1StreamFile::AcceptsLibraryKind(uint32_t kind) const { return kind == kStreamMpeg1Audio; }
bool CAud1StreamFile::AcceptsKind(uint32_t editorKind) { return editorKind == kKindAud1; }
uint32_t CAud1StreamFile::OutputLibraryKind() const { return kStreamMpeg1Audio; }

// The virtual kind lets AC-3 use this same method for its own output.
int CAud1StreamFile::Open() { return OpenOutput(m_descriptor, OutputLibraryKind()); }

int CAud1StreamFile::OpenRead() {
  StreamSourceDescriptor copy{};
  return OpenStreamRead(m_descriptor, &copy, false);
}

// Returns the closing result of the side that was open, or 0 when neither was. The state is reset
// before the handles are closed, so a second call, such as the destructor's, finds nothing to do.
// After writing, the format is gone and SetAudioFormat is needed again before the next
// CreateOutput.
int CAud1StreamFile::Close() {
  if (m_state.IsSet(kFileOpenRead)) {
    m_state.Reset();
    return CloseReadingHandles(nullptr, &m_audioStream, &m_descriptor);
  }
  if (m_state.IsSet(kFileOpenWrite)) {
    m_state.Reset();
    int result = CloseWritingHandles(CloseAudioOutput, &m_audioStream, &m_descriptor);
    delete m_outputFormat;
    m_outputFormat = nullptr;
    return result;
  }
  return 0;
}

// Opens the descriptor itself if that has not been done and keeps an audio stream that already
// exists, so it may be called repeatedly. On failure it returns 0 and leaves what was opened to
// Close.
int CAud1StreamFile::ReadHeaders() {
  if (!m_state.IsSet(kFileOpenRead) && OpenRead() != kOpenResultOpened) return 0;
  if (m_audioStream == 0) m_audioStream = AudioStreamOpen(m_descriptor, 0, Ac3Flag());
  if (m_audioStream == 0) return 0;
  AudioFormatRecord format{};
  if (!AudioGetFormat(m_audioStream, &format)) return 0;
  m_audioFrameRate = format.framesPerMegaSecond;
  return 1;
}

// Needs the stream and the frame rate that ReadHeaders stored. After one success, later calls
// return at once with the values kept.
int CAud1StreamFile::ReadStreamInfo() {
  if (m_infoRead) return 1;
  StreamInfoWords info{};
  if (m_audioStream == 0 || !AudioGetInfo(m_audioStream, info.words)) {
    EditorDebugText("\nAudioGetInfo in ReadHeaders fails !\n");
    return 0;
  }
  m_audioFrameCount = info.Count();
  if (!FillAudioMainHeader(m_audioFrameRate, m_audioFrameCount, &m_mainHeader)) return 0;
  m_infoRead = 1;
  return 1;
}

AVIStreamHeader* CAud1StreamFile::GetAudioHeader() {
  uint32_t timePerFrame = m_mainHeader.dwMicroSecPerFrame;
  // Frames per 1000 seconds: 24000 microseconds per frame give 1000000000 / 24000 = 41666. Before
  // ReadStreamInfo has filled the main header the time is 0, and the test avoids the division.
  uint32_t rate = timePerFrame != 0 ? (uint32_t)(1000000000ULL / timePerFrame) : 0;
  if (!FillAudioStreamHeader(m_mainHeader, rate, &m_audioHeader)) return nullptr;
  return &m_audioHeader;
}

AudioFormatRecord* CAud1StreamFile::CopyAudioFormat() { return CopyAudioFormatOf(m_audioStream); }

StreamInfoWords* CAud1StreamFile::CopyAudioInfo(HGLOBAL audioStream) {
  return CopyAudioInfoOf(audioStream != 0 ? audioStream : m_audioStream);
}

// Copies the record, so the caller keeps its own; a null format leaves the earlier one in place.
void CAud1StreamFile::SetAudioFormat(const AudioFormatRecord* format) {
  if (format == nullptr) return;
  if (m_outputFormat == nullptr) m_outputFormat = new AudioFormatRecord{};
  *m_outputFormat = *format;
}

// Needs a format from SetAudioFormat and the descriptor from Open; without a format it returns 0.
// The argument has no effect here.
int CAud1StreamFile::CreateOutput(bool) {
  if (m_outputFormat == nullptr) return 0;
  m_audioStream = CreateAudioOutput(m_descriptor, m_outputFormat);
  if (m_audioStream == 0) return 0;
  m_audioFrameRate = m_outputFormat->framesPerMegaSecond;
  return 1;
}

int CAud1StreamFile::WriteBlockFrames(HGLOBAL source, int32_t* first, int32_t* last, HWND window,
                                      UINT message) {
  StreamInfoWords info{};
  if (!AudioGetInfo(source, info.words)) {
    EditorDebugText("\nMPEGAudioGetInfo2 in WriteBlockFrames fails !\n");
    return 0;
  }
  uint32_t n = info.Count();
  // Frames count from 0 and last is included. With 100 frames, a request for 120 to 150 becomes 99
  // to 99, and the caller sees this in its own variables. The unsigned comparison also turns a
  // last of -1 into the final frame.
  if ((uint32_t)*last >= n) *last = (int32_t)n - 1;
  if ((uint32_t)*first > (uint32_t)*last) *first = *last;
  return ::WriteBlockFrames(source, m_audioStream, *first, *last, 0, window, message);
}

int CAud1StreamFile::FinishOutput() { return FinishAudioOutput(m_audioStream); }

// ---- AC-3 -------------------------------------------------------------------------

CAc3StreamFile::CAc3StreamFile(const char* name) : CAud1StreamFile(name, kKindAc3) {}
CAc3StreamFile::~CAc3StreamFile() = default;
bool CAc3StreamFile::AcceptsLibraryKind(uint32_t kind) const { return kind == kStreamAc3; }
bool CAc3StreamFile::AcceptsKind(uint32_t editorKind) { return editorKind == kKindAc3; }
uint32_t CAc3StreamFile::OutputLibraryKind() const { return kStreamAc3; }
