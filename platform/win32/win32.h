// The Win32 kernel and message subset the suite runs on, implemented on POSIX.
// Handles are 32-bit values issued by process-wide handle tables (handles.h),
// so records that store them in 4-byte fields keep their layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t BOOL;
typedef uint32_t UINT;
typedef int32_t INT;
typedef uint64_t ULONGLONG;
typedef int64_t LONGLONG;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef uint32_t HANDLE;
typedef uint32_t HGLOBAL;
typedef uint32_t HLOCAL;
typedef uint32_t HWND;
typedef uint32_t HMODULE;
typedef uint32_t HINSTANCE;
typedef uint32_t HKEY;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define MAX_PATH 4096
#define INVALID_HANDLE_VALUE ((HANDLE)0xFFFFFFFFu)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFFu)
#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFFu)
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFFu)

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

TESBA_VISIBLE BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
TESBA_VISIBLE BOOL SetRectEmpty(RECT* rect);
TESBA_VISIBLE BOOL IsRectEmpty(const RECT* rect);
// FALSE (and an empty out) when the rectangles do not overlap.
TESBA_VISIBLE BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);

// ---- last error ------------------------------------------------------------
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_WRITE_FAULT 29
#define ERROR_SHARING_VIOLATION 32
#define ERROR_READ_FAULT 30
#define ERROR_HANDLE_EOF 38
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_NOT_LOCKED 158
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_MORE_DATA 234
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_CANCELLED 1223
#define ERROR_INVALID_WINDOW_HANDLE 1400

TESBA_VISIBLE DWORD GetLastError();
TESBA_VISIBLE void SetLastError(DWORD code);

// Text of a last-error code. Only FORMAT_MESSAGE_FROM_SYSTEM into the
// caller's buffer (FORMAT_MESSAGE_ALLOCATE_BUFFER is refused); source and
// arguments are ignored. Returns the characters stored, 0 on failure.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
TESBA_VISIBLE DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                   LPSTR buffer, DWORD size, void* arguments);

// ---- movable global and local memory -------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080  // GlobalReAlloc changes only the flags
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF

// Blocks keep a lock count; GlobalUnlock returns TRUE while the block stays
// locked and FALSE (last error 0) when the count reaches 0.
TESBA_VISIBLE HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
TESBA_VISIBLE HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags);
TESBA_VISIBLE LPVOID GlobalLock(HGLOBAL mem);
TESBA_VISIBLE BOOL GlobalUnlock(HGLOBAL mem);
TESBA_VISIBLE HGLOBAL GlobalFree(HGLOBAL mem);  // NULL on success, the handle on failure
TESBA_VISIBLE size_t GlobalSize(HGLOBAL mem);
TESBA_VISIBLE UINT GlobalFlags(HGLOBAL mem);
TESBA_VISIBLE HLOCAL LocalAlloc(UINT flags, size_t bytes);
TESBA_VISIBLE HLOCAL LocalReAlloc(HLOCAL mem, size_t bytes, UINT flags);
TESBA_VISIBLE LPVOID LocalLock(HLOCAL mem);
TESBA_VISIBLE BOOL LocalUnlock(HLOCAL mem);
TESBA_VISIBLE HLOCAL LocalFree(HLOCAL mem);
TESBA_VISIBLE size_t LocalSize(HLOCAL mem);

// ---- files ---------------------------------------------------------------
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// The read position of a synchronous ReadFile: Offset and OffsetHigh name it;
// the file pointer then stands behind the bytes read. Other fields unused.
typedef struct _OVERLAPPED {
  uintptr_t Internal;
  uintptr_t InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

TESBA_VISIBLE HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPVOID security,
                                 DWORD creation, DWORD flags, HANDLE templ);
// With an OVERLAPPED the read starts at its position (one positioned read).
TESBA_VISIBLE BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                            LPVOID overlapped);
TESBA_VISIBLE BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                             LPVOID overlapped);
// Returns the low 32 bits of the new position and stores the high 32 bits in
// *high when given. 0xFFFFFFFF with GetLastError() == 0 is a valid position.
TESBA_VISIBLE DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method);
TESBA_VISIBLE BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPos,
                                    DWORD method);
