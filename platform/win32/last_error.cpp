// The per-thread last error and its mapping from errno.
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win32/win32_internal.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

namespace tesba_win32 {

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
    case ENOTEMPTY:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
    case ESPIPE:
      return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EIO:
      return ERROR_WRITE_FAULT;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

BOOL FailFromErrno() {
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

}  // namespace tesba_win32

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void* arguments) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) ||
      buffer == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text;
  switch (messageId) {
    case ERROR_SUCCESS:
      text = "The operation completed successfully.";
      break;
    case ERROR_FILE_NOT_FOUND:
      text = "The file cannot be found.";
      break;
    case ERROR_PATH_NOT_FOUND:
      text = "The path cannot be found.";
      break;
    case ERROR_ACCESS_DENIED:
      text = "Access is denied.";
      break;
    case ERROR_INVALID_HANDLE:
      text = "The handle is not valid.";
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
      text = "Not enough memory to complete the operation.";
      break;
    case ERROR_BAD_FORMAT:
      text = "The file is not in the expected format.";
      break;
    case ERROR_WRITE_FAULT:
      text = "The device cannot be written to.";
      break;
    case ERROR_READ_FAULT:
      text = "The device cannot be read from.";
      break;
    case ERROR_SHARING_VIOLATION:
      text = "The file is in use.";
      break;
    case ERROR_HANDLE_EOF:
      text = "The end of the file was reached.";
      break;
    case ERROR_FILE_EXISTS:
      text = "The file already exists.";
      break;
    case ERROR_INVALID_PARAMETER:
      text = "A parameter is not valid.";
      break;
    case ERROR_DISK_FULL:
      text = "There is not enough space left on the disk.";
      break;
    case ERROR_INSUFFICIENT_BUFFER:
      text = "The buffer is too small.";
      break;
    case ERROR_NEGATIVE_SEEK:
      text = "The file position would be before the start of the file.";
      break;
    case ERROR_DIR_NOT_EMPTY:
      text = "The folder is not empty.";
      break;
    case ERROR_ALREADY_EXISTS:
      text = "The file or folder already exists.";
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      text = "The file name is too long.";
      break;
    case ERROR_MORE_DATA:
      text = "More data is available.";
      break;
    case ERROR_MOD_NOT_FOUND:
      text = "The library cannot be found.";
      break;
    case ERROR_PROC_NOT_FOUND:
      text = "The function cannot be found in the library.";
      break;
    case ERROR_CANCELLED:
      text = "The operation was canceled by the user.";
      break;
    default:
      text = nullptr;
      break;
  }
  char unknown[48];
  if (text == nullptr) {
    std::snprintf(unknown, sizeof unknown, "Error %u.", static_cast<unsigned>(messageId));
    text = unknown;
  }
  return tesba_win32::CopyOut(text, buffer, size);
}
