#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include "vistrel/framework/Controls.h"
#include "vistrel/framework/TreeCtrlEx.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/EditLimit.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/res/MenuTemplate.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
};
}  // namespace

TEST_F(ControlsTest, ComboSearchesByPrefixIgnoringCaseAndWraps) {
  CComboBox c(nullptr, false, true);
  for (const char* s : {"COM3", "com1", "COM10", "Alpha"}) c.AddString(s);
  EXPECT_EQ(c.GetLBText(0), "Alpha");  // sorted without regard to case
  EXPECT_EQ(c.GetLBText(1), "com1");
  EXPECT_EQ(c.GetCurSel(), CB_ERR);    // adding selects nothing
  EXPECT_EQ(c.FindString(-1, "COM1"), 1);
  EXPECT_EQ(c.FindString(1, "COM1"), 2);  // after the start, "COM10"
  EXPECT_EQ(c.FindString(2, "COM1"), 1);  // wraps to the first match
  EXPECT_EQ(c.FindStringExact(-1, "COM1"), 1);
  EXPECT_EQ(c.FindString(-1, "COM4"), CB_ERR);
  EXPECT_EQ(c.SelectString(-1, "al"), 0);
  EXPECT_EQ(c.GetWindowText(), "Alpha");
  c.SetItemData(2, 0xDEADBEEF);
  EXPECT_EQ(c.GetItemData(2), 0xDEADBEEFu);
  EXPECT_EQ(c.DeleteString(9), CB_ERR);
  EXPECT_EQ(c.DeleteString(0), 3);
}

// A text the program puts into an editable box is held whole, beyond the edit's own default limit (a
// converter's USB serial number as a document gives it).
TEST_F(ControlsTest, EditableComboHoldsALongTextWhole) {
  CComboBox c(nullptr, true);
  ASSERT_TRUE(c.isEditable());
  for (int size : {5, 32767, 32768, 40000}) {
    const QString text(size, QChar(u'U'));
    c.SetWindowText(text);
    EXPECT_EQ(c.GetWindowText().size(), size);
  }
}

TEST_F(ControlsTest, ListBoxSelectionCaretAndSortedInsert) {
  CListBox l(nullptr, false);
  l.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < 10; ++i) l.AddString(QString("line %1").arg(i));
  l.SetSel(2);
  l.SetSel(5);
  l.SetSel(7);
  EXPECT_EQ(l.GetSelCount(), 3);
  EXPECT_EQ(l.GetSelItems(), (std::vector<int>{2, 5, 7}));
  l.SetCaretIndex(9);
  EXPECT_EQ(l.GetCaretIndex(), 9);
  EXPECT_EQ(l.GetSelCount(), 3);  // moving the caret keeps the selection
  l.SetSel(-1, false);
  EXPECT_EQ(l.GetSelCount(), 0);
  CListBox sorted(nullptr, true);
  sorted.AddString("b");
  sorted.AddString("a");
  EXPECT_EQ(sorted.AddString("B"), 2);  // equal texts go after the ones there
  EXPECT_EQ(sorted.GetText(0), "a");
}

TEST_F(ControlsTest, ReportListSortsStablyByItemData) {
  CListCtrl l;
  l.InsertColumn(0, "Time", CListCtrl::LVCFMT_LEFT, 80);
  l.InsertColumn(1, "Device");
  struct Row { const char* time; uintptr_t data; } rows[] = {{"b", 2}, {"a", 1}, {"b2", 2}, {"c", 0}};
  for (const auto& r : rows) {
    int i = l.InsertItem(l.GetItemCount(), r.time);
    l.SetItemText(i, 1, QString("dev %1").arg(r.data));
    l.SetItemData(i, r.data);
  }
  EXPECT_FALSE(l.SetItemText(0, 5, "x"));
  l.SortItems([](uintptr_t a, uintptr_t b) { return int(a) - int(b); });
  QStringList order;
  for (int i = 0; i < l.GetItemCount(); ++i) order << l.GetItemText(i, 0);
  EXPECT_EQ(order, (QStringList{"c", "a", "b", "b2"}));
  EXPECT_EQ(l.GetItemText(3, 1), "dev 2");
  l.SetItemSelected(1, true);
  l.SetItemSelected(3, true);
  EXPECT_EQ(l.GetSelectedCount(), 2);
  EXPECT_EQ(l.GetNextSelected(-1), 1);
  EXPECT_EQ(l.GetNextSelected(1), 3);
  EXPECT_EQ(l.GetNextSelected(3), -1);
  EXPECT_TRUE(l.DeleteItem(0));
  EXPECT_FALSE(l.DeleteItem(10));
}

