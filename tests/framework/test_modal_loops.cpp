// A window that must go while a modal loop runs on it or on a child: the loop ends first and the window
// is deleted once the loop has returned. Driven through the Qt UI service's real loops, offscreen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/ModalLoops.h"
#include "vistrel/framework/UiService.h"

namespace {

CDlgTemplate SmallTemplate()
{
  CDlgTemplate t;
  QString error;
  EXPECT_TRUE(ParseDialogTemplate("DIALOG 301 \"Point\" 100 40 caption sysmenu\n"
                                  "DEFPUSHBUTTON IDOK \"OK\" 5 20 40 14\n",
                                  t, error))
      << error.toStdString();
  return t;
}

void DeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ModalLoops : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    top = new QWidget;
    child = new QWidget(top);
  }
  void TearDown() override { delete top.data(); }
  // While the loop runs: what DestroyWindow of w leaves (w alive, loops still counted).
  void DestroyUnderTheLoop(QWidget* w)
  {
    QTimer::singleShot(0, [this, w] {
      loopsSeen = CModalLoop::Running();
      DestroyWindow(w);
      aliveInside = !top.isNull();
    });
  }

  CQtUiService qt;
  QPointer<QWidget> top;
  QPointer<QWidget> child;
  int loopsSeen = 0;
  bool aliveInside = false;
};

TEST_F(ModalLoops, MessageBoxOnAChildEndsAndTheWindowGoesAfterIt)
{
  DestroyUnderTheLoop(top);
  EXPECT_EQ(qt.MessageBox(child, "Unable to locate", "QVS Vistrel", MB_YESNO | MB_DEFBUTTON1), IDNO);
  EXPECT_EQ(loopsSeen, 1);
  EXPECT_TRUE(aliveInside);
  EXPECT_FALSE(top.isNull());   // the caller's code may still run on it
  EXPECT_TRUE(top->isHidden());
  EXPECT_EQ(CModalLoop::Running(), 0);
  DeferredDeletes();
  EXPECT_TRUE(top.isNull());
  EXPECT_TRUE(child.isNull());
}

TEST_F(ModalLoops, ModalDialogUnderTheWindowEndsWithCancel)
{
  {
    CDialog dlg(SmallTemplate(), child);
    DestroyUnderTheLoop(child);
    EXPECT_EQ(qt.RunModal(dlg), IDCANCEL);
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(child.isNull());
  }
  DeferredDeletes();
  EXPECT_TRUE(child.isNull());
  EXPECT_FALSE(top.isNull());   // only the window asked for
}

TEST_F(ModalLoops, WithoutALoopOnItTheWindowGoesAtOnce)
{
  // A loop on another window holds nothing here.
  QPointer<QWidget> other = new QWidget;
  QTimer::singleShot(0, [&] {
    DestroyWindow(child);
    aliveInside = !child.isNull();
    DestroyWindow(other);   // ends the box
  });
  EXPECT_EQ(qt.MessageBox(other, "Info", "QVS Vistrel", MB_OK), IDOK);
  EXPECT_FALSE(aliveInside);
  DeferredDeletes();
  EXPECT_TRUE(other.isNull());
  DestroyWindow(top);
  EXPECT_TRUE(top.isNull());
  DestroyWindow(nullptr);
}

// The double: a box that a deletion ends answers as closed; nested loops hold the window until the last
// has returned.
TEST_F(ModalLoops, FakeServiceRunsTheActionUnderItsBox)
{
  CFakeUiService ui;
  ui.AnswerMessageBox(IDYES);
  ui.WhileMessageBox([&] {
    ui.WhileMessageBox([&] { DestroyWindow(top); });
    EXPECT_EQ(ui.MessageBox(top, "inner", "", MB_OKCANCEL), IDCANCEL);
    EXPECT_FALSE(top.isNull());
  });
  EXPECT_EQ(ui.MessageBox(child, "Closing dialog", "", MB_YESNO | MB_ICONWARNING), IDNO);
  ASSERT_EQ(ui.MessageBoxes().size(), 2u);
  EXPECT_EQ(ui.MessageBoxes()[0].result, IDNO);
  EXPECT_FALSE(top.isNull());
  DeferredDeletes();
  EXPECT_TRUE(top.isNull());
}

}  // namespace
