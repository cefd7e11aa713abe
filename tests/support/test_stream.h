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
#include "mpeglib/streams/handles/stream_open.h"
#include "platform/win32/win32.h"
#include "tests/support/fixtures.h"

// Opens a file through the Win32 layer and describes it in a movable global memory block, the form
// in which tests get at it through descriptor(). The object owns both the handle and the block,
// and the descriptor holds the same handle, so neither may be used after the object goes. A failed
// open leaves both at 0, which ok() reports. The helpers after the class read and write whole
// files and make temporary ones.
class TestStream {
 public:
  TestStream(const std::string& path, uint32_t kind) {
    m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, 0);
    if (m_file == INVALID_HANDLE_VALUE) {
      // Failure is stored as 0 because ok() and the destructor test for 0, not for
      // INVALID_HANDLE_VALUE.
      m_file = 0;
      return;
    }
    LARGE_INTEGER size;
    GetFileSizeEx(m_file, &size);
    uint64_t length = static_cast<uint64_t>(size.QuadPart);
    uint64_t trailerLength = 0;
    // The full file size stands unless a trailer is found and gives its own data length.
    if (ReadFileTrailer(m_file, length, &trailerLength)) length = trailerLength;
    // Zero-filled, so the fields not set below read as 0.
    m_descriptor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(m_descriptor));
    d->dataLength = length;
    std::snprintf(d->path, sizeof d->path, "%s", path.c_str());
    d->file = m_file;
    d->openMode = kOpenRead;
    d->streamKind = kind;
    GlobalUnlock(m_descriptor);
  }
  ~TestStream() {
    if (m_descriptor) GlobalFree(m_descriptor);
    if (m_file) CloseHandle(m_file);
  }
  TestStream(const TestStream&) = delete;
  TestStream& operator=(const TestStream&) = delete;

  bool ok() const { return m_file != 0 && m_descriptor != 0; }
  HGLOBAL descriptor() const { return m_descriptor; }
  HANDLE file() const { return m_file; }

 private:
  HANDLE m_file = 0;
  HGLOBAL m_descriptor = 0;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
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
  // fclose comes first so that it runs even after a short write; its result counts because
  // buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// A unique path in $TMPDIR (or /tmp) for a test's own file.
inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir && *dir ? dir : "/tmp";
  // The process id keeps test programs running at once apart; within one process the same name
  // gives the same path.
  return base + "/tesba_rbuf_" + std::to_string(::getpid()) + "_" + name;
}

// A sparse temporary file holding `bytes` at file position `at` (the bytes
// before it read as zeros); removed when the object goes.
class SparseFile {
 public:
  SparseFile(const std::string& name, const std::vector<uint8_t>& bytes, uint64_t at)
      : m_path(TempPath(name)) {
    FILE* f = std::fopen(m_path.c_str(), "wb");
    if (!f) return;
    // Writing after a seek past the end leaves a gap that reads as zeros: 10 bytes at 4294967296
    // make a file of 4294967306 bytes. With no bytes to write the seek alone adds nothing, and the
    // file stays empty.
    m_ok = fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 &&
           std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    m_ok = std::fclose(f) == 0 && m_ok;
  }
  ~SparseFile() { std::remove(m_path.c_str()); }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
  const std::string& path() const { return m_path; }
  bool ok() const { return m_ok; }

 private:
  std::string m_path;
  bool m_ok = false;
};
