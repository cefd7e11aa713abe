// A bit buffer with a file behind it: refills itself while reading, flushes
// itself while writing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "libs/streamdlls/bitbuffer/bit_buffer.h"
#include "mpeglib/access/ps_syntax.h"

class FileBitBuffer : public MemoryBitBuffer {
 public:
  enum Mode { kRead = 0, kWrite = 1, kReadWrite = 2 };

  // Errors are kept in the object: 258 open failed, bad mode, or a file to
  // write that the process holds open as a source; 259 the
  // first fill of a readable file failed, 513 no memory.
  FileBitBuffer(uint32_t capacity, const char* path, int mode);
  ~FileBitBuffer() override;

  int SkipBytes(uint32_t n) override;
  int SetReadIndex(int64_t position) override;
  int UnputBytes(uint32_t n) override;
  int SetWriteIndex(int64_t position) override;
  int ReadBytes(void* dst, uint32_t n) override;
  int AppendBytes(const void* src, uint32_t n) override;
  int WriteToFile(HANDLE file, uint32_t n) override;
  int ReadFromFile(HANDLE file, uint32_t n) override;
  int CopyToBuffer(BitBuffer& other, uint32_t n) override;
  int FillFromBuffer(BitBuffer& other, uint32_t n) override;
  int TransferTo(BitBuffer& other, uint32_t n) { return TransferToBuffer(other, n); }
  int TransferFrom(BitBuffer& other, uint32_t n) { return TransferFromBuffer(other, n); }
  virtual int TransferToBuffer(BitBuffer& other, uint32_t n);
  virtual int TransferFromBuffer(BitBuffer& other, uint32_t n);

  // Reads from the file position into the buffer after its first keep bytes.
  int Fill(uint32_t keep);
  // Drops consumed bytes but the last 20 and fills the rest of the buffer.
  int Refill();
  // Refills until n bytes are readable; false when the file ends first.
  bool Ensure(uint32_t n) {
    while (uint32_t(GetReadableBytes()) < n) {
      const int32_t before = GetReadableBytes();
      if (!Refill() || GetReadableBytes() == before) return false;
    }
    return true;
  }
  int MoveBack(uint32_t n);
  int Flush();
  // The next start code's id, 0x7FFF at the end of the file, 0x7FFE when a
  // refill failed.
  uint32_t NextStartCode();
  int64_t GetFilePosition() const;
  int64_t GetFileSize() const { return m_size; }
  bool IsEndOfFile() const { return m_eof; }
  uint16_t GetFileError() const { return m_fileValid ? 0 : m_fileError; }
  // Any error of the store or the file.
  uint16_t Error() const { return GetError() ? GetError() : GetFileError(); }
  // Flushes a write buffer and closes the file; false when either failed.
  bool Close();

 private:
  bool SeekTo(int64_t position);
  bool WriteOut(const uint8_t* data, uint32_t n);
  bool CutFile(int64_t size);
  bool Readable() const { return m_mode == kRead || m_mode == kReadWrite; }
  bool Writable() const { return m_mode == kWrite || m_mode == kReadWrite; }
  // Bytes left from the read cursor to the end of the file.
  int64_t LeftInFile() const;

  std::string m_name;
  HANDLE m_file = INVALID_HANDLE_VALUE;
  int m_mode;
  int64_t m_size = 0;
  int64_t m_position = 0;   // file position of the next fill
  int64_t m_handlePos = 0;  // where the handle stands
  bool m_eof = false;
  bool m_fileValid = true;
  uint16_t m_fileError = 0;
};

// Runs a parser of the syntax module over the unread bytes, refilling while it
// asks for more; the cursor stays where it was.
template <class Parse>
ps::Result ParseAtCursor(FileBitBuffer& in, Parse parse) {
  for (;;) {
    const ps::Result r = parse(
        std::span<const uint8_t>(in.Data() + in.ReadIndex(), uint32_t(in.GetReadableBytes())));
    if (r.status != ps::Status::kNeedMore || !in.Ensure(r.length)) return r;
  }
}

// Only an allocation failure gives nullptr (513 in *error); other failures
// come back in the object's error.
FileBitBuffer* CreateFileBitBuffer(uint32_t capacity, const char* path, int mode, uint16_t* error);
