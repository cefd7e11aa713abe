// Fuzz helper: the input written to a file and opened as a stream descriptor.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mpeglib/access/stream_descriptor.h"
#include "platform/win32/win32.h"

class FuzzStream {
 public:
  FuzzStream(const uint8_t* data, size_t size, uint32_t kind) {
    static const std::string path = [] {
      const char* dir = std::getenv("TMPDIR");
      return std::string(dir && *dir ? dir : "/tmp") + "/tesba_fuzz_" + std::to_string(::getpid()) +
             ".bin";
    }();
    m_path = path;
    FILE* f = std::fopen(m_path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    m_file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_RANDOM_ACCESS, 0);
    if (m_file == INVALID_HANDLE_VALUE) std::abort();
    m_descriptor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(m_descriptor));
    d->dataLength = size;
    d->file = m_file;
    d->streamKind = kind;
    GlobalUnlock(m_descriptor);
  }
  ~FuzzStream() {
    GlobalFree(m_descriptor);
    CloseHandle(m_file);
    std::remove(m_path.c_str());
  }
  HGLOBAL descriptor() const { return m_descriptor; }

 private:
  std::string m_path;
  HANDLE m_file = 0;
  HGLOBAL m_descriptor = 0;
};

// Stops the run with a finding when a property does not hold.
#define FUZZ_CHECK(x)           \
  do {                          \
    if (!(x)) __builtin_trap(); \
  } while (0)