TEST_F(ControlsTest, TreeNavigationAndInsertPositions) {
  CTreeCtrl t;
  HTREEITEM net = t.InsertItem("Network");
  HTREEITEM n2 = t.InsertItem("Node 2", -1, -1, net);
  HTREEITEM n1 = t.InsertItem("Node 1", -1, -1, net, TVI_FIRST);
  HTREEITEM n3 = t.InsertItem("Node 3", -1, -1, net, n2);
  t.SetItemData(n3, 0x3FF00001u);
  EXPECT_EQ(t.GetChildItem(net), n1);
  EXPECT_EQ(t.GetNextSiblingItem(n1), n2);
  EXPECT_EQ(t.GetNextSiblingItem(n2), n3);
  EXPECT_EQ(t.GetNextSiblingItem(n3), nullptr);
  EXPECT_EQ(t.GetPrevSiblingItem(n1), nullptr);
  EXPECT_EQ(t.GetParentItem(n3), net);
  EXPECT_EQ(t.GetItemData(n3), 0x3FF00001u);
  EXPECT_EQ(t.GetCount(), 4);
  t.SelectItem(n2);
  EXPECT_EQ(t.GetSelectedItem(), n2);
  t.DeleteItem(n2);
  EXPECT_EQ(t.GetNextSiblingItem(n1), n3);
}

