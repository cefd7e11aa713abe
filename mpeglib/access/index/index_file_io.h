// Whole reads and writes at a position of a file handle (index and annex
// files): false unless every byte moved.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/win32/win32.h"

namespace indexio {

template <class Byte, class Io>
bool Whole(HANDLE file, uint64_t at, Byte* bytes, size_t count, Io io) {
  const int fd = FileHandleDescriptor(file);
  if (fd < 0) return false;
  while (count > 0) {
    const ssize_t n = io(fd, bytes, count, static_cast<off_t>(at));
    if (n <= 0) return false;
    bytes += n;
    at += uint64_t(n);
    count -= size_t(n);
  }
  return true;
}

}  // namespace indexio

inline bool ReadFileAt(HANDLE file, uint64_t at, void* to, size_t count) {
  return indexio::Whole(file, at, static_cast<uint8_t*>(to), count, ::pread);
}

inline bool WriteFileAt(HANDLE file, uint64_t at, const void* from, size_t count) {
  return indexio::Whole(file, at, static_cast<const uint8_t*>(from), count, ::pwrite);
}
