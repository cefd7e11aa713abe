#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "mpeglib/access/start_code_scan.h"

namespace {
constexpr uint32_t kKeepBehind = 20;  // consumed bytes a refill keeps for MoveBack

// Files held open for reading by a buffer: a conversion never creates an
// output over its own input (same device and inode, whatever the name).
std::mutex gReadingMutex;
std::set<std::pair<dev_t, ino_t>> gReadingFiles;

bool IsBeingRead(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  std::lock_guard<std::mutex> lock(gReadingMutex);
  return gReadingFiles.count({st.st_dev, st.st_ino}) != 0;
}

}  // namespace

FileBitBuffer::FileBitBuffer(uint32_t capacity, const char* path, int mode)
    : MemoryBitBuffer(capacity), mode_(mode) {
  if (mode < kRead || mode > kReadWrite || !path || !*path || std::strlen(path) >= MAX_PATH) {
    fileValid_ = false;
    fileError_ = kErrorFileOpen;
    return;
  }
  name_ = path;
  if (mode != kRead && IsBeingRead(path)) {
    fileValid_ = false;
    fileError_ = kErrorFileOpen;
    return;
  }
  static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  static const DWORD kCreation[] = {OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS};
  file_ = CreateFileA(path, kAccess[mode], FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      kCreation[mode], mode == kRead ? FILE_FLAG_SEQUENTIAL_SCAN : 0, 0);
  if (file_ == INVALID_HANDLE_VALUE) {
    fileValid_ = false;
    fileError_ = kErrorFileOpen;
    return;
  }
  if (mode == kWrite) {
    eof_ = true;
    return;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file_, &size)) {
    fileValid_ = false;
    fileError_ = kErrorFileOpen;
    return;
  }
  size_ = size.QuadPart;
  struct stat st;
  if (fstat(FileHandleDescriptor(file_), &st) == 0) {
    std::lock_guard<std::mutex> lock(gReadingMutex);
    if (gReadingFiles.insert({st.st_dev, st.st_ino}).second) readingKey_ = {st.st_dev, st.st_ino};
  }
  if (GetError() == 0 && !Fill(0)) {
    fileValid_ = false;
    fileError_ = kErrorFileRead;
  }
}

FileBitBuffer::~FileBitBuffer() {
  if (file_ != INVALID_HANDLE_VALUE) {
    if (mode_ == kWrite) Flush();
    CloseHandle(file_);
  }
  ForgetReading();
}

void FileBitBuffer::ForgetReading() {
  if (!readingKey_) return;
  std::lock_guard<std::mutex> lock(gReadingMutex);
  gReadingFiles.erase(*readingKey_);
  readingKey_.reset();
}

bool FileBitBuffer::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  if (Writable()) ok = Flush() != 0;
  if (!CloseHandle(file_)) ok = false;
  file_ = INVALID_HANDLE_VALUE;
  ForgetReading();
  return ok;
}

bool FileBitBuffer::SeekTo(int64_t position) {
  if (handlePos_ == position) return true;
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(file_, to, nullptr, FILE_BEGIN)) return false;
  handlePos_ = position;
  return true;
}

bool FileBitBuffer::WriteOut(const uint8_t* data, uint32_t n) {
  if (n == 0) return true;
  if (!SeekTo(size_)) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file_, data, n, &written, nullptr);
  handlePos_ += written;
  size_ += written;
  if (!ok || written != n) {
    // Keep the file and our size in step: what was written stays.
    return false;
  }
  return true;
}

bool FileBitBuffer::CutFile(int64_t size) {
  if (!SeekTo(size) || !SetEndOfFile(file_)) return false;
  size_ = size;
  return true;
}

int FileBitBuffer::Fill(uint32_t keep) {
  if (!Readable() || file_ == INVALID_HANDLE_VALUE || keep > store_.capacity) return 0;
  if (position_ >= size_) {
    eof_ = true;
    return 0;
  }
  if (!SeekTo(position_)) return 0;
  const int64_t want64 = std::min<int64_t>(store_.capacity - keep, size_ - position_);
  const uint32_t want = uint32_t(want64);
  uint32_t got = 0;
  while (got < want) {
    DWORD n = 0;
    if (!ReadFile(file_, store_.bytes + keep + got, want - got, &n, nullptr)) {
      handlePos_ = -1;
      return 0;
    }
    if (n == 0) break;
    got += n;
  }
  handlePos_ = position_ + got;
  if (got < want || position_ + got >= size_) eof_ = true;
  rd_ = std::min(rd_, keep);
  wr_ = keep + got;
  wbit_ = 0;
  position_ += got;
  return got > 0 || want == 0 ? 1 : 0;
}

