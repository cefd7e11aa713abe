// Every text of every dialog template of every program fits its control at
// 96, 120 and 144 dots per inch: labels (wrapped at words), push buttons,
// check boxes, radio buttons and group box titles, each measured in the font
// the control is drawn with, inside the area the style leaves for its text.
// The programs' resource tables are found by the build (dialog_fit_tables).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>
#include <utility>
#include <vector>

#include "platform/framework/qt_internal.h"
#include "platform/framework/resources.h"
#include "platform/framework/ui_test_driver.h"

extern const std::pair<const char*, const ResourceTable*> kProgramResourceTables[];
extern const int kProgramResourceTableCount;

namespace {

// A dialog built from its template only, with its controls in template order.
class TemplateDialog : public CDialog {
 public:
  using CDialog::CDialog;
  const std::vector<CWnd*>& Controls() const { return m_ownedControls; }
};

// The text as drawn: "&&" shows as "&", a lone "&" marks the mnemonic.
QString Shown(const char* text) {
  QString out;
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '&' && *++p == 0) break;
    out += QChar(uchar(*p));
  }
  return out;
}

int LongestWord(const QFontMetrics& m, const QString& text) {
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    widest = std::max(widest, m.horizontalAdvance(word));
  return widest;
}

// What does not fit, or an empty string.
std::string Misfit(QWidget* w, const QString& text) {
  const QFontMetrics m(w->font());
  QRect room;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    room = label->contentsRect();
    const int needed = label->heightForWidth(room.width());
    if (LongestWord(m, text) > room.width())
      return "a word wider than the label (" + std::to_string(LongestWord(m, text)) + " > " +
             std::to_string(room.width()) + " px)";
    if (needed > room.height())
      return "wrapped text taller than the label (" + std::to_string(needed) + " > " +
             std::to_string(room.height()) + " px)";
    return "";
  }
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = text;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    room = box->rect();
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (label.right() >= room.right())
      return "title wider than the group box (" + std::to_string(label.right() + 1) + " > " +
             std::to_string(room.right()) + " px)";
    return "";
  }
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (button == nullptr) return "";
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<QCheckBox*>(w)) contents = QStyle::SE_CheckBoxContents;
  if (qobject_cast<QRadioButton*>(w)) contents = QStyle::SE_RadioButtonContents;
  room = button->style()->subElementRect(contents, &option, button);
  const int width = m.horizontalAdvance(text), height = m.height();
  if (width > room.width() || height > room.height())
    return "text " + std::to_string(width) + "x" + std::to_string(height) + " px in " +
           std::to_string(room.width()) + "x" + std::to_string(room.height());
  return "";
}

bool Measured(CtlKind kind) {
  switch (kind) {
    case CtlKind::PushButton:
    case CtlKind::DefPushButton:
    case CtlKind::RadioButton:
    case CtlKind::CheckBox:
    case CtlKind::GroupBox:
    case CtlKind::LText:
    case CtlKind::CText:
    case CtlKind::RText:
      return true;
    default:
      return false;
  }
}

TEST(DialogTemplates, EveryTextFitsItsControlAt96120And144Dpi) {
  ASSERT_GT(kProgramResourceTableCount, 0);
  int measured = 0;
  for (int k = 0; k < kProgramResourceTableCount; ++k) {
    const auto& [program, table] = kProgramResourceTables[k];
    AfxSetResourceTable(table);
    for (int d = 0; d < table->dialogCount; ++d) {
      const DlgTemplate& t = table->dialogs[d];
      for (int dpi : {96, 120, 144}) {
        ScriptedHost host;
        host.screen.dpiX = host.screen.dpiY = dpi;
        TemplateDialog dialog(t.id);
        ASSERT_TRUE(dialog.CreateFromTemplate()) << program << " dialog " << t.id;
        ASSERT_EQ(int(dialog.Controls().size()), t.count);
        for (int i = 0; i < t.count; ++i) {
          const DlgControl& c = t.controls[i];
          if (!Measured(c.kind) || c.text == nullptr || *c.text == 0) continue;
          ++measured;
          const std::string misfit = Misfit(WndImpl::Widget(dialog.Controls()[i]), Shown(c.text));
          EXPECT_EQ(misfit, "") << program << " dialog " << t.id << " control " << c.id << " \""
                                << c.text << "\" at " << dpi << " dpi";
        }
        dialog.DestroyWindow();
      }
    }
  }
  AfxSetResourceTable(nullptr);
  EXPECT_GT(measured, 0);
}

}  // namespace
