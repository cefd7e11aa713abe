// Test helper: a stream file opened for reading with its descriptor block,
// the data length taken from the stream-file trailer when the file has one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/streams/stream_open.h"
#include "platform/win32/win32.h"

class TestStream {
 public:
  TestStream(const std::string& path, uint32_t kind) {
    file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, 0);
    if (file_ == INVALID_HANDLE_VALUE) {
      file_ = 0;
      return;
    }
    LARGE_INTEGER size;
    GetFileSizeEx(file_, &size);
    uint64_t length = static_cast<uint64_t>(size.QuadPart);
    uint64_t trailerLength = 0;
    if (ReadFileTrailer(file_, length, &trailerLength)) length = trailerLength;
    descriptor_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor_));
    d->dataLength = length;
    std::snprintf(d->path, sizeof d->path, "%s", path.c_str());
    d->file = file_;
    d->openMode = kOpenRead;
    d->streamKind = kind;
    GlobalUnlock(descriptor_);
  }
  ~TestStream() {
    if (descriptor_) GlobalFree(descriptor_);
    if (file_) CloseHandle(file_);
  }
  TestStream(const TestStream&) = delete;
  TestStream& operator=(const TestStream&) = delete;

  bool ok() const { return file_ != 0 && descriptor_ != 0; }
  HGLOBAL descriptor() const { return descriptor_; }
  HANDLE file() const { return file_; }

 private:
  HANDLE file_ = 0;
  HGLOBAL descriptor_ = 0;
};

inline std::string Fixture(const std::string& name) {
  return std::string(TESBA_FIXTURES) + "/" + name;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return bytes;
}

inline bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A unique path in $TMPDIR (or /tmp) for a test's own file.
inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir && *dir ? dir : "/tmp";
  return base + "/tesba_rbuf_" + std::to_string(::getpid()) + "_" + name;
}

// A sparse temporary file holding `bytes` at file position `at` (the bytes
// before it read as zeros); removed when the object goes.
class SparseFile {
 public:
  SparseFile(const std::string& name, const std::vector<uint8_t>& bytes, uint64_t at)
      : path_(TempPath(name)) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) return;
    ok_ = fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 &&
          std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok_ = std::fclose(f) == 0 && ok_;
  }
  ~SparseFile() { std::remove(path_.c_str()); }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
  const std::string& path() const { return path_; }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};
