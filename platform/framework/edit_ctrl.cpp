// Edit controls: one line (QLineEdit) or several (QPlainTextEdit), their EM_
// messages in the system's character positions, and their notifications.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

#include "platform/framework/edit_ctrl.h"
#include "platform/framework/qt_internal.h"

// Answers the EM_ messages of edit controls on top of Qt's text widgets. AfxMakeEditWidget builds
// the widget and hangs an EditNotifier on it, which reports focus and text changes to the owner as
// WM_COMMAND. CEdit's calls go out as messages, and AfxEditProc serves them: it takes a fresh
// EditLines copy of the text where positions matter and converts between the two ways of counting
// a line break. The typing limit is kept as a property on the widget, written by EM_LIMITTEXT and
// read again at each key press in a multi-line edit.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

const char kLimitProperty[] = "tesbaEditLimit";
constexpr int kBreak = 2;  // a line break counts "\r\n"

// The text of an edit as the system's positions see it: lines, each but
// the last followed by a two-character break.
struct EditLines {
  // Holds at least one entry for either kind of edit, since splitting an empty text gives one
  // empty line; Length and ToToolkit rely on that. It is a copy, so it must be built anew after
  // the text changes.
  QStringList lines;
  explicit EditLines(const QWidget* w) {
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
      lines = p->toPlainText().split('\n');
    else if (auto* l = qobject_cast<const QLineEdit*>(w))
      lines = QStringList{l->text()};
  }
  int Count() const { return (int)lines.size(); }
  int Start(int line) const {
    int pos = 0;
    for (int i = 0; i < line && i < Count(); ++i) pos += (int)lines[i].size() + kBreak;
    return pos;
  }
  int Length() const { return Start(Count() - 1) + (int)lines.back().size(); }
  int LineOf(int pos) const {
    int start = 0;
    for (int i = 0; i < Count(); ++i) {
      int next = start + (int)lines[i].size() + kBreak;
      if (pos < next) return i;
      start = next;
    }
    return Count() - 1;
  }
  // Toolkit position of a system position (inside a break: the line's end).
  int ToToolkit(int pos) const {
    int line = LineOf(pos);
    int column = std::min(pos - Start(line), (int)lines[line].size());
    int q = 0;
    for (int i = 0; i < line; ++i) q += (int)lines[i].size() + 1;
    return q + column;
  }
  int FromToolkit(int q) const {
    int pos = 0;
    for (int i = 0; i < Count(); ++i) {
      if (q <= (int)lines[i].size()) return pos + q;
      q -= (int)lines[i].size() + 1;
      pos += (int)lines[i].size() + kBreak;
    }
    return Length();
  }
};

// Selection in system positions.
std::pair<int, int> Selection(const QWidget* w) {
  EditLines text(w);
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
    QTextCursor c = p->textCursor();
    return {text.FromToolkit(c.selectionStart()), text.FromToolkit(c.selectionEnd())};
  }
  auto* l = qobject_cast<const QLineEdit*>(w);
  // A single line has no breaks, so its positions need no conversion. Without a selection both
  // ends are the caret.
  if (l->hasSelectedText())
    return {l->selectionStart(), l->selectionStart() + (int)l->selectedText().size()};
  return {l->cursorPosition(), l->cursorPosition()};
}

void Select(QWidget* w, int start, int end) {
  EditLines text(w);
  int length = text.Length();
  if (start < 0) {  // no selection: the caret stays at the selection's start
    start = end = Selection(w).first;
  } else if (end < 0 || end > length) {
    end = length;
  }
  start = std::min(start, length);
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    QTextCursor c = p->textCursor();
    c.setPosition(text.ToToolkit(start));
    // The first setPosition drops the anchor at start; KeepAnchor then moves only the caret, which
    // leaves the range between them selected.
    c.setPosition(text.ToToolkit(end), QTextCursor::KeepAnchor);
    p->setTextCursor(c);
  } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
    l->setSelection(start, end - start);
  }
}

// 0 stands for no limit, also when EM_LIMITTEXT was never sent.
int Limit(const QWidget* w) {
  QVariant v = w->property(kLimitProperty);
  return v.isValid() ? v.toInt() : 0;
}

