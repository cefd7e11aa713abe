#include "platform/framework/afx_file.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void CopyMessage(char* buffer, UINT maxChars, const std::string& text) {
  if (buffer == nullptr || maxChars == 0) return;
  size_t n = std::min<size_t>(text.size(), maxChars - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

// ---- CFileException -------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILENAME_EXCED_RANGE:
      return badPath;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_DIR_NOT_EMPTY:
      return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_NOT_LOCKED:
      return lockViolation;
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  static const char* const kTexts[] = {"No error occurred",
                                       "An unspecified error occurred",
                                       "was not found",
                                       "contains an incorrect path",
                                       "Too many files are open",
                                       "cannot be accessed",
                                       "is not a valid file",
                                       "The current folder cannot be removed",
                                       "The folder is full",
                                       "An error occurred while seeking",
                                       "A hardware error occurred",
                                       "cannot be shared",
                                       "A locked region was violated",
                                       "The disk is full",
                                       "The end of the file was reached"};
  if (helpContext != nullptr) *helpContext = 0;
  std::string text = m_cause >= 0 && m_cause <= endOfFile ? kTexts[m_cause] : kTexts[1];
  if (!m_strFileName.IsEmpty()) text = std::string(m_strFileName) + ": " + text;
  CopyMessage(buffer, maxChars, text + ".");
  return TRUE;
}

void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
  CFileException* e = new (std::nothrow) CFileException(cause, osError, fileName);
  if (e == nullptr) AfxThrowMemoryException();
  throw e;
}

// ---- CFile ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(LPCSTR name, UINT flags) : m_hFile(hFileNull) {
  CFileException e;
  if (!Open(name, flags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, name);
}

CFile::~CFile() {
  if (m_hFile != hFileNull) Abort();
}

void CFile::ThrowLastError() const {
  LONG err = (LONG)GetLastError();
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

BOOL CFile::Open(LPCSTR name, UINT flags, CFileException* error) {
  if (m_hFile != hFileNull) Abort();
  DWORD access = (flags & 3) == modeWrite       ? GENERIC_WRITE
                 : (flags & 3) == modeReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                : GENERIC_READ;
  DWORD creation = (flags & modeCreate) == 0       ? OPEN_EXISTING
                   : (flags & modeNoTruncate) != 0 ? OPEN_ALWAYS
                                                   : CREATE_ALWAYS;
  HANDLE h = name != nullptr ? CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, creation, FILE_ATTRIBUTE_NORMAL, 0)
                             : INVALID_HANDLE_VALUE;
  if (h == INVALID_HANDLE_VALUE) {
    LONG err = name != nullptr ? (LONG)GetLastError() : ERROR_INVALID_PARAMETER;
    if (error != nullptr) {
      error->m_cause = CFileException::OsErrorToException(err);
      error->m_lOsError = err;
      error->m_strFileName = name;
    }
    return FALSE;
  }
  m_hFile = h;
  m_strFileName = name;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  DWORD got = 0;
  if (count == 0) return 0;
  if (!ReadFile(m_hFile, buffer, count, &got, nullptr)) ThrowLastError();
  return got;
}

void CFile::Write(const void* buffer, UINT count) {
  DWORD put = 0;
  if (count == 0) return;
  if (!WriteFile(m_hFile, buffer, count, &put, nullptr)) ThrowLastError();
  if (put < count) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  LARGE_INTEGER distance, now;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(m_hFile, distance, &now, from)) ThrowLastError();
  return (ULONGLONG)now.QuadPart;
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero, now;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(m_hFile, zero, &now, FILE_CURRENT)) ThrowLastError();
  return (ULONGLONG)now.QuadPart;
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return (ULONGLONG)size.QuadPart;
}

void CFile::SetLength(ULONGLONG length) {
  ULONGLONG at = GetPosition();
  Seek((LONGLONG)length, begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
  Seek((LONGLONG)(at < length ? at : length), begin);
}

void CFile::Flush() {
  if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  HANDLE h = m_hFile;
  m_hFile = hFileNull;
  if (h != hFileNull && !CloseHandle(h)) ThrowLastError();
  m_strFileName.Empty();
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  int slash = m_strFileName.ReverseFind('/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

// ---- CMemFile --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_nGrowBytes(growBytes) {
  Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
  Close();
  m_lpBuffer = buffer;
  m_nBufferSize = size;
  // A fixed buffer holds its bytes as the file; a growing one starts empty.
  m_nFileSize = growBytes == 0 ? size : 0;
  m_nGrowBytes = growBytes;
  m_bOwned = false;
}

BYTE* CMemFile::Detach() {
  BYTE* b = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bOwned = true;
  return b;
}

void CMemFile::Grow(size_t size) {
  if (size <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  size_t grown = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  auto* b = static_cast<BYTE*>(m_bOwned ? std::realloc(m_lpBuffer, grown) : std::malloc(grown));
  if (b == nullptr) AfxThrowMemoryException();
  if (!m_bOwned && m_lpBuffer != nullptr) std::memcpy(b, m_lpBuffer, m_nFileSize);
  m_lpBuffer = b;
  m_nBufferSize = grown;
  m_bOwned = true;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (m_nPosition >= m_nFileSize) return 0;
  size_t n = std::min<size_t>(count, m_nFileSize - m_nPosition);
  std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return (UINT)n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  Grow(m_nPosition + count);
  if (m_nPosition > m_nFileSize)
    std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition += count;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == begin     ? 0
                  : from == current ? (LONGLONG)m_nPosition
                                    : (LONGLONG)m_nFileSize;
  if (from > end || base + offset < 0)
    AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
  m_nPosition = (size_t)(base + offset);
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG length) {
  Grow((size_t)length);
  if (length > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, (size_t)length - m_nFileSize);
  m_nFileSize = (size_t)length;
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close() {
  if (m_bOwned) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bOwned = true;
}
