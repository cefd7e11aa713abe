/*
 * Keeps a mutex-guarded map from each remembered handle to its device and inode, so a path is
 * compared by file identity rather than by spelling.
 */
#include "mpeglib/streams/handles/open_sources.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

using FileKey = std::pair<dev_t, ino_t>;

std::mutex gMutex;
std::map<HANDLE, FileKey> gSources;

bool KeyOfHandle(HANDLE file, FileKey* key) {
  struct stat st;
  const int fd = FileHandleDescriptor(file);
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  *key = {st.st_dev, st.st_ino};
  return true;
}

}  // namespace

void RememberOpenSource(HANDLE file) {
  FileKey key;
  // A handle whose descriptor cannot be examined is left out silently; the caller gets no error.
  if (!KeyOfHandle(file, &key)) return;
  std::lock_guard<std::mutex> lock(gMutex);
  gSources[file] = key;
}

void ForgetOpenSource(HANDLE file) {
  std::lock_guard<std::mutex> lock(gMutex);
  gSources.erase(file);
}

bool NamesOpenSource(const char* path) {
  struct stat st;
  // stat follows symbolic links, so a link to a source matches too.
  if (!path || stat(path, &st) != 0) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  for (const auto& [file, key] : gSources) {
    if (key == FileKey{st.st_dev, st.st_ino}) return true;
  }
  return false;
}
