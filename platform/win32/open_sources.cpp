#include "platform/win32/open_sources.h"

#include <map>
#include <mutex>

#include "platform/win32/file_identity.h"

namespace {

std::mutex gMutex;
std::map<HANDLE, FileIdentity> gSources;  // by handle: several may hold one file

}  // namespace

void RememberOpenSource(HANDLE file) {
  const auto identity = IdentityOf(file);
  if (!identity) return;
  std::lock_guard<std::mutex> lock(gMutex);
  gSources[file] = *identity;
}

void ForgetOpenSource(HANDLE file) {
  std::lock_guard<std::mutex> lock(gMutex);
  gSources.erase(file);
}

bool NamesOpenSource(const char* path) {
  const auto identity = IdentityOf(path);
  if (!identity) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  for (const auto& [file, source] : gSources) {
    if (source == *identity) return true;
  }
  return false;
}
