// The toolkit host's own modal loop: the toolkit's events and the message
// queue are served by one loop, also from a pump nested in a long handler.
#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

namespace {

const DlgControl kControls[] = {
    {1, CtlKind::DefPushButton, "&Start", 10, 10, 50, 14},
    {2, CtlKind::PushButton, "&Exit", 70, 10, 50, 14},
};
const DlgTemplate kDialogs[] = {{300, "Loop", 130, 34, kControls, AfxCount(kControls)}};
const ResourceTable kResources = {nullptr, 0, kDialogs, 1, nullptr, 0, nullptr, 0};

// Clicks through a Qt timer rather than a framework message, so the click only arrives if the
// running loop also serves Qt's events. The button is the timer's context object: if it is
// destroyed first, the click is dropped.
void ClickLater(CWnd* dlg, UINT id, int ms) {
  QAbstractButton* b = qobject_cast<QAbstractButton*>(WndImpl::Widget(dlg->GetDlgItem((int)id)));
  ASSERT_NE(b, nullptr);
  QTimer::singleShot(ms, b, [b] { b->click(); });
}

class CLoopDlg : public CDialog {
 public:
  CLoopDlg() : CDialog(300) {}
  bool running = false;
  bool cancelSeen = false;
  int passes = 0;

  BOOL OnInitDialog() override {
    ClickLater(this, IDOK, 20);
    return TRUE;
  }
  // Does not call the base handler, so the dialog stays open while this handler pumps.
  void OnOK() override {
    running = true;
    ClickLater(this, IDCANCEL, 30);
    DWORD start = GetTickCount();
    // The 5000 ms limit lets the test fail instead of hang when no click arrives; the unsigned
    // difference survives a wrap of the tick count.
    while (!cancelSeen && GetTickCount() - start < 5000) {
      ++passes;
      AfxPumpMessages();
    }
    running = false;
    // By the time this click is served, running is false, so OnCancel ends the dialog.
    ClickLater(this, IDCANCEL, 10);
  }
  void OnCancel() override {
    if (running)
      cancelSeen = true;
    else
      EndDialog(IDCANCEL);
  }
};

TEST(ModalLoop, ToolkitInputReachesANestedPumpAndEndsTheLoop) {
  AfxSetResourceTable(&kResources);
  AfxInitToolkit();
  AfxSetUiHost(nullptr);  // the toolkit host
  CLoopDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.cancelSeen);
  EXPECT_GT(dlg.passes, 1);
}

}  // namespace
