// Data exchange between a window's controls and its members (DoDataExchange
// calls these in order). Towards the controls every value is shown; from the
// controls each text is parsed and each DDV_ range checked right after the
// DDX_ of its control. A refused value shows the framework's prompt (by its
// string id: AFX_IDP_PARSE_INT, AFX_IDP_PARSE_UINT, AFX_IDP_PARSE_BYTE,
// AFX_IDP_PARSE_INT_RANGE), selects the control's text, gives it the focus
// and stops the exchange: UpdateData returns FALSE and the members after it
// keep their values.
#pragma once

#include "platform/framework/window.h"

class TESBA_VISIBLE CDataExchange {
 public:
  CDataExchange(CWnd* wnd, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(wnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control of id, remembered as the one a failure points at.
  CWnd* PrepareCtrl(int id);
  CWnd* PrepareEditCtrl(int id);
  // Points at the last prepared control and stops the exchange (throws a
  // CUserException, which UpdateData catches).
  [[noreturn]] void Fail();

 private:
  CWnd* m_last = nullptr;
  BOOL m_lastIsEdit = FALSE;
};

TESBA_VISIBLE void DDX_Text(CDataExchange* dx, int id, CString& value);
TESBA_VISIBLE void DDX_Text(CDataExchange* dx, int id, int& value);
TESBA_VISIBLE void DDX_Text(CDataExchange* dx, int id, UINT& value);
TESBA_VISIBLE void DDX_Text(CDataExchange* dx, int id, BYTE& value);
TESBA_VISIBLE void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the group starting at control id (-1: none).
TESBA_VISIBLE void DDX_Radio(CDataExchange* dx, int id, int& value);
TESBA_VISIBLE void DDX_CBIndex(CDataExchange* dx, int id, int& index);

TESBA_VISIBLE void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
TESBA_VISIBLE void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
TESBA_VISIBLE void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD min, DWORD max);
TESBA_VISIBLE void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE min, BYTE max);
TESBA_VISIBLE void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);
