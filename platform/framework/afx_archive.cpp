/*
 * Moves values and strings between callers and a CFile through one buffer that serves either
 * direction. When loading, Read drains the bytes between m_cur and m_end and Fill replaces them;
 * when storing, Write gathers bytes up to m_cur and Flush hands them to the file. The string
 * operators put a length prefix on top of these. Failures detected here leave as a thrown
 * CArchiveException.
 */
#include "platform/framework/afx_archive.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, const char* fileName)
    : m_cause(cause), m_strFileName(fileName) {}

// The texts are indexed by cause, so they must keep the order of the enum; a cause outside it gets
// the generic text. The result is cut to fit: maxChars 10 leaves 9 characters and the terminating
// zero.
BOOL CArchiveException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  static const char* const kTexts[] = {"No error occurred",
                                       "An unexpected error occurred while reading or writing",
                                       "Tried to write to an archive opened for loading",
                                       "Unexpected end of file",
                                       "Tried to read from an archive opened for storing",
                                       "The file has an unexpected format",
                                       "Invalid class or object in the file",
                                       "The file was written by an unsupported version"};
  if (helpContext != nullptr) *helpContext = 0;
  if (buffer == nullptr || maxChars == 0) return FALSE;
  std::string text = kTexts[m_cause >= 0 && m_cause <= badSchema ? m_cause : genericException];
  if (!m_strFileName.IsEmpty()) text = std::string(m_strFileName) + ": " + text;
  text += ".";
  size_t n = std::min<size_t>(text.size(), maxChars - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return TRUE;
}

// The exception is thrown as a pointer, so whoever catches it has to call Delete.
void AfxThrowArchiveException(int cause, const char* fileName) {
  CArchiveException* e = new (std::nothrow) CArchiveException(cause, fileName);
  if (e == nullptr) AfxThrowMemoryException();
  throw e;
}

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_pFile(file), m_nMode(mode), m_buffer((size_t)(bufferSize >= 16 ? bufferSize : 16)) {}

// An exception must not leave a destructor, so a failed last flush is dropped here. Callers that
// need to know of it must call Close first.
CArchive::~CArchive() {
  if (!m_closed && IsStoring() && (m_nMode & bNoFlushOnDelete) == 0) {
    try {
      Flush();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

// Overwrites the buffer, so it may run only when m_cur has reached m_end.
void CArchive::Fill() {
  m_end = m_pFile->Read(m_buffer.data(), (UINT)m_buffer.size());
  m_cur = 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    // With 100 bytes buffered, a 4096-byte buffer and a request for 10000, the 100 are copied
    // first and the other 9900 are read directly.
    if (m_cur == m_end) {
      // Large reads go straight to the caller.
      if (count - done >= m_buffer.size()) {
        UINT n = m_pFile->Read(out + done, count - done);
        if (n == 0) break;
        done += n;
        continue;
      }
      Fill();
      if (m_end == 0) break;
    }
    size_t n = std::min<size_t>(count - done, m_end - m_cur);
    std::memcpy(out + done, &m_buffer[m_cur], n);
    m_cur += n;
    done += (UINT)n;
  }
  return done;
}

void CArchive::ReadExactly(void* buffer, size_t count) {
  if (Read(buffer, (UINT)count) != count)
    AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

ULONGLONG CArchive::Remaining() const {
  // The file's position already lies behind the buffered bytes, so the two parts do not overlap. A
  // position past the end counts as 0 instead of wrapping.
  ULONGLONG length = m_pFile->GetLength(), at = m_pFile->GetPosition();
  return (m_end - m_cur) + (length > at ? length - at : 0);
}

void CArchive::Write(const void* buffer, UINT count) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
  const auto* in = static_cast<const BYTE*>(buffer);
  // Waiting bytes go out before a large block is written directly, which keeps the file in order.
  if (m_cur + count > m_buffer.size()) {
    Flush();
    if (count >= m_buffer.size()) {
      m_pFile->Write(in, count);
      return;
    }
  }
  std::memcpy(&m_buffer[m_cur], in, count);
  m_cur += count;
}

void CArchive::Flush() {
  if (IsStoring() && m_cur > 0) {
    size_t n = m_cur;
    // Cleared before the write, so that if it throws, the destructor does not send the same bytes
    // again.
    m_cur = 0;
    m_pFile->Write(m_buffer.data(), (UINT)n);
  }
}

void CArchive::Close() {
  Flush();
  m_closed = true;
}

void CArchive::Abort() {
  m_cur = m_end = 0;
  m_closed = true;
}

// Length 254 is stored as FE, 300 as FF 2C 01. Length 0xFFFE already takes the 32-bit form,
// because as a 16-bit value it marks wide strings for the reader.
CArchive& operator<<(CArchive& ar, const CString& s) {
  size_t n = (size_t)s.GetLength();
  if (n < 0xFF) {
    ar << (BYTE)n;
  } else if (n < 0xFFFE) {
    ar << (BYTE)0xFF << (WORD)n;
  } else {
    ar << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)n;
  }
  ar.Write(s.GetString(), (UINT)n);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& s) {
  BYTE b;
  ar >> b;
  DWORD n = b;
  if (b == 0xFF) {
    WORD w;
    ar >> w;
    n = w;
    if (w == 0xFFFF) {
      ar >> n;
    } else if (w == 0xFFFE) {  // wide-character strings: not ours
      AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
    }
  }
  // A length past the end of the file is a cut file, not a reason to allocate.
  if (n > ar.Remaining())
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());
  std::string text(n, '\0');
  ar.ReadExactly(text.data(), n);
  s = CString(text);
  return ar;
}
