// Every kind of box a person types into, side by side: a one-line box holds one line whichever way a
// text comes in, and the boxes answer Select All, Undo of a typed run and a click the same way.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <memory>

#include "vistrel/common/CHexEdit.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/DigitsValidator.h"
#include "vistrel/framework/EditLimit.h"
#include "vistrel/framework/IPAddressCtrl.h"
#include "vistrel/framework/UiService.h"

namespace {

// One kind of box, made afresh and empty for each case.
struct BoxKind {
  const char* name;
  std::function<QWidget*()> make;
  const char* value;  // a value the box takes as typed or pasted
  bool multiLine = false;
  bool pasteKeys = true;  // the hex box drops the paste keys' characters
};

// The edit a person types into: the box itself, or the edit field of a combo box.
QWidget* Typed(QWidget* box)
{
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
  return box;
}

QString Text(QWidget* box)
{
  if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) return lines->toPlainText();
  return static_cast<QLineEdit*>(Typed(box))->text();
}

QString Selected(QWidget* box)
{
  if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) return lines->textCursor().selectedText();
  return static_cast<QLineEdit*>(Typed(box))->selectedText();
}

const BoxKind kBoxes[] = {
    {"text", [] { return new CTextEdit; }, "cd"},
    {"digits", [] { return new CDigitsEdit; }, "34"},
    {"address", [] { return new CIPAddressCtrl; }, "10.20.0.9"},
    {"hex", [] { return new CHexEdit; }, "bc", false, false},
    {"combo", [] { return new CComboBox(nullptr, true); }, "cd"},
    {"multi-line", [] { return new CTextBox; }, "cd", true},
};

enum class Route { CtrlV, ShiftInsert, Menu, Drop, InputMethod };

class Boxes : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
  }
  void TearDown() override { SetUiService(nullptr); }

  std::unique_ptr<QWidget> Make(const BoxKind& kind)
  {
    std::unique_ptr<QWidget> box(kind.make());
    box->resize(160, 24);
    box->show();
    box->setFocus();
    ui.beeps = 0;
    return box;
  }

  void Put(QWidget* box, Route how, const QString& text)
  {
    QWidget* edit = Typed(box);
    switch (how) {
      case Route::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
      case Route::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case Route::Menu: {
        QGuiApplication::clipboard()->setText(text);
        ui.AnswerPopupMenu(3);  // Paste
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(edit, &menu);
        break;
      }
      case Route::Drop: {
        QMimeData data;
        data.setText(text);
        QWidget* target = edit;
        if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) target = lines->viewport();
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        break;
      }
      case Route::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        break;
      }
    }
  }

  CFakeUiService ui;
};

// A text with a line break, a tab or another control character in it, pasted, dropped or committed by
// an input method: a one-line box refuses it with one sound and shows what it showed; a multi-line box
// takes line breaks and tabs. A copied line is taken without its line end.
TEST_F(Boxes, AOneLineBoxHoldsOneLineHoweverATextComesIn)
{
  const struct {
    const char* name;
    const char* around;  // %1: the box's value
    bool oneLineTakes;   // the value alone
    bool multiLineTakes;  // the text as it stands
    bool byInputMethod = true;
  } rows[] = {
      {"the value alone", "%1", true, true},
      {"a line feed inside", "%1\n%1", false, true},
      {"a carriage return and line feed inside", "%1\r\n%1", false, true},
      {"a tab inside", "%1\t%1", false, true},
      {"a control character inside", "%1\x01%1", false, false},
      {"an escape at the end", "%1\x1b", false, false},
      {"a line separator inside", "%1\u2028%1", false, false},
      {"a copied line", "%1\r\n", true, true, false},
  };
  const Route routes[] = {Route::CtrlV, Route::ShiftInsert, Route::Menu, Route::Drop, Route::InputMethod};
  for (const BoxKind& kind : kBoxes) {
    for (Route how : routes) {
      // The multi-line box's menu is its own; the combo's field has none; the hex box drops the keys.
      if (how == Route::Menu && (kind.multiLine || QString::fromLatin1(kind.name) == "combo")) continue;
      if ((how == Route::CtrlV || how == Route::ShiftInsert) && !kind.pasteKeys) continue;
      for (const auto& r : rows) {
        if (how == Route::InputMethod && !r.byInputMethod) continue;
        SCOPED_TRACE(QStringLiteral("%1 box, %2, route %3").arg(kind.name, r.name).arg(int(how)).toStdString());
        auto box = Make(kind);
        const QString before = Text(box.get());
        const QString value = QString::fromLatin1(kind.value);
        const QString text = QString::fromUtf8(r.around).arg(value);
        Put(box.get(), how, text);
        const bool takes = kind.multiLine ? r.multiLineTakes : r.oneLineTakes;
        QString shown = before;
        if (takes) shown = kind.multiLine ? QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : value;
        EXPECT_EQ(Text(box.get()), shown);
        EXPECT_EQ(ui.beeps, takes ? 0 : 1);
      }
    }
  }
}

// Each box, empty, clicked at its right end and typed into: it shows what was typed without a sound
// (an address box types from its first field); Ctrl+A selects all of it; one Undo takes the typed run
// back.
TEST_F(Boxes, EveryBoxTakesAClickSelectAllAndUndoAlike)
{
  for (const BoxKind& kind : kBoxes) {
    SCOPED_TRACE(kind.name);
    auto box = Make(kind);
    const QString empty = Text(box.get());
    QWidget* edit = Typed(box.get());
    QWidget* clicked = edit;
    if (auto* lines = qobject_cast<QPlainTextEdit*>(box.get())) clicked = lines->viewport();
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(clicked->width() - 3, clicked->height() / 2));
    const QString value = QString::fromLatin1(kind.value);
    QTest::keyClicks(box.get(), value);
    EXPECT_EQ(Text(box.get()), value);
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_TRUE(ui.MessageBoxes().empty());

    QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(box.get()), value);

    QTest::keySequence(box.get(), QKeySequence::Undo);
    EXPECT_EQ(Text(box.get()), empty);
    QTest::keySequence(box.get(), QKeySequence::Redo);
    EXPECT_EQ(Text(box.get()), value);
  }
}

// An empty address box takes a number into its first field however the caret came to its end: by a
// click, a drop there, or the End key before a paste.
TEST_F(Boxes, AnEmptyAddressBoxStartsAtItsFirstField)
{
  const struct {
    const char* name;
    std::function<void(CIPAddressCtrl&, QPoint end)> put;
  } rows[] = {
      {"clicked at its end, then typed",
       [](CIPAddressCtrl& b, QPoint end) {
         QTest::mouseClick(&b, Qt::LeftButton, {}, end);
         QTest::keyClicks(&b, "20");
       }},
      {"a number dropped at its end",
       [](CIPAddressCtrl& b, QPoint end) {
         QMimeData data;
         data.setText(QStringLiteral("20"));
         QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(&b, &enter);
         QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(&b, &drop);
       }},
      {"a number pasted after End",
       [](CIPAddressCtrl& b, QPoint) {
         QTest::keyClick(&b, Qt::Key_End);
         QGuiApplication::clipboard()->setText(QStringLiteral("20"));
         QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
       }},
  };
  const BoxKind& address = kBoxes[2];
  ASSERT_STREQ(address.name, "address");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto box = Make(address);
    auto* ip = static_cast<CIPAddressCtrl*>(box.get());
    r.put(*ip, QPoint(ip->width() - 3, ip->height() / 2));
    EXPECT_EQ(ip->text(), QStringLiteral("20..."));
    EXPECT_EQ(ui.beeps, 0);
  }
}

}  // namespace
