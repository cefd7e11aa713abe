#include "platform/outside/sevrin/sevrin.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/outside/sevrin/cdxa_file.h"
#include "platform/outside/sevrin/system_splitter.h"

namespace sevrin {
namespace {

enum class Outcome { kDone, kFailed, kCancelled };

// Percent reports to the caller's window; the receiver cancels through the flag.
class Progress {
 public:
  Progress(HWND window, UINT message, uint64_t total)
      : window_(window), message_(message), total_(total) {}

  // False when the receiver asked to stop.
  bool report(uint64_t done) {
    if (window_ == 0) return true;
    uint64_t percent = total_ == 0 ? 100 : (done * 200 + total_) / (2 * total_);
    if (percent > 100) percent = 100;
    if (int(percent) == last_) return true;
    last_ = int(percent);
    abortFlag_ = 0;
    SendMessageA(window_, message_, WPARAM(percent),
                 LPARAM(reinterpret_cast<intptr_t>(&abortFlag_)));
    return abortFlag_ == 0;
  }

 private:
  HWND window_;
  UINT message_;
  uint64_t total_;
  int last_ = -1;
  DWORD abortFlag_ = 0;
};

// An output file that is removed unless it is kept.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (file_ != nullptr) fclose(file_);
    if (!kept_ && !path_.empty()) unlink(path_.c_str());
  }

  // Refuses to overwrite the input it is made from.
  bool create(const std::string& path, const CdxaFile& input) {
    if (input.isSameFile(path.c_str())) return false;
    file_ = fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    path_ = path;
    return true;
  }
  bool isOpen() const { return file_ != nullptr; }
  bool write(const uint8_t* data, size_t size) { return fwrite(data, 1, size, file_) == size; }
  // False when the last writes failed.
  bool close() {
    const bool ok = fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }
  void keep() { kept_ = true; }

 private:
  FILE* file_ = nullptr;
  std::string path_;
  bool kept_ = false;
};

// A path the caller passed: a terminated text that fits MAX_PATH.
bool readPath(LPCSTR text, std::string& path) {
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
Outcome forEachStreamSector(CdxaFile& input, Progress& progress, bool& sawData, Take take) {
  uint8_t data[kSectorDataSize];
  uint64_t heldEmpty = 0;
  sawData = false;
  if (!progress.report(0)) return Outcome::kCancelled;
  for (uint64_t done = 0; done < input.sectorCount();) {
    if (input.readSectorData(data) != CdxaStatus::kOk) return Outcome::kFailed;
    if (isEmptySectorData(data)) {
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
    if (!progress.report(++done)) return Outcome::kCancelled;
  }
  return sawData ? Outcome::kDone : Outcome::kFailed;
}

}  // namespace
}  // namespace sevrin

using namespace sevrin;

TESBA_EXPORT BOOL SevrinDLL_MPEG1VCDSysExtractFromFile(LPCSTR input, LPCSTR output, HWND window,
                                                       UINT message) {
  std::string inputPath, outputPath;
  if (!readPath(input, inputPath) || !readPath(output, outputPath)) return FALSE;
  CdxaFile file;
  if (file.open(inputPath.c_str()) != CdxaStatus::kOk) return FALSE;
  OutputFile out;
  if (!out.create(outputPath, file)) return FALSE;
  Progress progress(window, message, file.sectorCount());
  bool sawData = false;
  const Outcome outcome =
      forEachStreamSector(file, progress, sawData,
                          [&](const uint8_t* data, size_t size) { return out.write(data, size); });
  if (outcome != Outcome::kDone || !out.close()) return FALSE;
  out.keep();
  return TRUE;
}

TESBA_EXPORT BOOL SevrinDLL_MPEG1VCDDemuxFromFile(LPCSTR input, LPCSTR base, int selection,
                                                  HWND window, UINT message) {
  std::string inputPath, basePath;
  if (!readPath(input, inputPath) || !readPath(base, basePath)) return FALSE;
  if (selection != SEVRIN_DEMUX_AUDIO_AND_VIDEO && selection != SEVRIN_DEMUX_AUDIO &&
      selection != SEVRIN_DEMUX_VIDEO) {
    return FALSE;
  }
  const std::string audioPath = basePath + ".abs";
  const std::string videoPath = basePath + ".vbs";
  if (videoPath.size() >= MAX_PATH) return FALSE;
  const bool wantAudio = selection != SEVRIN_DEMUX_VIDEO;
  const bool wantVideo = selection != SEVRIN_DEMUX_AUDIO;

  CdxaFile file;
  if (file.open(inputPath.c_str()) != CdxaStatus::kOk) return FALSE;
  OutputFile audio, video;
  // Each output is made when its stream's first payload arrives.
  SystemSplitter splitter([&](SystemSplitter::Kind kind, const uint8_t* data, size_t size) {
    const bool isAudio = kind == SystemSplitter::Kind::kAudio;
    if (isAudio ? !wantAudio : !wantVideo) return true;
    OutputFile& out = isAudio ? audio : video;
    if (!out.isOpen() && !out.create(isAudio ? audioPath : videoPath, file)) return false;
    return out.write(data, size);
  });
  Progress progress(window, message, file.sectorCount());
  bool sawData = false;
  const Outcome outcome = forEachStreamSector(
      file, progress, sawData,
      [&](const uint8_t* data, size_t size) { return splitter.feed(data, size); });
  if (outcome != Outcome::kDone) return FALSE;
  if ((selection == SEVRIN_DEMUX_AUDIO && !audio.isOpen()) ||
      (selection == SEVRIN_DEMUX_VIDEO && !video.isOpen()) ||
      (!audio.isOpen() && !video.isOpen())) {
    return FALSE;
  }
  const bool audioClosed = !audio.isOpen() || audio.close();
  const bool videoClosed = !video.isOpen() || video.close();
  if (!audioClosed || !videoClosed) return FALSE;
  audio.keep();
  video.keep();
  return TRUE;
}
