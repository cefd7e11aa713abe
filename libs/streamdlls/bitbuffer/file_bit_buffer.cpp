/*
 * Extends the memory buffer over a disk file, so that streams larger than the buffer can pass
 * through it. When reading, m_position is the file offset just behind the buffered bytes, so byte
 * 0 of the buffer lies at m_position - m_wr, and Fill keeps that true. When writing, m_size is the
 * length already in the file, and the bytes from m_rd to m_wr wait for Flush to append them. Calls
 * that do not suit the mode fall back on the memory-only version or are refused.
 */
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mpeglib/access/start_code_scan.h"
#include "platform/win32/open_sources.h"

namespace {
constexpr uint32_t kKeepBehind = 20;  // consumed bytes a refill keeps for MoveBack

}  // namespace

FileBitBuffer::FileBitBuffer(uint32_t capacity, const char* path, int mode)
    : MemoryBitBuffer(capacity), m_mode(mode) {
  // The range check also protects the table lookups by mode further down.
  if (mode < kRead || mode > kReadWrite || !path || !*path || std::strlen(path) >= MAX_PATH) {
    m_fileValid = false;
    m_fileError = kErrorFileOpen;
    return;
  }
  m_name = path;
  // A conversion never creates an output over a file open as a source.
  if (mode != kRead && NamesOpenSource(path)) {
    // Tested before the file is opened, since CREATE_ALWAYS would already have emptied it.
    m_fileValid = false;
    m_fileError = kErrorFileOpen;
    return;
  }
  static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  static const DWORD kCreation[] = {OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS};
  m_file = CreateFileA(path, kAccess[mode], FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       kCreation[mode], mode == kRead ? FILE_FLAG_SEQUENTIAL_SCAN : 0, 0);
  if (m_file == INVALID_HANDLE_VALUE) {
    m_fileValid = false;
    m_fileError = kErrorFileOpen;
    return;
  }
  if (mode == kWrite) {
    m_eof = true;
    return;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_file, &size)) {
    m_fileValid = false;
    m_fileError = kErrorFileOpen;
    return;
  }
  m_size = size.QuadPart;
  RememberOpenSource(m_file);
  // The first block is loaded at once, so an unreadable or empty file fails here and not at the
  // first read.
  if (GetError() == 0 && !Fill(0)) {
    m_fileValid = false;
    m_fileError = kErrorFileRead;
  }
}

FileBitBuffer::~FileBitBuffer() {
  if (m_file != INVALID_HANDLE_VALUE) {
    // The result of this flush is lost; call Close to learn whether the last bytes reached the
    // file. After Close the handle is invalid and this block is skipped.
    if (m_mode == kWrite) Flush();
    ForgetOpenSource(m_file);
    CloseHandle(m_file);
  }
}

bool FileBitBuffer::Close() {
  if (m_file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  if (Writable()) ok = Flush() != 0;
  // Forgotten before closing, because the system may give the same handle value to another file
  // afterwards.
  ForgetOpenSource(m_file);
  if (!CloseHandle(m_file)) ok = false;
  m_file = INVALID_HANDLE_VALUE;
  return ok;
}

// Saves the system call when the handle already stands at position. The value -1 in m_handlePos
// matches no valid offset and so forces a real seek.
bool FileBitBuffer::SeekTo(int64_t position) {
  if (m_handlePos == position) return true;
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN)) return false;
  m_handlePos = position;
  return true;
}

// Appends at m_size, wherever an earlier read left the handle.
bool FileBitBuffer::WriteOut(const uint8_t* data, uint32_t n) {
  if (n == 0) return true;
  if (!SeekTo(m_size)) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(m_file, data, n, &written, nullptr);
  m_handlePos += written;
  m_size += written;
  if (!ok || written != n) {
    // Keep the file and our size in step: what was written stays.
    return false;
  }
  return true;
}

