// Drive kinds and the system version.
#include <sys/utsname.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/win32_internal.h"

using namespace tesba_win32;

UINT GetDriveTypeA(LPCSTR path) {
  const std::string at = NearestExistingPath(path);
  struct statfs fs;
  if (statfs(at.c_str(), &fs) != 0) return DRIVE_NO_ROOT_DIR;
  // Nothing can be written to a read-only mount, as on a CD-ROM.
  struct statvfs vfs;
  if (statvfs(at.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return DRIVE_CDROM;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
      return DRIVE_CDROM;
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
      return DRIVE_REMOTE;
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
      return DRIVE_RAMDISK;
    default:
      return DRIVE_FIXED;
  }
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  unsigned major = 0, minor = 0, build = 0;
  struct utsname name;
  if (uname(&name) == 0) std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
  info->dwMajorVersion = major;
  info->dwMinorVersion = minor;
  info->dwBuildNumber = build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}
