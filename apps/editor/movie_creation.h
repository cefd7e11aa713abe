// Movie creation: the walk over a project's frames that cuts it into
// segments (runs of one frame code inside one edit-list element), the
// segment writers (pictures copied, transitions rendered and re-encoded,
// audio aligned to the video written so far), and the files a creation
// makes, which are the only ones its failures may delete.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/editor/sequence_list.h"
#include "mpeglib/access/frame_rate.h"
#include "platform/win32/file_identity.h"

class CAud1StreamFile;
class CMovieProgressDlg;
class CStreamProjectDoc;
class CVid2StreamFile;
struct AudioFormatRecord;
struct VideoFormatRecord;

// Frame codes of the effect list's creation cursor.
enum FrameCode : int32_t {
  kFrameEnd = 0,         // no piece covers the frame: the walk ends
  kFrameSkipped = -1,    // a piece without source, or before a piece
  kFrameReencoded = -2,  // under an effect, with a source
  kFrameCopied = -3,     // a source piece
};

// CreationState: the first failure or cancel of a creation (0: none).
enum CreationState : uint8_t {
  kCreationOk = 0,
  kAudioWriteFailed = 1,
  kVideoCopyFailed = 2,
  kTransitionFailed = 3,
  kMultiplexFailed = 4,
  kVideoFinishFailed = 5,  // video projects
  kVideoCloseFailed = 6,   // video projects
  kAudioCancelled = 11,
  kVideoCancelled = 12,
  kTransitionCancelled = 13,
  kMultiplexCancelled = 14,
  kAudioFinishFailed = 21,
  kVideoOutputFinishFailed = 22,
  kAudioCloseFailed = 31,
  kVideoOutputCloseFailed = 32,
};
// The states of audio projects.
enum AudioCreationState : uint8_t {
  kAudioProjectWriteFailed = 1,
  kAudioProjectFinishFailed = 3,
  kAudioProjectCloseFailed = 4,
  kAudioProjectCancelled = 11,
};

struct MovieCreationContext {
  int32_t segmentCode = 0;
  uint32_t frame = 1;
  uint32_t segmentFirst = 1;
  uint32_t segmentLast = 1;
  uint32_t audioFirst = 0, audioLast = 0;
  uint32_t videoFirst = 0, videoLast = 0;
  CSequenceList* editList = nullptr;
  CPreviewList* effectList = nullptr;
  CAud1StreamFile* audioOutput = nullptr;
  CVid2StreamFile* videoOutput = nullptr;
  uint32_t frameCount = 0;
  double drift = 0;
  uint8_t state = kCreationOk;
  CMovieProgressDlg* dialog = nullptr;
  // Video projects: a failed transition is state 2 and its cancel 12.
  bool videoProject = false;
  // The project's rate and its picture size, for rendering transitions.
  CFrameRate displayedRate{1, 1};
  int32_t width = 0, height = 0;

  // The first state set wins.
  void Fail(uint8_t s) {
    if (state == kCreationOk) state = s;
  }
};

// Walks the project from frame 1 (whose code is given, not 0) while the
// state stays 0, handing each finished segment to write with its code.
void WalkProject(MovieCreationContext& c, int32_t firstCode,
                 const std::function<void(int32_t code)>& write);

// The segment writers of the video kinds (code -3 and -2); with an audio
// output they write the segment's audio after the video.
void WriteSequenceStreams(MovieCreationContext& c);
void WriteTransitionStreams(MovieCreationContext& c);
// The segment writer of audio projects (both codes).
void WriteAudioSequence(MovieCreationContext& c);

// The files one creation made, by identity: only those are deleted, and
// only while the path still reaches them.
class CreatedFiles {
 public:
  // Remembers the file path reaches now as one this creation made.
  void Remember(const std::string& path);
  // Deletes path when it is still a file this creation made.
  void Delete(const std::string& path);

 private:
  std::vector<std::pair<std::string, FileIdentity>> m_files;
};

// The elementary stream paths of a multiplexed creation: output name and
// extension in each folder, "A" and "V" behind the names when both are the
// same, then "_1", "_2" ... behind a name that would reach the output, the
// other path or an existing file.
struct ElementaryPaths {
  std::string audio;
  std::string video;
};
ElementaryPaths MakeElementaryPaths(const std::string& output, const std::string& audioFolder,
                                    const std::string& videoFolder, const std::string& audioExt,
                                    const std::string& videoExt);

// An existing folder the program may write into.
bool IsWritableFolder(const std::string& folder);

// The required bytes of the output: (video + audio) x factor, as the Parts
// estimate them; -1 when nothing is to be written.
int64_t EstimateMovieBytes(uint32_t frameCount, const VideoFormatRecord* video,
                           const AudioFormatRecord* audio, double factor);