LRESULT CopyLine(const EditLines& text, int line, char* buffer) {
  if (buffer == nullptr || line < 0 || line >= text.Count()) return 0;
  WORD room;
  // Must be read before the copy below, which overwrites it. The room counts bytes, so it is
  // compared with the UTF-8 size and not with the characters.
  std::memcpy(&room, buffer, sizeof room);  // the buffer's size comes in its first word
  QByteArray bytes = text.lines[line].toUtf8();
  size_t n = std::min<size_t>((size_t)bytes.size(), room);
  std::memcpy(buffer, bytes.constData(), n);
  return (LRESULT)n;
}

LRESULT LineMessage(QWidget* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditLines text(w);
  // "The caret's line" means the line where the selection starts, whichever end the caret is on.
  int caretLine = text.LineOf(Selection(w).first);
  switch (msg) {
    case EM_GETLINECOUNT:
      return text.Count();
    case EM_LINEINDEX: {
      // The callers' -1 arrives as a WPARAM with all bits set; the cast to int brings it back.
      int line = (int)wParam == -1 ? caretLine : (int)wParam;
      return line < text.Count() ? text.Start(line) : -1;
    }
    case EM_LINELENGTH: {
      int line = (int)wParam == -1 ? caretLine : text.LineOf((int)wParam);
      return text.lines[line].size();
    }
    case EM_LINEFROMCHAR:
      return (int)wParam == -1 ? caretLine : text.LineOf((int)wParam);
    default:  // EM_GETLINE
      return CopyLine(text, (int)wParam, reinterpret_cast<char*>(lParam));
  }
}

// Both inserts replace the selected text, or insert at the caret if nothing is selected. Breaks
// are reduced to the single '\n' that Qt uses, on a copy because replace works in place.
void ReplaceSelection(QWidget* w, const QString& s) {
  if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->insertPlainText(QString(s).replace("\r\n", "\n"));
  else if (auto* l = qobject_cast<QLineEdit*>(w))
    l->insert(s);
}

// Tells the owner of focus changes and refuses typing beyond the limit.
class EditNotifier : public QObject {
 public:
  EditNotifier(QObject* parent, HWND owner, HWND self, UINT id)
      : QObject(parent), m_owner(owner), m_self(self), m_id(id) {}
  void Notify(WORD code) const { AfxSendTo(m_owner, WM_COMMAND, MAKEWPARAM(m_id, code), m_self); }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) Notify(EN_SETFOCUS);
    // A popup such as the context menu takes the focus only for a while, so the owner is not told
    // that the edit lost it.
    if (e->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      Notify(EN_KILLFOCUS);
    // Returning true swallows the key before the widget sees it; the focus events above are passed
    // on.
    if (e->type() == QEvent::KeyPress) return OverLimit(obj, static_cast<QKeyEvent*>(e));
    return false;
  }

 private:
  bool OverLimit(QObject* obj, QKeyEvent* key) const {
    auto* w = qobject_cast<QPlainTextEdit*>(obj);
    // A QLineEdit fails this cast and passes, because EM_LIMITTEXT gives it a maximum length that
    // it enforces itself.
    if (w == nullptr || Limit(w) <= 0) return false;
    bool newline = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    bool printable = !key->text().isEmpty() && key->text()[0] >= QChar(' ');
    int typed = newline ? kBreak : printable ? (int)key->text().size() : 0;
    auto [start, end] = Selection(w);
    // Selected text will be replaced, so it does not count. With a limit of 10 and 9 characters,
    // Enter would make 9 + 2 = 11 and is refused; with 2 of them selected it makes 9 and passes.
    // Keys that type nothing, such as the arrows, always pass.
    if (typed == 0 || EditLines(w).Length() - (end - start) + typed <= Limit(w)) return false;
    Notify(EN_MAXTEXT);
    return true;
  }
  HWND m_owner, m_self;
  UINT m_id;
};

}  // namespace

// Joined with the two-character break, so that an index into this text equals a position in the
// messages.
QString AfxEditText(const QWidget* edit) { return EditLines(edit).lines.join("\r\n"); }

void AfxSetEditText(QWidget* edit, const QString& text) {
  if (auto* p = qobject_cast<QPlainTextEdit*>(edit))
    p->setPlainText(QString(text).replace("\r\n", "\n"));
  else if (auto* l = qobject_cast<QLineEdit*>(edit))
    l->setText(text);
}

