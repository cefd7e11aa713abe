// CArchive: buffered little-endian values and strings over a CFile, and the
// archive exception its readers raise.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/framework/afx_file.h"

class TESBA_VISIBLE CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, const char* fileName = nullptr);
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] TESBA_VISIBLE void AfxThrowArchiveException(int cause, const char* fileName = nullptr);

class CDocument;

class TESBA_VISIBLE CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();  // a storing archive not closed or aborted is flushed

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  // Reads up to count bytes: fewer only at the end of the file.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  void Flush();
  void Close();  // flushes; the file stays open
  void Abort();  // drops unwritten bytes

  // Values: exactly their size, or endOfFile.
  template <typename T>
  CArchive& operator<<(T value) requires std::is_arithmetic_v<T> {
    Write(&value, sizeof value);
    return *this;
  }
  template <typename T>
  CArchive& operator>>(T& value) requires std::is_arithmetic_v<T> {
    ReadExactly(&value, sizeof value);
    return *this;
  }
  void ReadExactly(void* buffer, size_t count);
  // Bytes left to read (in the buffer and in the file).
  ULONGLONG Remaining() const;

  CDocument* m_pDocument = nullptr;

 private:
  void Fill();
  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  size_t m_cur = 0;  // next byte to read, or bytes waiting to be written
  size_t m_end = 0;  // loading: bytes in the buffer
  bool m_closed = false;
};

// Strings: a length byte (below 255), else 0xFF and a 16-bit length (below
// 0xFFFE), else 0xFF, 0xFFFF and a 32-bit length; then the bytes.
TESBA_VISIBLE CArchive& operator<<(CArchive& ar, const CString& s);
TESBA_VISIBLE CArchive& operator>>(CArchive& ar, CString& s);