int FileBitBuffer::Refill() {
  if (!Readable() || eof_) return 0;
  if (rd_ > kKeepBehind) Compact(rd_ - kKeepBehind);
  if (wr_ >= store_.capacity) return 1;
  return Fill(wr_);
}

int64_t FileBitBuffer::GetFilePosition() const {
  if (mode_ == kWrite) return size_;
  return position_ - wr_ + rd_;
}

int64_t FileBitBuffer::LeftInFile() const {
  const int32_t readable = GetReadableBytes();
  return (readable > 0 ? readable : 0) + (size_ - position_);
}

int FileBitBuffer::MoveBack(uint32_t n) {
  AlignRead();
  if (rd_ >= n) {
    rd_ -= n;
    return 1;
  }
  if (!Readable()) return 0;
  const int64_t at = GetFilePosition();
  if (at < int64_t(n)) return 0;
  position_ = at - n;
  rd_ = wr_ = 0;
  eof_ = false;
  return Fill(0);
}

int FileBitBuffer::SkipBytes(uint32_t n) {
  if (!Readable() || uint32_t(std::max(0, GetReadableBytes())) >= n)
    return MemoryBitBuffer::SkipBytes(n);
  AlignRead();
  const int64_t target = GetFilePosition() + n;
  if (target > size_) return 0;
  position_ = target;
  rd_ = wr_ = 0;
  eof_ = target >= size_;
  if (!eof_) Fill(0);
  return 1;
}

int FileBitBuffer::SetReadIndex(int64_t position) {
  if (!Readable()) return MemoryBitBuffer::SetReadIndex(position);
  if (position < 0 || position >= size_) return 0;
  const int64_t first = position_ - wr_;
  if (position >= first && position <= position_) {
    rd_ = uint32_t(position - first);
    rbit_ = 0;
    return 1;
  }
  position_ = position;
  rd_ = wr_ = 0;
  rbit_ = 0;
  eof_ = false;
  return Fill(0);
}

int FileBitBuffer::UnputBytes(uint32_t n) {
  if (!Writable() || rbit_ || wbit_) return MemoryBitBuffer::UnputBytes(n);
  const uint32_t buffered = wr_ - rd_;
  if (n <= buffered) return MemoryBitBuffer::UnputBytes(n);
  const int64_t missing = int64_t(n) - buffered;
  if (missing > size_) return 0;
  if (!CutFile(size_ - missing)) return 0;
  rd_ = wr_ = 0;
  if (mode_ == kWrite) eof_ = true;
  return 1;
}

int FileBitBuffer::SetWriteIndex(int64_t position) {
  if (!Writable()) return MemoryBitBuffer::SetWriteIndex(position);
  if (position < 0) return 0;
  if (position < size_) {
    if (!CutFile(position)) return 0;
    rd_ = wr_ = 0;
    rbit_ = wbit_ = 0;
    if (mode_ == kWrite) eof_ = true;
    return 1;
  }
  return MemoryBitBuffer::SetWriteIndex(position - size_ + rd_);
}

int FileBitBuffer::Flush() {
  if (!Writable() || file_ == INVALID_HANDLE_VALUE) return 0;
  AlignWrite();
  if (wr_ > rd_ && !WriteOut(store_.bytes + rd_, wr_ - rd_)) return 0;
  rd_ = wr_ = 0;
  rbit_ = 0;
  return 1;
}

