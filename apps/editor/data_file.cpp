// The data file's state and typed insertion and extraction.
#include "apps/editor/data_file.h"

#include <cstring>

CDataFile::CDataFile(const char* name) : m_name(name) {}
CDataFile::~CDataFile() = default;

UINT CDataFile::Read(void*, UINT) { return 0; }
UINT CDataFile::Write(const void*, UINT) { return 0; }

int CDataFile::Open() {
  m_state.Set(kFileOpenWrite);
  return 1;
}

int CDataFile::OpenRead() {
  m_state.Set(kFileOpenRead);
  return 1;
}

// Clears the two open bits and leaves the error code as it is.
int CDataFile::Close() {
  m_state.Clear(kFileOpenRead | kFileOpenWrite);
  return 1;
}

// Words go little-endian, as they lie in memory on this processor.
CDataFile& CDataFile::operator<<(uint8_t value) {
  Write(&value, 1);
  return *this;
}
CDataFile& CDataFile::operator<<(uint16_t value) {
  uint8_t bytes[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
  Write(bytes, 2);
  return *this;
}
// Built by shifts, so the file order does not depend on the processor: 0x12345678 is written as 78
// 56 34 12.
CDataFile& CDataFile::operator<<(uint32_t value) {
  uint8_t bytes[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16),
                      (uint8_t)(value >> 24)};
  Write(bytes, 4);
  return *this;
}
// The closing NUL is written too: "ab" takes three bytes, and a null pointer is written like an
// empty text, as one zero byte.
CDataFile& CDataFile::operator<<(const char* text) {
  if (text == nullptr) text = "";
  Write(text, (UINT)std::strlen(text) + 1);
  return *this;
}
// The count from Read is not looked at; if nothing is read, value keeps what it held.
CDataFile& CDataFile::operator>>(uint8_t& value) {
  Read(&value, 1);
  return *this;
}
CDataFile& CDataFile::operator>>(uint16_t& value) {
  // Zeroed first, so bytes that a short read does not deliver count as 0: a single byte 34 gives
  // 0x0034, while 34 12 gives 0x1234.
  uint8_t bytes[2] = {};
  Read(bytes, 2);
  value = (uint16_t)(bytes[0] | bytes[1] << 8);
  return *this;
}
CDataFile& CDataFile::operator>>(uint32_t& value) {
  uint8_t bytes[4] = {};
  Read(bytes, 4);
  value = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
          (uint32_t)bytes[3] << 24;
  return *this;
}