TESBA_VISIBLE BOOL SetEndOfFile(HANDLE file);
TESBA_VISIBLE DWORD GetFileSize(HANDLE file, LPDWORD high);
TESBA_VISIBLE BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
TESBA_VISIBLE BOOL FlushFileBuffers(HANDLE file);
TESBA_VISIBLE BOOL CloseHandle(HANDLE h);
TESBA_VISIBLE BOOL DeleteFileA(LPCSTR name);
TESBA_VISIBLE BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
TESBA_VISIBLE BOOL MoveFileA(LPCSTR from, LPCSTR to);
TESBA_VISIBLE DWORD GetFileAttributesA(LPCSTR name);
TESBA_VISIBLE BOOL CreateDirectoryA(LPCSTR name, LPVOID security);
TESBA_VISIBLE BOOL RemoveDirectoryA(LPCSTR name);
TESBA_VISIBLE DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
TESBA_VISIBLE BOOL SetCurrentDirectoryA(LPCSTR name);
TESBA_VISIBLE DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);
// The POSIX descriptor behind a file handle, or -1 (for our own fast paths).
TESBA_VISIBLE int FileHandleDescriptor(HANDLE file);

// Temporary files: GetTempPathA is $TMPDIR or /tmp/ (with a trailing '/');
// GetTempFileNameA creates <dir>/<prefix><hex>.TMP atomically.
TESBA_VISIBLE DWORD GetTempPathA(DWORD size, LPSTR buffer);
TESBA_VISIBLE UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR out);

// Free disk space of the file system holding path.
TESBA_VISIBLE BOOL GetDiskFreeSpaceExA(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* total,
                                       ULONGLONG* totalFree);

// The kind of drive holding path (its nearest existing folder when path does
// not exist yet): DRIVE_CDROM for ISO 9660 and UDF file systems and for any
// read-only mount.
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6
TESBA_VISIBLE UINT GetDriveTypeA(LPCSTR path);

// The system version, reported as an NT-family platform.
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;  // set by the caller to sizeof(OSVERSIONINFOA)
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
TESBA_VISIBLE BOOL GetVersionExA(OSVERSIONINFOA* info);

// ---- strings -------------------------------------------------------------
TESBA_VISIBLE LPSTR lstrcpyA(LPSTR to, LPCSTR from);
TESBA_VISIBLE LPSTR lstrcpynA(LPSTR to, LPCSTR from, int max);
TESBA_VISIBLE LPSTR lstrcatA(LPSTR to, LPCSTR from);
TESBA_VISIBLE int lstrlenA(LPCSTR s);
TESBA_VISIBLE int lstrcmpiA(LPCSTR a, LPCSTR b);
TESBA_VISIBLE int wsprintfA(LPSTR out, LPCSTR format, ...);
// Texts are UTF-8: the next and the previous character of a text, a
// character being one UTF-8 sequence (a stray byte counts as one).
// CharNextA stays at the terminating zero; CharPrevA stays at start.
TESBA_VISIBLE LPSTR CharNextA(LPCSTR at);
TESBA_VISIBLE LPSTR CharPrevA(LPCSTR start, LPCSTR at);

// ---- the Windows folder, INI files and the registry file ------------------
// The Windows folder: $TESBA_WINDIR, else ${XDG_CONFIG_HOME:-$HOME/.config}/tesba.
TESBA_VISIBLE UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// A file name without a folder is looked for in the Windows folder; names are
// matched case-insensitively there. Sections and keys are case-insensitive.
TESBA_VISIBLE DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out,
                                             DWORD size, LPCSTR file);
TESBA_VISIBLE UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file);
TESBA_VISIBLE BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value,
                                              LPCSTR file);
// win.ini in the Windows folder.
TESBA_VISIBLE DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out,
                                      DWORD size);
TESBA_VISIBLE UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT def);
TESBA_VISIBLE BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

#define HKEY_CLASSES_ROOT ((HKEY)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)0x80000002u)
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0
#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2
typedef LONG LSTATUS;
TESBA_VISIBLE LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR cls,
                                      DWORD options, DWORD sam, LPVOID security, HKEY* result,
                                      LPDWORD disposition);
TESBA_VISIBLE LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD sam,
                                    HKEY* result);
