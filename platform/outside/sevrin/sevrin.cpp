#include "platform/outside/sevrin/sevrin.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/outside/sevrin/cdxa_file.h"
#include "platform/outside/sevrin/system_splitter.h"

namespace sevrin {
namespace {

enum class Outcome { kDone, kFailed, kCancelled };

// Every failure leaves its cause in the caller's last error, as system calls do.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

DWORD WriteError(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

DWORD OpenError(CdxaStatus status, int error) {
  if (status != CdxaStatus::kCannotOpen) return ERROR_BAD_FORMAT;
  return error == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

// Percent reports to the caller's window; the receiver cancels through the flag.
class Progress {
 public:
  Progress(HWND window, UINT message, uint64_t total)
      : m_window(window), m_message(message), m_total(total) {}

  // False when the receiver asked to stop.
  bool Report(uint64_t done) {
    if (m_window == 0) return true;
    uint64_t percent = m_total == 0 ? 100 : (done * 200 + m_total) / (2 * m_total);
    if (percent > 100) percent = 100;
    if (int(percent) == m_last) return true;
    m_last = int(percent);
    m_abortFlag = 0;
    SendMessageA(m_window, m_message, WPARAM(percent),
                 LPARAM(reinterpret_cast<intptr_t>(&m_abortFlag)));
    return m_abortFlag == 0;
  }

 private:
  HWND m_window;
  UINT m_message;
  uint64_t m_total;
  int m_last = -1;
  DWORD m_abortFlag = 0;
};

// An output file that is removed unless it is kept.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (m_file != nullptr) fclose(m_file);
    if (!m_kept && !m_path.empty()) unlink(m_path.c_str());
  }

  // Refuses to overwrite the input it is made from.
  bool Create(const std::string& path, const CdxaFile& input) {
    if (input.IsSameFile(path.c_str())) {
      m_error = ERROR_SHARING_VIOLATION;
      return false;
    }
    m_file = fopen(path.c_str(), "wb");
    if (m_file == nullptr) {
      m_error = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
      return false;
    }
    m_path = path;
    return true;
  }
  bool IsOpen() const { return m_file != nullptr; }
  bool Write(const uint8_t* data, size_t size) {
    if (fwrite(data, 1, size, m_file) == size) return true;
    m_error = WriteError(errno);
    return false;
  }
  // False when the last writes failed.
  bool Close() {
    const bool ok = fclose(m_file) == 0;
    if (!ok) m_error = WriteError(errno);
    m_file = nullptr;
    return ok;
  }
  // The cause of the last failure (0 when none).
  DWORD Error() const { return m_error; }
  void Keep() { m_kept = true; }

 private:
  FILE* m_file = nullptr;
  std::string m_path;
  bool m_kept = false;
  DWORD m_error = 0;
};

// A path the caller passed: a terminated text that fits MAX_PATH.
bool ReadPath(LPCSTR text, std::string& path) {
  if (text == nullptr) return false;
  const size_t length = strnlen(text, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  path.assign(text, length);
  return true;
}

// Hands the data bytes of the file's sectors to `take` in order, leaving out the
// empty sectors before the first and after the last sector holding data (empty
// sectors between them are kept). The first data must start with a pack.
template <typename Take>
Outcome ForEachStreamSector(CdxaFile& input, Progress& progress, bool& sawData, Take take) {
  uint8_t data[kSectorDataSize];
  uint64_t heldEmpty = 0;
  sawData = false;
  if (!progress.Report(0)) return Outcome::kCancelled;
  for (uint64_t done = 0; done < input.SectorCount();) {
    if (input.ReadSectorData(data) != CdxaStatus::kOk) return Outcome::kFailed;
    if (IsEmptySectorData(data)) {
      if (sawData) ++heldEmpty;
    } else {
      if (!sawData && !(data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0xBA)) {
        return Outcome::kFailed;  // not an MPEG sector stream
      }
      static const uint8_t kZero[kSectorDataSize] = {};
      for (; heldEmpty > 0; --heldEmpty) {
        if (!take(kZero, kSectorDataSize)) return Outcome::kFailed;
      }
      if (!take(data, kSectorDataSize)) return Outcome::kFailed;
      sawData = true;
    }
    if (!progress.Report(++done)) return Outcome::kCancelled;
  }
  return sawData ? Outcome::kDone : Outcome::kFailed;
}

}  // namespace
}  // namespace sevrin

using namespace sevrin;

TESBA_EXPORT BOOL SevrinDLL_MPEG1VCDSysExtractFromFile(LPCSTR input, LPCSTR output, HWND window,
                                                       UINT message) {
  std::string inputPath, outputPath;
  if (!ReadPath(input, inputPath) || !ReadPath(output, outputPath))
    return Fail(ERROR_INVALID_PARAMETER);
  CdxaFile file;
  const CdxaStatus opened = file.Open(inputPath.c_str());
  if (opened != CdxaStatus::kOk) return Fail(OpenError(opened, errno));
  OutputFile out;
  if (!out.Create(outputPath, file)) return Fail(out.Error());
  Progress progress(window, message, file.SectorCount());
  bool sawData = false;
  const Outcome outcome =
      ForEachStreamSector(file, progress, sawData,
                          [&](const uint8_t* data, size_t size) { return out.Write(data, size); });
  if (outcome == Outcome::kCancelled) return Fail(ERROR_CANCELLED);
  if (outcome != Outcome::kDone) return Fail(out.Error() ? out.Error() : ERROR_BAD_FORMAT);
  if (!out.Close()) return Fail(out.Error());
  out.Keep();
  return TRUE;
}

TESBA_EXPORT BOOL SevrinDLL_MPEG1VCDDemuxFromFile(LPCSTR input, LPCSTR base, int selection,
                                                  HWND window, UINT message) {
  std::string inputPath, basePath;
  if (!ReadPath(input, inputPath) || !ReadPath(base, basePath))
    return Fail(ERROR_INVALID_PARAMETER);
  if (selection != SEVRIN_DEMUX_AUDIO_AND_VIDEO && selection != SEVRIN_DEMUX_AUDIO &&
      selection != SEVRIN_DEMUX_VIDEO) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string audioPath = basePath + ".abs";
  const std::string videoPath = basePath + ".vbs";
  if (videoPath.size() >= MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE);
  const bool wantAudio = selection != SEVRIN_DEMUX_VIDEO;
  const bool wantVideo = selection != SEVRIN_DEMUX_AUDIO;

  CdxaFile file;
  const CdxaStatus opened = file.Open(inputPath.c_str());
  if (opened != CdxaStatus::kOk) return Fail(OpenError(opened, errno));
  OutputFile audio, video;
  // Each output is made when its stream's first payload arrives.
  SystemSplitter splitter([&](SystemSplitter::Kind kind, const uint8_t* data, size_t size) {
    const bool isAudio = kind == SystemSplitter::Kind::kAudio;
    if (isAudio ? !wantAudio : !wantVideo) return true;
    OutputFile& out = isAudio ? audio : video;
    if (!out.IsOpen() && !out.Create(isAudio ? audioPath : videoPath, file)) return false;
    return out.Write(data, size);
  });
  Progress progress(window, message, file.SectorCount());
  bool sawData = false;
  const Outcome outcome = ForEachStreamSector(
      file, progress, sawData,
      [&](const uint8_t* data, size_t size) { return splitter.Feed(data, size); });
  if (outcome == Outcome::kCancelled) return Fail(ERROR_CANCELLED);
  const DWORD written = audio.Error() ? audio.Error() : video.Error();
  if (outcome != Outcome::kDone) return Fail(written ? written : ERROR_BAD_FORMAT);
  // A stream asked for that the file lacks.
  if ((selection == SEVRIN_DEMUX_AUDIO && !audio.IsOpen()) ||
      (selection == SEVRIN_DEMUX_VIDEO && !video.IsOpen()) ||
      (!audio.IsOpen() && !video.IsOpen())) {
    return Fail(ERROR_BAD_FORMAT);
  }
  const bool audioClosed = !audio.IsOpen() || audio.Close();
  const bool videoClosed = !video.IsOpen() || video.Close();
  if (!audioClosed || !videoClosed) return Fail(audio.Error() ? audio.Error() : video.Error());
  audio.Keep();
  video.Keep();
  return TRUE;
}