QWidget* AfxMakeEditWidget(QWidget* parent, HWND owner, HWND self, const DlgControl& c) {
  const QString text = QString::fromUtf8(c.text ? c.text : "");
  QWidget* w = nullptr;
  if (c.kind == CtlKind::MultiEdit) {
    auto* p = new QPlainTextEdit(parent);
    // Without wrapping, the lines on screen are the same as those EditLines counts, which knows
    // only real breaks.
    p->setLineWrapMode(QPlainTextEdit::NoWrap);
    p->setPlainText(QString(text).replace("\r\n", "\n"));
    p->setReadOnly(c.flags & kCtlReadOnly);
    w = p;
  } else {
    auto* l = new QLineEdit(text, parent);
    l->setReadOnly(c.flags & kCtlReadOnly);
    if (c.flags & kCtlNumber)
      l->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), l));
    w = l;
  }
  // Owned by the widget, so the pointer captured below lives as long as the widget that emits the
  // signal. The connections come after the initial text is set, so creating the edit sends no
  // EN_CHANGE.
  auto* notifier = new EditNotifier(w, owner, self, c.id);
  w->installEventFilter(notifier);
  auto changed = [notifier] { notifier->Notify(EN_CHANGE); };
  if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    QObject::connect(p, &QPlainTextEdit::textChanged, changed);
  if (auto* l = qobject_cast<QLineEdit*>(w)) QObject::connect(l, &QLineEdit::textChanged, changed);
  return w;
}

// FALSE means not handled: another kind of widget or another message. The type check must come
// first, as Selection and EditLines need one of the two edits.
BOOL AfxEditProc(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  QWidget* w = WndImpl::Widget(wnd);
  if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) return FALSE;
  switch (msg) {
    case EM_GETSEL: {
      auto [start, end] = Selection(w);
      // The pointers are optional and receive full positions, while the packed result has 16 bits
      // for each: a position of 70000 is returned there as 65535.
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = (DWORD)start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = (DWORD)end;
      *result = (LRESULT)MAKELPARAM(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
      return TRUE;
    }
    case EM_SETSEL:
      Select(w, (int)wParam, (int)lParam);
      return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
      *result = LineMessage(w, msg, wParam, lParam);
      return TRUE;
    case EM_REPLACESEL:
      ReplaceSelection(w, QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
      return TRUE;
    case EM_LIMITTEXT:
      w->setProperty(kLimitProperty, (int)wParam);
      // 32767 is Qt's own default maximum, so a limit of 0 brings a line edit back to it.
      if (auto* l = qobject_cast<QLineEdit*>(w)) l->setMaxLength(wParam > 0 ? (int)wParam : 32767);
      return TRUE;
    case EM_SETREADONLY:
      if (auto* l = qobject_cast<QLineEdit*>(w)) l->setReadOnly(wParam != 0);
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(wParam != 0);
      *result = TRUE;
      return TRUE;
    case EM_SCROLLCARET:
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->ensureCursorVisible();
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- the class's calls, through the messages -------------------------------------

namespace {
LRESULT Send(const CEdit* e, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return const_cast<CEdit*>(e)->SendMessage(msg, wParam, lParam);
}
}  // namespace

int CEdit::GetLineCount() const { return (int)Send(this, EM_GETLINECOUNT); }
int CEdit::LineIndex(int line) const { return (int)Send(this, EM_LINEINDEX, (WPARAM)line); }
int CEdit::LineLength(int charIndex) const {
  return (int)Send(this, EM_LINELENGTH, (WPARAM)charIndex);
}
int CEdit::LineFromChar(int charIndex) const {
  return (int)Send(this, EM_LINEFROMCHAR, (WPARAM)charIndex);
}
int CEdit::GetLine(int line, char* buffer, int maxLength) const {
  if (buffer == nullptr || maxLength < (int)sizeof(WORD)) return 0;
  // EM_GETLINE takes the buffer's size from its first word, hence the two-byte minimum above. If
  // the line does not exist, CopyLine writes nothing and the buffer still holds this size.
  WORD room = (WORD)std::min(maxLength, 0xFFFF);
  std::memcpy(buffer, &room, sizeof room);
  return (int)Send(this, EM_GETLINE, (WPARAM)line, (LPARAM)buffer);
}
DWORD CEdit::GetSel() const { return (DWORD)Send(this, EM_GETSEL); }
// Uses the pointers and not the packed result, so positions above 65535 arrive whole.
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  Send(this, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
  start = (int)s;
  end = (int)e;
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::ReplaceSel(const char* text, BOOL canUndo) {
  // A null text is sent as an empty one, which deletes the selection.
  SendMessage(EM_REPLACESEL, (WPARAM)canUndo, (LPARAM)(text ? text : ""));
}
void CEdit::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, (WPARAM)maxChars); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
