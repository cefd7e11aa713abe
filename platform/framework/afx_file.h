// Files of the framework: CFile over the Win32 file calls (64-bit
// positions), CMemFile in memory, and the file exception they raise.
#pragma once

#include "platform/framework/afx_string.h"
#include "platform/framework/core.h"

class TESBA_VISIBLE CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
  // The cause that a Win32 error code (GetLastError) stands for.
  static int OsErrorToException(LONG osError);
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] TESBA_VISIBLE void AfxThrowFileException(int cause, LONG osError = -1,
                                                      const char* fileName = nullptr);

class TESBA_VISIBLE CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,      // create, or truncate an existing file
    modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static const HANDLE hFileNull;

  CFile();
  CFile(LPCSTR name, UINT flags);  // throws CFileException
  ~CFile() override;               // closes an open file, without exceptions

  // Without modeCreate the file must exist; it is never truncated then.
  virtual BOOL Open(LPCSTR name, UINT flags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);         // bytes read, 0 at the end
  virtual void Write(const void* buffer, UINT count);  // all of them, or an exception
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush();
  virtual void Close();  // throws when closing fails
  virtual void Abort();  // closes, never throws
  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;

  HANDLE m_hFile;

 protected:
  [[noreturn]] void ThrowLastError() const;
  CString m_strFileName;
};

// A file in memory that grows by growBytes, or (attached) a fixed buffer of
// the caller's when growBytes is 0: writing past it raises CMemoryException.
class TESBA_VISIBLE CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT growBytes = 1024);
  CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
  BYTE* Detach();  // the buffer (now the caller's); the file is empty again

  BOOL Open(LPCSTR, UINT, CFileException* = nullptr) override { return FALSE; }
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG length) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }

 private:
  void Grow(size_t size);
  BYTE* m_lpBuffer = nullptr;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  size_t m_nPosition = 0;
  UINT m_nGrowBytes;
  bool m_bOwned = true;
};
