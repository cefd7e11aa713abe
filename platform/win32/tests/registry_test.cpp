#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/tests/temp_folder.h"
#include "platform/win32/win32.h"

TEST(Registry, ValuesRoundTripThroughTheFile) {
  TempFolder folder;
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TESBA VIROZIDUDE\\Quillan\\Options", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));

  const char path[] = "/home/user/line\nbreak = 50% ; [x] ";
  ASSERT_EQ(
      RegSetValueExA(key, "FileOutV", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
      ERROR_SUCCESS);
  const DWORD time = 0xFFFFFFFEu;
  ASSERT_EQ(RegSetValueExA(key, "Time", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&time), 4),
            ERROR_SUCCESS);
  const BYTE blob[] = {0, 1, 0xFF, '\n'};
  ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Opened again with other spelling: the same key and values.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\tesba virozidude\\QUILLAN\\options", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(key, "fileoutv", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof path);
  char text[64];
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "FileOutV", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof path);
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(key, "FileOutV", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, path);

  DWORD value = 0;
  size = sizeof value;
  ASSERT_EQ(RegQueryValueExA(key, "TIME", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, time);

  BYTE back[8] = {};
  size = sizeof back;
  ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(size, sizeof blob);
  EXPECT_EQ(std::memcmp(back, blob, sizeof blob), 0);

  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // stale
  EXPECT_EQ(RegSetValueExA(key, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&time), 4),
            ERROR_INVALID_HANDLE);

  // A parent of a stored key exists; a sibling does not.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TESBA VIROZIDUDE", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TESBA VIROZIDUDE\\Quillan\\Options", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);

  // The file keeps one line per value.
  const std::string file = ReadText(folder / "registry.ini");
  EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\TESBA VIROZIDUDE\\Quillan\\Options]"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("Time=dword:FFFFFFFE"), std::string::npos) << file;
}

TEST(Registry, SubKeysOfAnOpenKey) {
  TempFolder folder;
  HKEY company = 0, app = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Co", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &company, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyExA(company, "App\\Settings\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &app, nullptr),
            ERROR_SUCCESS);
  const char value[] = "v";
  ASSERT_EQ(RegSetValueExA(app, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 2),
            ERROR_SUCCESS);
  HKEY again = 0;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Co\\App\\Settings", 0, KEY_READ, &again),
            ERROR_SUCCESS);
  char out[8];
  DWORD size = sizeof out;
  EXPECT_EQ(RegQueryValueExA(again, "", nullptr, nullptr, reinterpret_cast<BYTE*>(out), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(out, "v");
  RegCloseKey(again);
  RegCloseKey(app);
  RegCloseKey(company);
}

TEST(Registry, DeletedValuesAreGone) {
  TempFolder folder;
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Co\\App", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  for (const char* name : {"File1", "File2"})
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "FILE1"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "File1"), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "File1", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, "File2", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteValueA(key, "File2"), ERROR_INVALID_HANDLE);
}