TEST_F(ControlsTest, TreeTextCallbackRowsAreAskedWhenReadOrPaintedOnly) {
  CTreeCtrl t;
  int asked = 0;
  QString suffix = QStringLiteral("a");
  t.SetGetDispInfo([&](HTREEITEM item) {
    ++asked;
    return QStringLiteral("row %1%2").arg(t.GetItemData(item)).arg(suffix);
  });
  HTREEITEM fixed = t.InsertItem("fixed");
  HTREEITEM first = t.InsertItem(LPSTR_TEXTCALLBACK);
  t.SetItemData(first, 1);
  QList<QTreeWidgetItem*> rows;
  for (uint32_t i = 2; i <= 5000; ++i) rows.append(CTreeCtrl::NewItem(LPSTR_TEXTCALLBACK, i, true));
  t.addTopLevelItems(rows);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(t.GetItemText(first), "row 1a");
  EXPECT_EQ(rows[0]->text(0), "row 2a");
  EXPECT_TRUE(IsTreeItemBold(rows[0]));
  EXPECT_FALSE(IsTreeItemBold(first));
  EXPECT_EQ(t.GetItemData(rows[0]), 2u);
  EXPECT_EQ(t.GetItemText(fixed), "fixed");
  EXPECT_FALSE(t.IsItemTextCallback(fixed));
  EXPECT_TRUE(t.IsItemTextCallback(first));

  // Painting asks the rows on screen, not the five thousand.
  t.resize(200, 200);
  asked = 0;
  (void)t.grab();
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 200);

  // Marking formats nothing; the next reading gives the owner's text as it now stands.
  asked = 0;
  suffix = QStringLiteral("b");
  for (QTreeWidgetItem* r : rows) t.SetItemText(r, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(rows[4000]->text(0), "row 4002b");
  // A text of its own ends the asking, and marking brings it back.
  t.SetItemText(first, "own");
  EXPECT_EQ(t.GetItemText(first), "own");
  EXPECT_FALSE(t.IsItemTextCallback(first));
  t.SetItemText(first, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(t.GetItemText(first), "row 1b");
  SetTreeItemBold(first, true);
  EXPECT_TRUE(IsTreeItemBold(first));
  QTreeWidgetItem* copy = first->clone();  // the tree owns it
  t.addTopLevelItem(copy);
  EXPECT_EQ(copy->text(0), "row 1b");
  EXPECT_TRUE(IsTreeItemBold(copy));
  SetTreeItemBold(first, false);
  EXPECT_FALSE(IsTreeItemBold(first));
}

TEST_F(ControlsTest, TreeItemCopiesStayCallbackRowsOfTheirOwnWithTheirChildren) {
  CTreeCtrl t;
  QString suffix = QStringLiteral("a");
  t.SetGetDispInfo([&](HTREEITEM item) { return QStringLiteral("row %1%2").arg(t.GetItemData(item)).arg(suffix); });
  HTREEITEM net = t.InsertItem(LPSTR_TEXTCALLBACK);
  t.SetItemData(net, 1);
  SetTreeItemBold(net, true);
  HTREEITEM asking = t.InsertItem(LPSTR_TEXTCALLBACK, -1, -1, net);
  t.SetItemData(asking, 2);
  HTREEITEM fixed = t.InsertItem("fixed", -1, -1, net);
  t.SetItemData(fixed, 3);

  QTreeWidgetItem* copy = net->clone();
  t.addTopLevelItem(copy);  // the tree owns it
  ASSERT_EQ(copy->childCount(), 2);
  QTreeWidgetItem* copies[] = {copy, copy->child(0), copy->child(1)};
  for (QTreeWidgetItem* c : copies) EXPECT_EQ(c->type(), CTreeCtrlItem::Type);
  EXPECT_TRUE(t.IsItemTextCallback(copies[0]));
  EXPECT_TRUE(t.IsItemTextCallback(copies[1]));
  EXPECT_FALSE(t.IsItemTextCallback(copies[2]));
  EXPECT_EQ(t.GetItemData(copies[1]), 2u);
  EXPECT_EQ(t.GetItemText(copies[0]), "row 1a");
  EXPECT_EQ(t.GetItemText(copies[1]), "row 2a");
  EXPECT_EQ(t.GetItemText(copies[2]), "fixed");
  EXPECT_TRUE(IsTreeItemBold(copies[0]));
  EXPECT_FALSE(IsTreeItemBold(copies[1]));
  EXPECT_EQ(net->childCount(), 2) << "the original keeps its children";

  // A copy is marked, changed and given its own text as the original is, and apart from it.
  suffix = QStringLiteral("b");
  EXPECT_TRUE(t.SetItemText(copies[1], LPSTR_TEXTCALLBACK));
  EXPECT_EQ(t.GetItemText(copies[1]), "row 2b");
  EXPECT_TRUE(t.SetItemText(copies[2], LPSTR_TEXTCALLBACK));
  EXPECT_TRUE(t.IsItemTextCallback(copies[2]));
  EXPECT_EQ(t.GetItemText(copies[2]), "row 3b");
  EXPECT_EQ(t.GetItemText(fixed), "fixed");
  t.SetItemData(copies[1], 7);
  EXPECT_EQ(t.GetItemText(copies[1]), "row 7b");
  EXPECT_EQ(t.GetItemData(asking), 2u);
  t.SetItemText(copies[0], "own");
  EXPECT_EQ(t.GetItemText(copies[0]), "own");
  EXPECT_EQ(t.GetItemText(net), "row 1b");
  SetTreeItemBold(copies[0], false);
  EXPECT_FALSE(IsTreeItemBold(copies[0]));
  EXPECT_TRUE(IsTreeItemBold(net));
}

// Rows 1 to 3 at the top: 1 with three rows below (the second with a text of its own, the third with a
// row below it), 2 with one, 3 with none.
std::vector<CTreeCtrlRow> BranchRows() {
  std::vector<CTreeCtrlRow> rows(3);
  rows[0] = {1, true, QString(), {{11, true, QString(), {}}, {12, false, QStringLiteral("own"), {}},
                                  {13, true, QString(), {{131, false, QString(), {}}}}}};
  rows[1] = {2, false, QString(), {{21, false, QString(), {}}}};
  rows[2] = {3, false, QStringLiteral("leaf"), {}};
  return rows;
}

TEST_F(ControlsTest, TreeRowsBelowACollapsedRowAreMadeWhenFirstNeeded) {
  struct Way {
    const char* name;
    std::function<void(CTreeCtrl&, HTREEITEM)> need;
    int added;  // rows the way adds itself
  };
  const Way ways[] = {
      {"Expand", [](CTreeCtrl& t, HTREEITEM r) { t.Expand(r); }, 0},
      {"setExpanded", [](CTreeCtrl&, HTREEITEM r) { r->setExpanded(true); }, 0},
      {"the Right key", [](CTreeCtrl& t, HTREEITEM r) {
         t.setCurrentItem(r);
         QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
         QCoreApplication::sendEvent(&t, &right);
       }, 0},
      {"a child row selected", [](CTreeCtrl& t, HTREEITEM r) { t.SelectItem(t.GetChildItem(r)); }, 0},
      {"an item inserted below", [](CTreeCtrl& t, HTREEITEM r) { t.InsertItem("new", -1, -1, r); }, 1},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    CTreeCtrl t;
    int asked = 0;
    t.SetGetDispInfo([&](HTREEITEM item) {
      ++asked;
      return QStringLiteral("row %1").arg(t.GetItemData(item));
    });
    t.resize(200, 200);
    t.AddRows(TVI_ROOT, BranchRows());
    ASSERT_EQ(t.topLevelItemCount(), 3);
    HTREEITEM one = t.topLevelItem(0);
    EXPECT_EQ(one->childCount(), 0) << "waiting";
    EXPECT_TRUE(CTreeCtrl::HasPendingChildren(one));
    EXPECT_EQ(one->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_TRUE(t.ItemHasChildren(one));
    EXPECT_FALSE(t.ItemHasChildren(t.topLevelItem(2)));
    EXPECT_EQ(t.GetItemText(t.topLevelItem(2)), "leaf");
    EXPECT_EQ(t.GetCount(), 8);
    EXPECT_EQ(one->childCount(), 0) << "counting makes nothing";

    way.need(t, one);
    ASSERT_EQ(one->childCount(), 3 + way.added);
    EXPECT_FALSE(CTreeCtrl::HasPendingChildren(one));
    EXPECT_EQ(one->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const uint32_t data[] = {11, 12, 13};
    const char* texts[] = {"row 11", "own", "row 13"};
    const bool bold[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
      HTREEITEM c = one->child(i);
      EXPECT_EQ(t.GetItemData(c), data[i]);
      EXPECT_EQ(t.GetItemText(c), texts[i]);
      EXPECT_EQ(t.IsItemTextCallback(c), i != 1);
      EXPECT_EQ(IsTreeItemBold(c), bold[i]);
      EXPECT_EQ(c->parent(), one);
    }
    EXPECT_EQ(t.GetNextSiblingItem(one->child(0)), one->child(1));
    // One level at a time: the row below 13, and the other branch, still wait.
    EXPECT_EQ(one->child(2)->childCount(), 0);
    EXPECT_TRUE(t.ItemHasChildren(one->child(2)));
    EXPECT_EQ(t.topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(t.GetCount(), 8 + way.added);
  }

  // Waiting rows go with their row, are copied with it, and go alone.
  CTreeCtrl t;
  t.SetGetDispInfo([&](HTREEITEM item) { return QStringLiteral("row %1").arg(t.GetItemData(item)); });
  t.AddRows(TVI_ROOT, BranchRows());
  QTreeWidgetItem* copy = t.topLevelItem(1)->clone();
  t.addTopLevelItem(copy);  // the tree owns it
  EXPECT_TRUE(CTreeCtrl::HasPendingChildren(copy));
  // Rows added below a row whose rows wait come after them.
  t.AddRows(copy, {{22, false, QString(), {}}});
  ASSERT_EQ(copy->childCount(), 2);
  EXPECT_EQ(t.GetItemText(copy->child(0)), "row 21");
  EXPECT_EQ(t.GetItemText(copy->child(1)), "row 22");
  t.DeleteChildren(t.topLevelItem(1));
  EXPECT_FALSE(t.ItemHasChildren(t.topLevelItem(1)));
  EXPECT_EQ(t.topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  EXPECT_EQ(t.GetChildItem(t.topLevelItem(1)), nullptr);
  t.DeleteItem(t.topLevelItem(0));
  EXPECT_EQ(t.GetCount(), 5);
}

TEST_F(ControlsTest, AddressControlCountsFilledFields) {
  CIPAddressCtrl ip;
  uint32_t a = 1;
  EXPECT_EQ(ip.text(), "...") << "the dots stand in an empty box";
  EXPECT_EQ(ip.GetAddress(a), 0);
  EXPECT_TRUE(ip.IsBlank());
  ip.SetAddress(0x7F000001);
  EXPECT_EQ(ip.text(), "127.0.0.1");
  EXPECT_EQ(ip.GetAddress(a), 4);
  EXPECT_EQ(a, 0x7F000001u);
  ip.setText("10.1..");
  EXPECT_EQ(ip.GetAddress(a), 2);
  EXPECT_EQ(a, 0x0A010000u);
  EXPECT_EQ(ip.FirstBlankField(), 2);
  ip.ClearAddress();
  EXPECT_EQ(ip.text(), "...");
}

// The digit box checks by hand what this pattern says: every text of up to five units over a few telling
// characters is held to it.
TEST_F(ControlsTest, DigitBoxTakesWhatItsGrammarAllows) {
  const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*")));
  CDigitsValidator number;
  const QString alphabet = QStringLiteral("0125.6a\u0663");  // U+0663 is a digit, though not one of ours
  int checked = 0;
  std::function<void(QString)> walk = [&](QString text) {
    int pos = 0;
    QString copy = text;
    ASSERT_EQ(number.validate(copy, pos) == QValidator::Acceptable, digits.match(text).hasMatch()) << qPrintable(text);
    ++checked;
    if (text.size() < 5)
      for (QChar c : alphabet) walk(text + c);
  };
  walk(QString());
  EXPECT_EQ(checked, 1 + 8 + 64 + 512 + 4096 + 32768);
}

// A digit box as a person fills it: keys typed, and texts pasted with Ctrl+V, Shift+Insert or the context
// menu. What it cannot take is told with a sound; a paste is taken whole or not at all.
TEST_F(ControlsTest, DigitBoxTakesTypedAndPastedNumbersAndSoundsWhatItRefuses) {
  enum How { Typed, CtrlV, ShiftInsert, Menu };
  const struct {
    const char* name;
    const char* start;
    How how;
    QString input;
    const char* shown;
    int beeps;
  } rows[] = {
      {"digits typed", "", Typed, "123", "123", 0},
      {"a letter typed between digits", "", Typed, "1a2", "12", 1},
      {"blanks typed around a number", "", Typed, " 30 ", "30", 2},
      {"typed past the limit", "", Typed, "123456", "12345", 1},
      {"a number pasted", "7", CtrlV, "99", "799", 0},
      {"blanks around a pasted number", "", CtrlV, " 30 ", "30", 0},
      {"a copied line", "", ShiftInsert, "42\r\n", "42", 0},
      {"a tab and a line end", "", Menu, "\t42\n", "42", 0},
      {"a letter inside a pasted number", "7", CtrlV, "1a2", "7", 1},
      {"blanks inside a pasted number", "7", CtrlV, "1 2", "7", 1},
      {"full-width digits pasted", "7", CtrlV, QStringLiteral(u"\uFF11\uFF12"), "7", 1},
      {"a sign pasted", "7", Menu, "-5", "7", 1},
      {"a number longer than the box holds", "7", CtrlV, "12345", "7", 1},
      {"nothing on the clipboard", "7", CtrlV, "", "7", 1},
  };
  CFakeUiService ui;
  SetUiService(&ui);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    CDigitsEdit box;
    SetEditLimit(&box, 5);
    box.setText(QString::fromLatin1(r.start));
    box.show();
    box.setFocus();
    box.end(false);
    ui.beeps = 0;
    switch (r.how) {
      case Typed: QTest::keyClicks(&box, r.input); break;
      case CtrlV:
        QGuiApplication::clipboard()->setText(r.input);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        break;
      case ShiftInsert:
        QGuiApplication::clipboard()->setText(r.input);
        QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case Menu: {
        QGuiApplication::clipboard()->setText(r.input);
        ui.AnswerPopupMenu(3);  // Paste
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&box, &menu);
        break;
      }
    }
    EXPECT_EQ(box.text(), QString::fromLatin1(r.shown));
    EXPECT_EQ(ui.beeps, r.beeps);
  }
  SetUiService(nullptr);
}

TEST_F(ControlsTest, TabsNotifyOnlyOnUserChange) {
  CTabCtrl tab;
  int changes = 0;
  QObject::connect(&tab, &CTabCtrl::selChanged, [&](int) { ++changes; });
  tab.InsertItem(0, "TCP/IP", 0);
  tab.InsertItem(1, "Text", 1);
  tab.InsertItem(2, "Genetec", 4);
  EXPECT_EQ(tab.SetCurSel(2), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(tab.GetItemParam(2), 4);
  tab.TabBar()->setCurrentIndex(1);  // as a click does
  EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, MessageBoxDefaultButtons) {
  struct Case { unsigned type; int button; } cases[] = {
      {MB_OK, IDOK}, {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}, {MB_RETRYCANCEL | MB_ICONQUESTION, IDRETRY},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultMessageBoxButton(c.type), c.button) << c.type;
}

namespace {
const char kPage[] = "DIALOG 400 \"\" 100 50 child\nEDITTEXT 1 \"\" 5 5 50 12\n";
const char kHolder[] = "DIALOG 401 \"Holder\" 200 100 caption\nPUSHBUTTON IDCANCEL \"Cancel\" 5 80 40 14\n";
CDlgTemplate Tmpl(const char* text) {
  CDlgTemplate t;
  QString e;
  EXPECT_TRUE(ParseDialogTemplate(text, t, e)) << e.toStdString();
  return t;
}
}  // namespace

TEST_F(ControlsTest, PageLeavesEscToItsWindowAndReceivesPostedMessages) {
  CFakeUiService ui;
  SetUiService(&ui);
  CDialog holder(Tmpl(kHolder));
  ASSERT_TRUE(holder.Create());
  holder.show();
  CDialog page(Tmpl(kPage));
  ASSERT_TRUE(page.Create(&holder));
  page.show();
  EXPECT_EQ(page.parentWidget(), &holder);
  EXPECT_FALSE(page.isWindow());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(page.GetDlgItem(1), &esc);
  EXPECT_FALSE(page.isHidden());  // the page stays
  EXPECT_FALSE(page.IsEnded());
  EXPECT_TRUE(holder.IsEnded());    // the window holding it was cancelled
  int got = 0;
  page.OnMessage(WM_APP + 5, [&](CPostedMsg& m) { got = int(m.wParam); });
  PostMsg(&page, WM_APP + 5, 9);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(got, 9);
  SetUiService(nullptr);
}

namespace {
const char kScroll[] = "DIALOG 402 \"Simulation\" 200 120 caption vscroll\nSCROLLBAR 1244 \"\" 180 5 10 100 vertical\n";

// Scrolls like the simulation window: lines by 1, pages by 10, the thumb to its position.
class ScrollDlg : public CDialog {
 public:
  ScrollDlg() : CDialog(Tmpl(kScroll)) {}
  std::vector<std::pair<int, int>> calls;
  bool answer = true;

 protected:
  void OnVScroll(int code, int pos, CScrollBar* bar) override {
    calls.emplace_back(code, bar ? pos : -1000 - pos);
    if (!bar || !answer) return;
    int p = bar->GetScrollPos();
    if (code == SB_LINEDOWN) p += 1;
    else if (code == SB_LINEUP) p -= 1;
    else if (code == SB_PAGEDOWN) p += 10;
    else if (code == SB_THUMBPOSITION) p = pos;
    bar->SetScrollPos(p);
  }
};
}  // namespace

TEST_F(ControlsTest, ScrollBarsMoveOnlyWhenTheOwnerAnswers) {
  ScrollDlg dlg;
  ASSERT_TRUE(dlg.Create());
  auto* bar = dlg.Item<CScrollBar>(1244);
  ASSERT_NE(bar, nullptr);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 24;  // 25 nodes
  si.nPage = 10;
  si.nPos = 99;  // clamped to the last full page
  bar->SetScrollInfo(si);
  EXPECT_EQ(bar->GetScrollPos(), 15);
  EXPECT_EQ(bar->GetScrollLimit(), 15);
  bar->SetScrollPos(0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->GetScrollPos(), 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar->GetScrollPos(), 11);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar->GetScrollPos(), 15);  // the owner's position is clamped
  EXPECT_EQ(bar->value(), 15);
  dlg.answer = false;
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar->GetScrollPos(), 15);  // no answer: the thumb stays
  EXPECT_EQ(bar->sliderPosition(), 15);
  ASSERT_GE(dlg.calls.size(), 2u);
  EXPECT_EQ(dlg.calls.front(), std::make_pair(SB_LINEDOWN, 1));
  EXPECT_EQ(dlg.calls.back(), std::make_pair(SB_ENDSCROLL, 0));
  // The window's own bar reports with a null bar and is set through the dialog.
  SCROLLINFO page;
  page.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  page.nMax = 299;
  page.nPage = 100;
  EXPECT_TRUE(dlg.SetScrollInfo(SB_VERT, page));
  EXPECT_FALSE(dlg.SetScrollInfo(SB_HORZ, page));  // the template has no horizontal bar
  EXPECT_EQ(dlg.SetScrollPos(SB_VERT, 500), 0);
  EXPECT_EQ(dlg.GetScrollPos(SB_VERT), 200);
  EXPECT_LT(dlg.ClientSize().width(), dlg.width());
  QPoint before = bar->pos();
  dlg.ScrollWindow(0, -30);
  EXPECT_EQ(bar->pos(), before + QPoint(0, -30));
}

namespace {
const char kMenu[] = R"(MENU 128
MENUITEM 32778 "Connect"
POPUP "Tools"
  MENUITEM 32783 "Export Event Analysis Data..." grayed
  POPUP "Language"
    MENUITEM 32796 "Windows Default"
    MENUITEM 32794 "English"
  END
  MENUITEM SEPARATOR
  MENUITEM 32802 "Simulation..."
END
POPUP "Context"
  MENUITEM 32784 "New"
  MENUITEM 32790 "Gone" grayed
END
)";
}  // namespace

TEST_F(ControlsTest, MenuBarSendsCommandsAndRunsUpdateHandlersWhenAPopupOpens) {
  CFakeUiService ui;
  SetUiService(&ui);
  CMenuTemplate m;
  QString error;
  ASSERT_TRUE(ParseMenuTemplate(kMenu, m, error)) << error.toStdString();
  CDialog dlg(Tmpl(kHolder));
  ASSERT_TRUE(dlg.Create());
  QPoint cancelAt = dlg.GetDlgItem(IDCANCEL)->pos();
  int heightBefore = dlg.height();
  ASSERT_TRUE(dlg.SetMenu(m));
  int bar = dlg.GetMenu()->sizeHint().height();
  EXPECT_EQ(dlg.ClientOrigin().y(), bar);
  EXPECT_EQ(dlg.GetDlgItem(IDCANCEL)->pos(), cancelAt + QPoint(0, bar));  // controls stay in the client area
  EXPECT_EQ(dlg.height(), heightBefore + bar);
  std::vector<int> commands;
  for (int id : {32778, 32802, 32784}) dlg.OnCommand(id, [&commands, id] { commands.push_back(id); });
  bool simulationAllowed = false;
  int languageUpdates = 0;
  dlg.OnUpdateCommand(32802, [&](CDialog::CCmdUI& cmd) { cmd.Enable(simulationAllowed); });
  dlg.OnUpdateCommand(32796, [&](CDialog::CCmdUI&) { ++languageUpdates; });
  EXPECT_FALSE(dlg.GetMenuItem(32783)->isEnabled());
  dlg.GetMenuItem(32778)->trigger();
  EXPECT_EQ(commands, std::vector<int>{32778});
  QMenu* tools = dlg.GetMenu()->actions()[1]->menu();
  ASSERT_NE(tools, nullptr);
  emit tools->aboutToShow();  // as opening it does
  EXPECT_FALSE(dlg.GetMenuItem(32802)->isEnabled());
  EXPECT_EQ(languageUpdates, 1);  // the sub-pop-up is routed as its first item
  simulationAllowed = true;
  emit tools->aboutToShow();
  EXPECT_TRUE(dlg.GetMenuItem(32802)->isEnabled());
  dlg.CheckMenuItem(32794, true);
  EXPECT_TRUE(dlg.GetMenuItem(32794)->isChecked());
  // Context menus: the chosen command is sent; a grayed one cannot be chosen.
  ui.AnswerPopupMenu(32784);
  EXPECT_EQ(dlg.TrackPopupMenu(m, 2, QPoint(10, 10)), 32784);
  ui.AnswerPopupMenu(32790);
  EXPECT_EQ(dlg.TrackPopupMenu(m, 2, QPoint(10, 10)), 0);
  EXPECT_EQ(dlg.TrackPopupMenu(m, 0, QPoint(10, 10)), 0);  // not a pop-up
  EXPECT_EQ(commands, (std::vector<int>{32778, 32784}));
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_EQ(ui.shown.back().text, "New|Gone (grayed)");
  SetUiService(nullptr);
}

// "*" opens every row below the current one; on a large tree a person waits, under the wait cursor.
TEST_F(ControlsTest, StarOpensEveryRowBelowUnderTheWaitCursor) {
  CFakeUiService ui;
  SetUiService(&ui);
  CTreeCtrl t;
  std::vector<CTreeCtrlRow> rows(1);
  rows[0].text = QStringLiteral("node");
  for (uint32_t g = 0; g < 3; ++g) {
    CTreeCtrlRow group{g, false, QStringLiteral("group"), {}};
    group.children.assign(4, CTreeCtrlRow{g, false, QStringLiteral("point"), {}});
    rows[0].children.push_back(group);
  }
  t.AddRows(TVI_ROOT, std::move(rows));
  t.show();
  t.SelectItem(t.GetRootItem());
  QTest::keyClick(&t, Qt::Key_Asterisk);
  EXPECT_EQ(ui.waitCursorsSet, 1);
  EXPECT_EQ(ui.waitCursorDepth, 0);
  ASSERT_EQ(t.GetRootItem()->childCount(), 3);
  EXPECT_TRUE(t.GetRootItem()->child(2)->isExpanded());
  EXPECT_EQ(t.GetRootItem()->child(2)->childCount(), 4);
  SetUiService(nullptr);
}