// SetEndOfFile cuts at the handle's current offset, so the seek has to come first.
bool FileBitBuffer::CutFile(int64_t size) {
  if (!SeekTo(size) || !SetEndOfFile(m_file)) return false;
  m_size = size;
  return true;
}

// Loads the next block behind the first keep bytes, which stay in place. With capacity 1000, keep
// 20 and 5000 bytes left in the file, it asks for 980.
int FileBitBuffer::Fill(uint32_t keep) {
  if (!Readable() || m_file == INVALID_HANDLE_VALUE || keep > m_store.capacity) return 0;
  if (m_position >= m_size) {
    m_eof = true;
    return 0;
  }
  if (!SeekTo(m_position)) return 0;
  const int64_t want64 = std::min<int64_t>(m_store.capacity - keep, m_size - m_position);
  const uint32_t want = uint32_t(want64);
  uint32_t got = 0;
  while (got < want) {
    DWORD n = 0;
    if (!ReadFile(m_file, m_store.bytes + keep + got, want - got, &n, nullptr)) {
      // After a failed read the handle's offset is unknown, so the next SeekTo must not trust the
      // stored one.
      m_handlePos = -1;
      return 0;
    }
    if (n == 0) break;
    got += n;
  }
  m_handlePos = m_position + got;
  // m_eof means that nothing is left to load; buffered bytes may still be unread.
  if (got < want || m_position + got >= m_size) m_eof = true;
  m_rd = std::min(m_rd, keep);
  m_wr = keep + got;
  m_wbit = 0;
  m_position += got;
  return got > 0 || want == 0 ? 1 : 0;
}

// Makes room by dropping consumed bytes, except the last kKeepBehind. With a capacity of 1000 and
// all 1000 bytes read, 980 go, both cursors move to 20 and Fill loads from there. At the end of
// the file it returns 0, just as for a failed read, so callers that must tell them apart test
// m_eof first.
int FileBitBuffer::Refill() {
  if (!Readable() || m_eof) return 0;
  if (m_rd > kKeepBehind) Compact(m_rd - kKeepBehind);
  if (m_wr >= m_store.capacity) return 1;
  return Fill(m_wr);
}

int64_t FileBitBuffer::GetFilePosition() const {
  if (m_mode == kWrite) return m_size;
  // Offset of the read cursor: with m_position 4096, m_wr 1000 and m_rd 200 it is 3296.
  return m_position - m_wr + m_rd;
}

int64_t FileBitBuffer::LeftInFile() const {
  const int32_t readable = GetReadableBytes();
  return (readable > 0 ? readable : 0) + (m_size - m_position);
}

// Steps back inside the buffer when the bytes are still there, which the bytes kept by Refill make
// likely for short steps. Otherwise it reloads from the earlier offset, and it refuses to go
// before the start of the file.
int FileBitBuffer::MoveBack(uint32_t n) {
  AlignRead();
  if (m_rd >= n) {
    m_rd -= n;
    return 1;
  }
  if (!Readable()) return 0;
  const int64_t at = GetFilePosition();
  if (at < int64_t(n)) return 0;
  m_position = at - n;
  m_rd = m_wr = 0;
  m_eof = false;
  return Fill(0);
}

int FileBitBuffer::SkipBytes(uint32_t n) {
  if (!Readable() || uint32_t(std::max(0, GetReadableBytes())) >= n)
    return MemoryBitBuffer::SkipBytes(n);
  AlignRead();
  const int64_t target = GetFilePosition() + n;
  // Skipping exactly to the end is allowed and leaves an empty buffer with m_eof set.
  if (target > m_size) return 0;
  m_position = target;
  m_rd = m_wr = 0;
  m_eof = target >= m_size;
  if (!m_eof) Fill(0);
  return 1;
}

