// The files of a movie creation: what it made, the names of its elementary
// streams and the space it asks for.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "apps/editor/movie_creation.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/access/video_syntax.h"

namespace fs = std::filesystem;

// Call this once the file exists: a path without an identity is not recorded, and Delete will then
// leave it alone.
void CreatedFiles::Remember(const std::string& path) {
  if (std::optional<FileIdentity> id = IdentityOf(path)) m_files.emplace_back(path, *id);
}

// Path and identity must both match, so a file that has since taken the place of a created one
// under the same name is kept.
void CreatedFiles::Delete(const std::string& path) {
  std::optional<FileIdentity> now = IdentityOf(path);
  if (!now) return;
  for (const auto& [name, id] : m_files)
    if (name == path && id == *now) {
      unlink(path.c_str());
      return;
    }
}

// Judged by the attributes alone, without a trial write; a missing path and a plain file both give
// false.
bool IsWritableFolder(const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_READONLY);
}

namespace {

// weakly_canonical accepts a path whose last parts do not exist yet, as for a file still to be
// made. On an error the path is compared as it was given.
std::string Resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : p.string();
}

// True when path would reach one of the others or an existing file.
bool Collides(const std::string& path, const std::vector<std::string>& others) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing also counts as
  // taken.
  if (fs::exists(fs::symlink_status(path, ec)) || fs::exists(path, ec)) return true;
  // Here path does not exist yet, so resolved names must show that two spellings mean one file,
  // such as "/t/./a.mpv" and "/t/a.mpv".
  for (const std::string& other : others)
    if (Resolved(path) == Resolved(other) || SameFile(path.c_str(), other.c_str())) return true;
  return false;
}

// folder + name + suffix + "." + ext, with "_1", "_2" ... behind the name
// until it reaches none of the others and no existing file.
std::string FreeName(const std::string& folder, const std::string& name, const std::string& ext,
                     const std::vector<std::string>& others) {
  // The folder is joined as it stands, so it must end with its separator.
  std::string path = folder + name + "." + ext;
  for (int n = 1; Collides(path, others); ++n)
    path = folder + name + "_" + std::to_string(n) + "." + ext;
  return path;
}

}  // namespace

ElementaryPaths MakeElementaryPaths(const std::string& output, const std::string& audioFolder,
                                    const std::string& videoFolder, const std::string& audioExt,
                                    const std::string& videoExt) {
  const std::string file = fs::path(output).filename().string();
  // Only the last extension goes: "a.b.mpg" gives "a.b".
  const size_t dot = file.rfind('.');
  const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  std::string audioName = name, videoName = name;
  if (audioFolder + name + "." + audioExt == videoFolder + name + "." + videoExt) {
    audioName += "A";
    videoName += "V";
  }
  ElementaryPaths paths;
  paths.audio = FreeName(audioFolder, audioName, audioExt, {output});
  // The audio file need not exist yet, so its path is passed along to keep the video from taking
  // the same name.
  paths.video = FreeName(videoFolder, videoName, videoExt, {output, paths.audio});
  return paths;
}

int64_t EstimateMovieBytes(uint32_t frameCount, const VideoFormatRecord* video,
                           const AudioFormatRecord* audio, double factor) {
  double pictures = 0, videoBytes = 0, audioFrames = 0, audioBytes = 0;
  // Without a video record or a known picture rate, the video part is left out and frameCount is
  // taken as audio frames.
  const double rate = video != nullptr ? video::StoredPictureRate(video->frameRateCode) : 0;
  if (video != nullptr && rate > 0) {
    pictures = frameCount;
    // Seconds times bytes per second, as the value counts units of 400 bit/s: 250 pictures at 25
    // per second with value 2000 give 10 * 100000 = 1000000 bytes.
    videoBytes = std::trunc(pictures / rate * video->bitRateValue * 50.0);
  }
  if (audio != nullptr) {
    const double framesPerSecond = audio->framesPerMegaSecond * 0.000001;
    // With video, the audio lasts as long as the pictures and is cut to whole audio frames.
    audioFrames = pictures > 0 ? std::trunc(pictures / rate * framesPerSecond) : frameCount;
    if (framesPerSecond > 0)
      audioBytes = std::trunc(audioFrames / framesPerSecond * audio->bitRate * 0.125);
  }
  if (pictures == 0 && audioFrames == 0) return -1;
  const double required = std::trunc((videoBytes + audioBytes) * factor);
  // Converting an infinite or undefined number to an integer has no defined result, so 0 is
  // returned instead.
  return std::isfinite(required) ? (int64_t)required : 0;
}
