// The editor run headless for its bench programs: a desktop without a user
// (the source dialog chooses the file given with its kind's filter, File New
// the kind asked for, any message box is a refusal), the program started
// with a settings folder of its own and closed again, and the figures' helpers.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/ui_host.h"

class CKavloApp;
class CDialog;

// The editor kinds by their names (aud1 ... ac3): the source dialog's filter
// index, or 0 for an unknown name.
int FilterOfKind(const std::string& kind);

class BenchHost : public UiHost {
 public:
  // path: what the source dialog chooses (once), with filter; fileNew: the
  // index File New chooses (-1: none).
  BenchHost(std::string path, int filter, int fileNew);
  int MessageBox(HWND, const char* text, const char*, UINT, UINT) override;
  void Beep(UINT) override {}
  BOOL FileDialog(HWND, const FileDialogRequest&, FileDialogResult& result) override;
  BOOL FolderDialog(HWND, const char*, const char*, std::string&) override { return FALSE; }
  // A modal dialog is filled by onDialog, else cancelled.
  void RunModal(CDialog* dialog) override;
  void DebugText(const char*) override {}
  ScreenFacts Screen() override { return ScreenFacts{}; }
  BOOL FreeDiskSpace(const char* path, ULONGLONG* bytes) override;
  BOOL StartProgram(const char*, const char*) override { return FALSE; }
  int ChooseDocumentType(HWND, const char*, const std::vector<std::string>&) override {
    return m_fileNew;
  }

  std::string refusal;  // the text of the first message box shown
  std::function<void(CDialog*)> onDialog;

 private:
  std::string m_path;
  int m_filter;
  int m_fileNew;
  bool m_chosen = false;
};

// Starts the editor headless with host, runs run (its status is the
// result), then closes every document and the program. 1 when the program
// did not start.
int RunHeadless(UiHost& host,
                const std::function<int(CKavloApp& app, const std::string& folder)>& run);

// Prints the refusal, else what, and gives status 1.
int Fail(const BenchHost& host, const char* what);

long ResidentKb();
double Median(std::vector<double> v);
double Percentile95(std::vector<double> v);

template <typename F>
double Milliseconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}