int FileBitBuffer::SetReadIndex(int64_t position) {
  if (!Readable()) return MemoryBitBuffer::SetReadIndex(position);
  if (position < 0 || position >= m_size) return 0;
  // The buffer covers the offsets from first to m_position, so a target in that span only moves
  // the cursor and needs no read. Others drop the buffer and load anew.
  const int64_t first = m_position - m_wr;
  if (position >= first && position <= m_position) {
    m_rd = uint32_t(position - first);
    m_rbit = 0;
    return 1;
  }
  m_position = position;
  m_rd = m_wr = 0;
  m_rbit = 0;
  m_eof = false;
  return Fill(0);
}

int FileBitBuffer::UnputBytes(uint32_t n) {
  if (!Writable() || m_rbit || m_wbit) return MemoryBitBuffer::UnputBytes(n);
  const uint32_t buffered = m_wr - m_rd;
  if (n <= buffered) return MemoryBitBuffer::UnputBytes(n);
  // The buffered bytes go first and the rest is cut from the file: with 10 buffered and n = 30,
  // the file loses 20. The cut comes before the cursors are reset, so a refusal leaves the buffer
  // as it was.
  const int64_t missing = int64_t(n) - buffered;
  if (missing > m_size) return 0;
  if (!CutFile(m_size - missing)) return 0;
  m_rd = m_wr = 0;
  if (m_mode == kWrite) m_eof = true;
  return 1;
}

int FileBitBuffer::SetWriteIndex(int64_t position) {
  if (!Writable()) return MemoryBitBuffer::SetWriteIndex(position);
  if (position < 0) return 0;
  if (position < m_size) {
    if (!CutFile(position)) return 0;
    m_rd = m_wr = 0;
    m_rbit = m_wbit = 0;
    if (m_mode == kWrite) m_eof = true;
    return 1;
  }
  // The byte at m_rd will land at offset m_size, which turns a file offset into a buffer index:
  // with m_size 1000 and m_rd 0, position 1010 becomes index 10.
  return MemoryBitBuffer::SetWriteIndex(position - m_size + m_rd);
}

int FileBitBuffer::Flush() {
  if (!Writable() || m_file == INVALID_HANDLE_VALUE) return 0;
  // A partly written byte goes out whole, so bits put after a flush start a new byte.
  AlignWrite();
  if (m_wr > m_rd && !WriteOut(m_store.bytes + m_rd, m_wr - m_rd)) return 0;
  m_rd = m_wr = 0;
  m_rbit = 0;
  return 1;
}