int FileBitBuffer::ReadBytes(void* dst, uint32_t n) {
  if (mode_ != kRead) return MemoryBitBuffer::ReadBytes(dst, n);
  AlignRead();
  if (LeftInFile() < n) return 0;
  auto* out = static_cast<uint8_t*>(dst);
  while (n > 0) {
    uint32_t have = wr_ - rd_;
    if (have == 0) {
      if (!Refill()) return 0;
      have = wr_ - rd_;
    }
    const uint32_t take = std::min(have, n);
    if (out) {
      std::memcpy(out, store_.bytes + rd_, take);
      out += take;
    }
    rd_ += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::AppendBytes(const void* src, uint32_t n) {
  if (!Writable()) return MemoryBitBuffer::AppendBytes(src, n);
  AlignWrite();
  if (n <= store_.capacity - wr_) return MemoryBitBuffer::AppendBytes(src, n);
  if (!Flush()) return 0;
  const auto* in = static_cast<const uint8_t*>(src);
  if (n >= store_.capacity && in) return WriteOut(in, n) ? 1 : 0;
  while (n > 0) {
    if (wr_ == store_.capacity && !Flush()) return 0;
    const uint32_t take = std::min(n, store_.capacity - wr_);
    if (in) {
      std::memcpy(store_.bytes + wr_, in, take);
      in += take;
    } else {
      std::memset(store_.bytes + wr_, 0, take);
    }
    wr_ += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::WriteToFile(HANDLE file, uint32_t n) {
  if (mode_ != kRead) return MemoryBitBuffer::WriteToFile(file, n);
  AlignRead();
  if (LeftInFile() < n) return 0;
  while (n > 0) {
    if (wr_ == rd_ && !Refill()) return 0;
    const uint32_t take = std::min(wr_ - rd_, n);
    if (!MemoryBitBuffer::WriteToFile(file, take)) return 0;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::ReadFromFile(HANDLE file, uint32_t n) {
  if (!Writable()) return MemoryBitBuffer::ReadFromFile(file, n);
  AlignWrite();
  while (n > 0) {
    if (wr_ == store_.capacity && !Flush()) return 0;
    const uint32_t take = std::min(n, store_.capacity - wr_);
    DWORD got = 0;
    if (!ReadFile(file, store_.bytes + wr_, take, &got, nullptr)) return 0;
    wr_ += got;
    if (got < take) break;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::CopyToBuffer(BitBuffer& other, uint32_t n) {
  if (mode_ != kRead) return MemoryBitBuffer::CopyToBuffer(other, n);
  AlignRead();
  if (LeftInFile() < n) return 0;
  while (n > 0) {
    if (wr_ == rd_ && !Refill()) return 0;
    const uint32_t take = std::min(wr_ - rd_, n);
    if (!other.AppendBytes(store_.bytes + rd_, take)) return 0;
    rd_ += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::FillFromBuffer(BitBuffer& other, uint32_t n) {
  if (!Writable()) return MemoryBitBuffer::FillFromBuffer(other, n);
  AlignWrite();
  while (n > 0) {
    if (wr_ == store_.capacity && !Flush()) return 0;
    const uint32_t take = std::min(n, store_.capacity - wr_);
    if (!other.ReadBytes(store_.bytes + wr_, take)) return 0;
    wr_ += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::TransferToBuffer(BitBuffer& other, uint32_t n) {
  if (mode_ != kRead) return 0;
  AlignRead();
  if (LeftInFile() < n) return 0;
  while (n > 0) {
    if (wr_ == rd_ && !Refill()) return 0;
    const uint32_t take = std::min(wr_ - rd_, n);
    if (!other.FillFromBuffer(*this, take)) return 0;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::TransferFromBuffer(BitBuffer& other, uint32_t n) {
  if (!Writable()) return 0;
  return FillFromBuffer(other, n);
}

uint32_t FileBitBuffer::NextStartCode() {
  if (mode_ != kRead) return 0;
  AlignRead();
  uint32_t state = 0;
  for (;;) {
    const uint32_t code = ScanStartCodeBytes(store_.bytes, &rd_, wr_, &state);
    if (code != kScanNeedMore) return code;
    if (eof_) return kCodeEndOfData;
    if (!Refill()) return kCodeSearchFailed;
  }
}

FileBitBuffer* CreateFileBitBuffer(uint32_t capacity, const char* path, int mode, uint16_t* error) {
  auto* buffer = new (std::nothrow) FileBitBuffer(capacity, path, mode);
  if (!buffer || buffer->GetError() != 0) {
    delete buffer;
    if (error) *error = kErrorAllocation;
    return nullptr;
  }
  return buffer;
}