TESBA_VISIBLE LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type,
                                       BYTE* data, LPDWORD size);
TESBA_VISIBLE LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type,
                                     const BYTE* data, DWORD size);
// ERROR_FILE_NOT_FOUND when the key holds no such value.
TESBA_VISIBLE LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);
TESBA_VISIBLE LSTATUS RegCloseKey(HKEY key);

// ---- counters --------------------------------------------------------------
TESBA_VISIBLE DWORD GetTickCount();
TESBA_VISIBLE DWORD timeGetTime();
TESBA_VISIBLE BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
TESBA_VISIBLE BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq);

// ---- debug output ----------------------------------------------------------
// Written to stderr when $TESBA_DEBUG is set, and always to the installed sink.
TESBA_VISIBLE void OutputDebugStringA(LPCSTR text);
typedef void (*DebugSink)(const char* text);
TESBA_VISIBLE void SetDebugSink(DebugSink sink);

// ---- CPU test ----------------------------------------------------------------
// True when the packed-integer kernels may run: SSE2 on x86-64, unless
// $TESBA_NO_MMX=1 forces the plain ones.
TESBA_VISIBLE BOOL CpuHasMmx();

// ---- modules and programs ---------------------------------------------------
typedef void (*FARPROC)();
// A bare name ("libwendal.so") is looked for beside the running program first.
TESBA_VISIBLE HMODULE LoadLibraryA(LPCSTR name);
TESBA_VISIBLE FARPROC GetProcAddress(HMODULE module, LPCSTR name);
TESBA_VISIBLE BOOL FreeLibrary(HMODULE module);
TESBA_VISIBLE DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// Starts a program; returns a value above 31 on success.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
TESBA_VISIBLE UINT WinExec(LPCSTR commandLine, UINT show);
// Starts the executable whose name matches `name` case-insensitively in
// `folder`, with no arguments and that folder as its current directory.
// TRUE when it started.
TESBA_VISIBLE BOOL StartProgramInFolder(LPCSTR folder, LPCSTR name);

// ---- windows and messages --------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_QUERYDRAGICON 0x0037
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400
#define WM_APP 0x8000
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Creates a window handle served by `proc`; `user` is kept for the owner
// (GetWindowUserData). The framework builds its windows on this.
TESBA_VISIBLE HWND CreateWindowHandle(WNDPROC proc, void* user);
TESBA_VISIBLE BOOL DestroyWindow(HWND wnd);
TESBA_VISIBLE BOOL IsWindow(HWND wnd);
TESBA_VISIBLE void* GetWindowUserData(HWND wnd);
TESBA_VISIBLE LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
TESBA_VISIBLE BOOL PostMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
TESBA_VISIBLE void PostQuitMessage(int exitCode);
TESBA_VISIBLE BOOL PeekMessageA(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove);
// Blocks until a message arrives; FALSE for WM_QUIT.
TESBA_VISIBLE BOOL GetMessageA(MSG* msg, HWND wnd, UINT first, UINT last);
TESBA_VISIBLE BOOL TranslateMessage(const MSG* msg);
TESBA_VISIBLE LRESULT DispatchMessageA(const MSG* msg);
// The same name gives the same id (0xC000 and above) within the process.
TESBA_VISIBLE UINT RegisterWindowMessageA(LPCSTR name);

// Message boxes go to the installed handler (the framework installs one that
// asks its host); without one the text goes to stderr and the answer is
// IDOK for MB_OK and the refusing button (IDCANCEL or IDNO) otherwise.
// MB_DEFBUTTONn makes the n-th button the one Enter presses.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
TESBA_VISIBLE int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
typedef int (*MessageBoxHandler)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
TESBA_VISIBLE void SetMessageBoxHandler(MessageBoxHandler handler);

// The user-interface toolkit's hook: PeekMessage/GetMessage call it to let the
// toolkit process its own pending events (wait = block until something arrives).
typedef void (*ToolkitPump)(bool wait);
TESBA_VISIBLE void SetToolkitPump(ToolkitPump pump);

#define SendMessage SendMessageA
#define PostMessage PostMessageA
#define PeekMessage PeekMessageA
#define GetMessage GetMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA
#define OutputDebugString OutputDebugStringA
