// Data exchange and validation between controls and members.
#include <QAbstractButton>
#include <QButtonGroup>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/qt_internal.h"

// Moves values between a window's controls and its members, in the direction m_bSaveAndValidate
// gives. UpdateData runs DoDataExchange, where an override makes the DDX and DDV calls. Each DDX
// call records its control in the CDataExchange, and a failed check goes back to the control
// recorded last, so a DDV call must directly follow the DDX call for its value. Failure shows a
// message, then throws a CUserException that UpdateData turns into FALSE.
void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // Nothing is rolled back: members exchanged before the failure keep their new values.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

CWnd* CDataExchange::PrepareCtrl(int id) {
  m_last = m_pDlgWnd->GetDlgItem(id);
  m_lastIsEdit = FALSE;
  return m_last;
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
  PrepareCtrl(id);
  // Must follow PrepareCtrl, which resets the flag.
  m_lastIsEdit = TRUE;
  return m_last;
}

void CDataExchange::Fail() {
  if (m_last != nullptr) {
    m_last->SetFocus();
    // The range 0 to -1 selects the whole text, so the user's next typing replaces it.
    if (m_lastIsEdit) m_last->SendMessage(EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {

// Does not return, since Fail throws. Messages without bounds get empty inserts.
void Prompt(CDataExchange* dx, UINT id, const std::string& min = "", const std::string& max = "") {
  const char* inserts[] = {min.c_str(), max.c_str()};
  CString text = AfxFormatStrings(AfxFrameworkString(id), inserts, 2);
  AfxMessageBox(text, MB_ICONEXCLAMATION, id);
  dx->Fail();
}

// The control's text as a whole number: optional blanks around, digits,
// a sign only where allowed; false when it is not one or does not fit.
bool ParseWhole(const CString& text, bool allowSign, long long limit, long long& out) {
  std::string s = text.str();
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  s = s.substr(b, e - b + 1);
  size_t digits = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // A '+' is accepted even for unsigned numbers; only '-' is refused.
  if (digits == 1 && (!allowSign && s[0] == '-')) return false;
  if (digits == s.size()) return false;
  for (size_t i = digits; i < s.size(); ++i)
    if (!std::isdigit((unsigned char)s[i])) return false;
  // strtoll reports overflow through errno and does not clear it on success, so a stale ERANGE
  // would reject a good number.
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  // The negative side reaches one further than the positive: a limit of 2147483647 admits
  // -2147483648.
  if (errno == ERANGE || v > limit || (allowSign ? v < -limit - 1 : v < 0)) return false;
  out = v;
  return true;
}

template <typename T>
void TextNumber(CDataExchange* dx, int id, T& value, bool allowSign, long long limit,
                UINT promptId) {
  CWnd* c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    // to_string promotes a BYTE to int, so 65 appears as "65" and not as a letter.
    c->SetWindowText(std::to_string(value).c_str());
    return;
  }
  CString text;
  c->GetWindowText(text);
  long long v = 0;
  // Prompt throws on bad input, so the member is assigned only a number that fits its type.
  if (!ParseWhole(text, allowSign, limit, v)) Prompt(dx, promptId);
  value = (T)v;
}

// long long holds both int and 32-bit unsigned bounds, so one comparison serves all the DDV_MinMax
// calls. Both ends are allowed, and nothing is checked when filling the controls.
void Range(CDataExchange* dx, long long value, long long min, long long max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  Prompt(dx, AFX_IDP_PARSE_INT_RANGE, std::to_string(min), std::to_string(max));
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  CWnd* c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate)
    c->GetWindowText(value);
  else
    c->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  TextNumber(dx, id, value, true, INT_MAX, AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  TextNumber(dx, id, value, false, UINT_MAX, AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
  TextNumber(dx, id, value, false, 255, AFX_IDP_PARSE_BYTE);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  auto* b = dynamic_cast<CButton*>(dx->PrepareCtrl(id));
  if (b == nullptr) return;
  if (dx->m_bSaveAndValidate)
    value = b->GetCheck();
  else
    b->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  auto* first = qobject_cast<QAbstractButton*>(WndImpl::Widget(dx->PrepareCtrl(id)));
  if (first == nullptr) return;
  QList<QAbstractButton*> buttons =
      first->group() != nullptr ? first->group()->buttons() : QList<QAbstractButton*>{first};
  if (dx->m_bSaveAndValidate) {
    // -1 stands when no button is checked.
    value = -1;
    for (int i = 0; i < buttons.size(); ++i)
      if (buttons[i]->isChecked()) value = i;
    return;
  }
  for (int i = 0; i < buttons.size(); ++i) {
    CButton* b = dynamic_cast<CButton*>(AfxWindowOfWidget(buttons[i]));
    // SetCheck can uncheck a button in an exclusive group, so a value of -1 clears them all.
    if (b != nullptr) b->SetCheck(i == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

// No selection travels as -1 both ways: GetCurSel reports it as CB_ERR, and SetCurSel clears the
// box for it.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* c = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate)
    index = c->GetCurSel();
  else
    c->SetCurSel(index);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) { Range(dx, value, min, max); }
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
  Range(dx, value, min, max);
}
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD min, DWORD max) {
  Range(dx, value, min, max);
}
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE min, BYTE max) {
  Range(dx, value, min, max);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
  // The limit itself passes: with count 8, a length of 8 is accepted and 9 prompts.
  if (!dx->m_bSaveAndValidate || value.GetLength() <= count) return;
  Prompt(dx, AFX_IDP_PARSE_STRING_SIZE, std::to_string(count));
}
