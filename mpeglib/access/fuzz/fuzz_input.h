// Fuzz helper: the input written to a file and opened as a stream descriptor.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mpeglib/streams/stream_descriptor.h"
#include "platform/win32/win32.h"

class FuzzStream {
 public:
  FuzzStream(const uint8_t* data, size_t size, uint32_t kind) {
    static const std::string path = [] {
      const char* dir = std::getenv("TMPDIR");
      return std::string(dir && *dir ? dir : "/tmp") + "/tesba_fuzz_" + std::to_string(::getpid()) +
             ".bin";
    }();
    path_ = path;
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    file_ = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_RANDOM_ACCESS, 0);
    if (file_ == INVALID_HANDLE_VALUE) std::abort();
    descriptor_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor_));
    d->dataLength = size;
    d->file = file_;
    d->streamKind = kind;
    GlobalUnlock(descriptor_);
  }
  ~FuzzStream() {
    GlobalFree(descriptor_);
    CloseHandle(file_);
    std::remove(path_.c_str());
  }
  HGLOBAL descriptor() const { return descriptor_; }

 private:
  std::string path_;
  HANDLE file_ = 0;
  HGLOBAL descriptor_ = 0;
};

// Stops the run with a finding when a property does not hold.
#define FUZZ_CHECK(x)           \
  do {                          \
    if (!(x)) __builtin_trap(); \
  } while (0)
