// The dialog that sets the folders of the elementary streams that
// multiplexed movie creations write (empty: beside the output).
#pragma once

#include "platform/framework/window.h"

class CDirectoriesDlg : public CDialog {
 public:
  explicit CDirectoriesDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnBrowseAudio();
  void OnBrowseVideo();
  void OnAudioLeft();
  void OnVideoLeft();
  void OnDefault();

  CString m_audioFolder;
  CString m_videoFolder;

  DECLARE_MESSAGE_MAP()

 private:
  void Browse(CString& field);
  void ShowFields();
  void ReadFields();
  // Checks and writes one field; false (the edit focused) when it is no writable folder.
  bool Store(UINT edit, const CString& field, const char* key);
};

// A folder value ends with its separator (an empty one stays empty).
CString WithTrailingSeparator(const CString& folder);