int FileBitBuffer::ReadBytes(void* dst, uint32_t n) {
  if (m_mode != kRead) return MemoryBitBuffer::ReadBytes(dst, n);
  AlignRead();
  // Checked before anything is copied, so a request for more than the file holds consumes no whole
  // byte.
  if (LeftInFile() < n) return 0;
  auto* out = static_cast<uint8_t*>(dst);
  while (n > 0) {
    uint32_t have = m_wr - m_rd;
    if (have == 0) {
      if (!Refill()) return 0;
      have = m_wr - m_rd;
    }
    const uint32_t take = std::min(have, n);
    if (out) {
      std::memcpy(out, m_store.bytes + m_rd, take);
      out += take;
    }
    m_rd += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::AppendBytes(const void* src, uint32_t n) {
  if (!Writable()) return MemoryBitBuffer::AppendBytes(src, n);
  AlignWrite();
  if (n <= m_store.capacity - m_wr) return MemoryBitBuffer::AppendBytes(src, n);
  // Older bytes must reach the file first, because a large block is then written directly, past
  // the buffer. Zeros have no source to write from and go through the buffer in pieces.
  if (!Flush()) return 0;
  const auto* in = static_cast<const uint8_t*>(src);
  if (n >= m_store.capacity && in) return WriteOut(in, n) ? 1 : 0;
  while (n > 0) {
    if (m_wr == m_store.capacity && !Flush()) return 0;
    const uint32_t take = std::min(n, m_store.capacity - m_wr);
    if (in) {
      std::memcpy(m_store.bytes + m_wr, in, take);
      in += take;
    } else {
      std::memset(m_store.bytes + m_wr, 0, take);
    }
    m_wr += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::WriteToFile(HANDLE file, uint32_t n) {
  if (m_mode != kRead) return MemoryBitBuffer::WriteToFile(file, n);
  AlignRead();
  if (LeftInFile() < n) return 0;
  while (n > 0) {
    if (m_wr == m_rd && !Refill()) return 0;
    const uint32_t take = std::min(m_wr - m_rd, n);
    // The qualified call keeps this from dispatching back to the override and recursing.
    if (!MemoryBitBuffer::WriteToFile(file, take)) return 0;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::ReadFromFile(HANDLE file, uint32_t n) {
  if (!Writable()) return MemoryBitBuffer::ReadFromFile(file, n);
  AlignWrite();
  while (n > 0) {
    if (m_wr == m_store.capacity && !Flush()) return 0;
    const uint32_t take = std::min(n, m_store.capacity - m_wr);
    DWORD got = 0;
    if (!ReadFile(file, m_store.bytes + m_wr, take, &got, nullptr)) return 0;
    m_wr += got;
    // A short read is taken as the end of the source and still counts as success.
    if (got < take) break;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::CopyToBuffer(BitBuffer& other, uint32_t n) {
  if (m_mode != kRead) return MemoryBitBuffer::CopyToBuffer(other, n);
  AlignRead();
  if (LeftInFile() < n) return 0;
  while (n > 0) {
    if (m_wr == m_rd && !Refill()) return 0;
    const uint32_t take = std::min(m_wr - m_rd, n);
    if (!other.AppendBytes(m_store.bytes + m_rd, take)) return 0;
    // Advanced only once the other buffer has accepted the piece, so a refused piece stays unread.
    m_rd += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::FillFromBuffer(BitBuffer& other, uint32_t n) {
  if (!Writable()) return MemoryBitBuffer::FillFromBuffer(other, n);
  AlignWrite();
  while (n > 0) {
    if (m_wr == m_store.capacity && !Flush()) return 0;
    const uint32_t take = std::min(n, m_store.capacity - m_wr);
    if (!other.ReadBytes(m_store.bytes + m_wr, take)) return 0;
    m_wr += take;
    n -= take;
  }
  return 1;
}

int FileBitBuffer::TransferToBuffer(BitBuffer& other, uint32_t n) {
  if (m_mode != kRead) return 0;
  AlignRead();
  if (LeftInFile() < n) return 0;
  while (n > 0) {
    if (m_wr == m_rd && !Refill()) return 0;
    const uint32_t take = std::min(m_wr - m_rd, n);
    // m_rd is not moved here: the other buffer's FillFromBuffer pulls the piece through ReadBytes,
    // which moves it. take never exceeds what is buffered, so that call needs no refill.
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
  if (m_mode != kRead) return 0;
  AlignRead();
  // Kept outside the loop so that the scan can carry on across a refill when a start code is split
  // between two blocks.
  uint32_t state = 0;
  for (;;) {
    const uint32_t code = ScanStartCodeBytes(m_store.bytes, &m_rd, m_wr, &state);
    if (code != kCodeNeedMore) return code;
    // Tested before Refill, which would return 0 here too and make a normal end look like a failed
    // search.
    if (m_eof) return kCodeEndOfData;
    if (!Refill()) return kCodeSearchFailed;
  }
}

// The caller owns the result. delete accepts null, so one branch serves both a failed allocation
// and a buffer that reports an error; *error is left untouched on success.
FileBitBuffer* CreateFileBitBuffer(uint32_t capacity, const char* path, int mode, uint16_t* error) {
  auto* buffer = new (std::nothrow) FileBitBuffer(capacity, path, mode);
  if (!buffer || buffer->GetError() != 0) {
    delete buffer;
    if (error) *error = kErrorAllocation;
    return nullptr;
  }
  return buffer;
}
