// The binary stream with typed insertion and extraction on which the stream
// files stand and through which the edit lists are written: bytes, 16- and
// 32-bit little-endian words and NUL-terminated texts, through the virtual
// Read and Write of the class below.
#pragma once

#include <cstdint>

#include "mpeglib/base/flags.h"
#include "platform/framework/afx_string.h"

// Open state of a data file.
enum : uint16_t { kFileOpenRead = 0x01, kFileOpenWrite = 0x02 };

class CDataFile {
 public:
  explicit CDataFile(const char* name);
  virtual ~CDataFile();
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;

  // This class's own forms read and write nothing; open and close only
  // change the state (1 each).
  virtual UINT Read(void* buffer, UINT count);
  virtual UINT Write(const void* buffer, UINT count);
  virtual int Open();
  virtual int OpenRead();
  virtual int Close();

  CString GetName() const { return m_name; }
  BOOL IsOpenRead() const { return m_state.IsSet(kFileOpenRead); }
  BOOL IsOpenWrite() const { return m_state.IsSet(kFileOpenWrite); }
  BOOL IsGood() const { return m_error == 0; }
  BOOL HasError() const { return m_error != 0; }
  uint16_t GetError() const { return m_error; }

  CDataFile& operator<<(uint8_t value);
  CDataFile& operator<<(uint16_t value);
  CDataFile& operator<<(uint32_t value);
  CDataFile& operator<<(const char* text);
  CDataFile& operator>>(uint8_t& value);
  CDataFile& operator>>(uint16_t& value);
  CDataFile& operator>>(uint32_t& value);

 protected:
  CString m_name;
  CFlags16 m_state;
  uint16_t m_error = 0;
};
