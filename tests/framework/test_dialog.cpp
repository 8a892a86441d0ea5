#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"

namespace {

const char kTemplate[] = R"(# a settings dialog as the pages have them
DIALOG 300 "Test Settings" 200 120 caption sysmenu modalframe
LTEXT 1000 "&Level:" 7 7 40 8
EDITTEXT 1001 "" 50 5 30 12 number
SPIN 1002 "" 80 5 10 12 arrowkeys alignright
LTEXT IDC_STATIC "Port:" 7 22 40 8
EDITTEXT 1003 "" 50 20 40 12
EDITTEXT 1004 "" 50 35 100 12 limit=10
CHECKBOX 1005 "Auto Scroll" 7 50 60 10 group
RADIOBUTTON 1006 "Serial" 7 62 50 10 group
RADIOBUTTON 1007 "TCP" 7 74 50 10
RADIOBUTTON 1008 "UDP" 7 86 50 10
COMBOBOX 1009 "" 100 62 80 60 droplist
COMBOBOX 1010 "" 100 78 80 60 dropdown group
DATETIMEPICKER 1011 "" 100 90 60 12 group
TAB 1012 "" 150 5 45 40
EDITTEXT 1013 "" 150 50 40 12 number
DEFPUSHBUTTON IDOK "OK" 90 100 50 14
PUSHBUTTON IDCANCEL "Cancel" 145 100 50 14
)";

CDlgTemplate Parsed() {
  CDlgTemplate t;
  QString error;
  EXPECT_TRUE(ParseDialogTemplate(kTemplate, t, error)) << error.toStdString();
  return t;
}

class SettingsDlg : public CDialog {
 public:
  int m_level = 1;
  unsigned m_port = 820;
  QString m_name = "abc";
  int m_auto = 1;
  int m_mode = 1;
  int m_com = 2;
  QString m_host = "be";
  int m_count = 0;  // no range
  qint64 m_start = QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)).toSecsSinceEpoch();
  int m_levelChanges = 0;
  int m_clicks = 0;

  explicit SettingsDlg(QWidget* parent = nullptr) : CDialog(Parsed(), parent) {
    OnNotify(1001, EN_CHANGE, [this] { ++m_levelChanges; });
    OnCommand(1005, [this] { ++m_clicks; });
  }

 protected:
  bool OnInitDialog() override {
    auto* c = Item<CComboBox>(1009);
    for (const char* s : {"COM1", "COM2", "COM3"}) c->AddString(s);
    auto* h = Item<CComboBox>(1010);
    for (const char* s : {"alpha", "beta", "gamma"}) h->AddString(s);
    Item<CSpinButtonCtrl>(1002)->SetRange(0, 3);
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1001, m_level);
    DDV_MinMaxInt(pDX, m_level, 0, 3);
    DDX_Text(pDX, 1003, m_port);
    DDV_MinMaxUInt(pDX, m_port, 1, 65535);
    DDX_Text(pDX, 1004, m_name);
    DDV_MaxChars(pDX, m_name, 10);
    DDX_Check(pDX, 1005, m_auto);
    DDX_Radio(pDX, 1006, m_mode);
    DDX_CBIndex(pDX, 1009, m_com);
    DDX_CBString(pDX, 1010, m_host);
    DDX_DateTimeCtrl(pDX, 1011, m_start);
    DDX_Text(pDX, 1013, m_count);
  }
};

// A page with a number and its range, an address, a text and its limit, and a check box.
const char kInUseTemplate[] =
    "DIALOG 303 \"\" 120 70 child\n"
    "EDITTEXT 1100 \"\" 5 5 40 12\n"
    "IPADDRESS 1101 \"\" 5 20 80 12\n"
    "EDITTEXT 1102 \"\" 5 35 80 12\n"
    "CHECKBOX 1103 \"On\" 5 50 40 10\n";

class InUseDlg : public CDialog {
 public:
  int m_number = 5;
  uint32_t m_ip = 0x0A000001;
  QString m_text = "kept";
  int m_on = BST_CHECKED;
  explicit InUseDlg(const CDlgTemplate& t) : CDialog(t) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1100, m_number);
    DDV_MinMaxInt(pDX, m_number, 1, 9);
    DDX_IPAddress(pDX, 1101, m_ip);
    DDX_Text(pDX, 1102, m_text);
    DDV_MaxChars(pDX, m_text, 4);
    DDX_Check(pDX, 1103, m_on);
  }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    SetUiService(&ui);
    SetAppTitle("QVS Vistrel");
  }
  void TearDown() override { SetUiService(nullptr); }
  CFakeUiService ui;
};

}  // namespace

TEST_F(DialogTest, BuildsControlsFromTheTemplateAndLoadsTheMembers) {
  SettingsDlg dlg;
  EXPECT_EQ(dlg.GetDlgItem(1001), nullptr);  // no controls before the dialog is created
  ui.AnswerDialog(300, [](CDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Test Settings");
    EXPECT_EQ(d.GetDlgItemText(1000), "Level:");  // the mnemonic mark is not shown
    EXPECT_EQ(d.GetDlgItemText(1001), "1");
    EXPECT_EQ(d.GetDlgItemText(1003), "820");
    EXPECT_EQ(d.IsDlgButtonChecked(1005), BST_CHECKED);
    EXPECT_EQ(d.GetCheckedRadioButton(1006, 1008), 1007);
    EXPECT_EQ(d.Item<CComboBox>(1009)->GetCurSel(), 2);
    EXPECT_EQ(d.GetDlgItemText(1010), "beta");  // prefix match selects the whole item
    EXPECT_EQ(d.Item<QLineEdit>(1004)->maxLength(), 10);
    EXPECT_EQ(d.RadioGroup(1007), (std::vector<int>{1006, 1007, 1008}));
    EXPECT_EQ(d.GetFocusId(), 1001);  // the first control that takes the focus
    d.ClickButton(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_levelChanges, 1);  // the load wrote the text once
}

// A refused number names the range its field checks, whatever the text (no number, none at all, one
// past its type); a field without a range names the form.
TEST_F(DialogTest, DataExchangeFailureShowsTheStandardTextAndKeepsTheFocus) {
  struct Case {
    int id;
    QString text;
    QString message;
  } cases[] = {
      {1001, "x1", "Enter an integer between 0 and 3."},
      {1001, "", "Enter an integer between 0 and 3."},
      {1001, "4", "Enter an integer between 0 and 3."},
      {1001, "-1", "Enter an integer between 0 and 3."},
      {1001, "99999999999999999999", "Enter an integer between 0 and 3."},
      {1001, "4294967297", "Enter an integer between 0 and 3."},
      {1003, "-5", "Enter an integer between 1 and 65535."},
      {1003, "99999999999", "Enter an integer between 1 and 65535."},
      {1003, "4294967297", "Enter an integer between 1 and 65535."},
      {1003, "", "Enter an integer between 1 and 65535."},
      {1003, "0", "Enter an integer between 1 and 65535."},
      {1013, "x", "Enter an integer."},
      {1013, "", "Enter an integer."},
      {1013, "99999999999999999999", "Enter an integer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ui.Clear();
    SettingsDlg dlg;
    ui.AnswerDialog(300, [&](CDialog& d) {
      d.SetDlgItemText(1003, "900");
      d.SetDlgItemText(c.id, c.text);
      d.SetDlgItemText(1004, "later");
      d.ClickButton(IDOK);
      EXPECT_FALSE(d.IsEnded());  // stays open
      EXPECT_EQ(d.GetFocusId(), c.id);
      d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);  // only the first failing field speaks
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "QVS Vistrel");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.m_name, c.id < 1004 ? "abc" : "later");  // fields after the failing one are not taken
    EXPECT_EQ(dlg.m_count, 0);
  }
}

// A box out of use, disabled or hidden in its own dialog as a choice leaves it, is neither read nor
// checked when saving: its member keeps what it holds and the box what was typed. A page that is only
// not in front (its host hides the page itself) keeps its boxes in use; a value they refuse does not
// stay in the member.
TEST_F(DialogTest, ABoxOutOfUseIsNeitherReadNorChecked) {
  CDlgTemplate t;
  QString error;
  ASSERT_TRUE(ParseDialogTemplate(kInUseTemplate, t, error)) << error.toStdString();
  enum State { IN_USE, DISABLED, HIDDEN, PAGE_BEHIND };
  const struct {
    int id;
    const char* text;
  } boxes[] = {{1100, "77"}, {1100, "x"}, {1101, "1.2.3."}, {1102, "toolong"}};
  for (State state : {IN_USE, DISABLED, HIDDEN, PAGE_BEHIND}) {
    for (const auto& box : boxes) {
      SCOPED_TRACE(testing::Message() << "state " << state << ", box " << box.id << " \"" << box.text << '"');
      QWidget host;
      InUseDlg dlg(t);
      ASSERT_TRUE(dlg.Create(&host));
      dlg.SetDlgItemText(box.id, box.text);
      if (state == DISABLED) dlg.EnableDlgItem(box.id, false);
      if (state == HIDDEN) dlg.ShowDlgItem(box.id, false);
      if (state == PAGE_BEHIND) dlg.hide();
      ui.Clear();
      const bool inUse = state == IN_USE || state == PAGE_BEHIND;
      EXPECT_EQ(dlg.UpdateData(true), !inUse);
      EXPECT_EQ(ui.MessageBoxes().size(), inUse ? 1u : 0u);
      EXPECT_EQ(dlg.FailedCtrlId(), inUse ? box.id : 0);
      // Refused or out of use, the member keeps what it held: a refused value never stays for Save.
      EXPECT_EQ(dlg.m_number, 5);
      EXPECT_EQ(dlg.m_ip, 0x0A000001u);
      EXPECT_EQ(dlg.m_text, "kept");
      EXPECT_EQ(dlg.GetDlgItemText(box.id), box.text);
    }
  }
  // Loading fills a disabled box; a disabled check box is read, as a choice never fails.
  QWidget host;
  InUseDlg dlg(t);
  ASSERT_TRUE(dlg.Create(&host));
  for (int id : {1100, 1103}) dlg.EnableDlgItem(id, false);
  dlg.m_number = 7;
  dlg.UpdateData(false);
  EXPECT_EQ(dlg.GetDlgItemText(1100), "7");
  dlg.CheckDlgButton(1103, BST_UNCHECKED);
  dlg.SetDlgItemText(1100, "8");
  ASSERT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.m_on, BST_UNCHECKED);
  EXPECT_EQ(dlg.m_number, 7);
}

TEST_F(DialogTest, EnterInAPageIsThePagesOwnOkAndEscGoesToItsHost) {
  CDlgTemplate page;
  QString error;
  ASSERT_TRUE(ParseDialogTemplate("DIALOG 301 \"\" 100 40 child\nEDITTEXT 1100 \"\" 5 5 60 12\n", page, error))
      << error.toStdString();
  for (const bool pageHandlesOk : {false, true}) {
    SCOPED_TRACE(pageHandlesOk);
    SettingsDlg host;
    int hostOks = 0, pageOks = 0;
    host.OnCommand(IDOK, [&] { ++hostOks; });
    host.OnCommand(IDCANCEL, [&] { host.EndDialog(IDCANCEL); });
    ASSERT_TRUE(host.Create());
    CDialog child(page);
    if (pageHandlesOk) child.OnCommand(IDOK, [&] { ++pageOks; });
    ASSERT_TRUE(child.Create(&host));
    host.show();
    child.show();
    QWidget* field = child.GetDlgItem(1100);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent enter(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      QApplication::sendEvent(field, &enter);
    }
    EXPECT_EQ(hostOks, 0) << "the host's default button";
    EXPECT_EQ(pageOks, pageHandlesOk ? 2 : 0);
    EXPECT_TRUE(child.isVisible()) << "a page is not ended by its OK";
    EXPECT_FALSE(host.IsEnded());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &esc);
    EXPECT_TRUE(host.IsEnded());
    EXPECT_EQ(host.ModalResult(), IDCANCEL);
  }
}

TEST_F(DialogTest, OkTakesEveryFieldAndRadioGroupsAreSeparate) {
  SettingsDlg dlg;
  ui.AnswerDialog(300, [](CDialog& d) {
    d.SetDlgItemText(1001, " 3 ");
    d.SetDlgItemText(1003, "+7444");
    d.SetDlgItemText(1004, "name");
    d.ClickButton(1005);  // unchecks
    d.ClickButton(1008);
    d.Item<CComboBox>(1009)->SetCurSel(0);
    d.SetDlgItemText(1010, "delta");
    d.Item<CDateTimeCtrl>(1011)->setDate(QDate(2024, 7, 8));
    EXPECT_EQ(d.IsDlgButtonChecked(1007), BST_UNCHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(1005), BST_UNCHECKED);  // not part of the radio group
    d.ClickButton(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_level, 3);
  EXPECT_EQ(dlg.m_port, 7444u);
  EXPECT_EQ(dlg.m_name, "name");
  EXPECT_EQ(dlg.m_auto, 0);
  EXPECT_EQ(dlg.m_mode, 2);
  EXPECT_EQ(dlg.m_com, 0);
  EXPECT_EQ(dlg.m_host, "delta");
  // A date-only picker changes the date and keeps the time of day.
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(dlg.m_start), QDateTime(QDate(2024, 7, 8), QTime(13, 14, 15)));
  EXPECT_EQ(dlg.m_clicks, 1);
}

TEST_F(DialogTest, UnansweredDialogIsCancelledAndMissingTemplateFails) {
  SettingsDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].kind, CFakeUiService::Kind::Dialog);
  EXPECT_EQ(ui.shown[0].dialogId, 300u);
  CDialog missing(65000);
  EXPECT_FALSE(missing.HasTemplate());
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create());
}

TEST_F(DialogTest, ModelessDialogHidesOnCancelAndKeepsItsControls) {
  SettingsDlg dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_FALSE(dlg.isVisible());  // no "visible" style
  dlg.show();
  dlg.ClickButton(IDCANCEL);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_NE(dlg.GetDlgItem(1001), nullptr);
  // The up-down arrows step the buddy within their range.
  auto* spin = dlg.Item<CSpinButtonCtrl>(1002);
  dlg.SetDlgItemText(1001, "2");
  spin->Step(+1);
  spin->Step(+1);
  EXPECT_EQ(dlg.GetDlgItemText(1001), "3");
  EXPECT_EQ(dlg.GetDlgItemInt(1001), 3u);
}

TEST_F(DialogTest, MessageBoxAnswersAndDefaults) {
  ui.AnswerMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox("Delete all?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(AfxMessageBox("Stop?", MB_YESNO | MB_DEFBUTTON2), IDNO);  // unanswered: the default button
  EXPECT_EQ(AfxMessageBox("Info"), IDOK);
  SettingsDlg dlg;
  dlg.Create();
  dlg.MessageBox("port missing", QString(), MB_ICONEXCLAMATION);
  ASSERT_EQ(ui.MessageBoxes().size(), 4u);
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "QVS Vistrel");
  EXPECT_EQ(ui.LastMessageBox()->caption, "");  // an empty caption stays empty
}

TEST_F(DialogTest, FileDialogsAnswerPathsAndRecordTheRequest) {
  CFileDialog save(false, "txt", "QV20240102.txt", OFN_OVERWRITEPROMPT,
                   "Text files (*.txt)|*.txt|All Files (*.*)|*.*||");
  EXPECT_EQ(save.QtFilters(), (QStringList{"Text files (*.txt)", "All Files (*)"}));
  ui.AnswerFileDialog("/tmp/out");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "/tmp/out.txt");
  CFileDialog open(true, "xml", {}, OFN_FILEMUSTEXIST, "XML files (*.xml)|*.xml||");
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, "QV20240102.txt");
  EXPECT_FALSE(ui.shown[0].open);
  EXPECT_TRUE(ui.shown[1].open);
  EXPECT_EQ(ui.shown[1].result, IDCANCEL);
}

TEST_F(DialogTest, ReplacedControlTakesThePlaceAndIdOfTheOld) {
  SettingsDlg dlg;
  ASSERT_TRUE(dlg.Create());
  QWidget* old = dlg.GetDlgItem(1012);
  QRect where = old->geometry();
  auto* mine = new QLabel("owner-drawn tabs");
  EXPECT_EQ(dlg.SubclassDlgItem(1012, mine), mine);
  EXPECT_EQ(dlg.GetDlgItem(1012), mine);
  EXPECT_EQ(mine->geometry(), where);
  EXPECT_EQ(dlg.GetDlgCtrlID(mine), 1012);
  EXPECT_EQ(mine->parentWidget(), &dlg);
  EXPECT_EQ(dlg.SubclassDlgItem(4242, new QLabel(&dlg)), nullptr);
}

// The limit holds what is typed, never what the program loads: a longer value stays whole until the save
// refuses it, typing cannot lengthen it, and once it is back within the limit the limit holds again.
TEST_F(DialogTest, LengthLimitHoldsTypingNotTheLoadedValue) {
  SettingsDlg dlg;
  dlg.m_name = "abcdefghijklmn";  // 14, the limit is 10
  ui.AnswerDialog(300, [this](CDialog& d) {
    auto* e = d.Item<QLineEdit>(1004);
    EXPECT_EQ(e->text(), "abcdefghijklmn");
    e->end(false);
    e->insert("x");
    EXPECT_EQ(e->text(), "abcdefghijklmn");
    d.ClickButton(IDOK);
    EXPECT_FALSE(d.IsEnded());
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, "Enter no more than 10 characters.");
    e->home(false);
    for (int i = 0; i < 4; ++i) e->del();
    EXPECT_EQ(e->text(), "efghijklmn");
    EXPECT_EQ(e->cursorPosition(), 0);  // the caret stays where the user works
    e->insert("y");
    EXPECT_EQ(e->text(), "efghijklmn");
    d.SetDlgItemText(1004, "a value longer than ten");  // the program sets it whole again
    EXPECT_EQ(e->text(), "a value longer than ten");
    d.SetDlgItemText(1004, "short");
    e->end(false);
    e->insert("123456");
    EXPECT_EQ(e->text(), "short12345");
    d.ClickButton(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, "short12345");
}

// "pushlike" check boxes and radio buttons are checkable push buttons that behave as their kind: a box
// toggles, a choice excludes the others of its group, and Enter on one still goes to the default button.
TEST_F(DialogTest, PushLikeBoxesAndChoicesAreCheckableButtons) {
  CDlgTemplate t;
  QString error;
  ASSERT_TRUE(ParseDialogTemplate("DIALOG 302 \"\" 120 60\n"
                                  "CHECKBOX 1100 \"&Hold\" 5 5 40 14 pushlike group\n"
                                  "RADIOBUTTON 1101 \"\" 5 22 16 10 pushlike group\n"
                                  "RADIOBUTTON 1102 \"\" 25 22 16 10 pushlike\n"
                                  "RADIOBUTTON 1103 \"Plain\" 45 22 40 10\n"
                                  "DEFPUSHBUTTON IDOK \"OK\" 60 40 50 14 group\n",
                                  t, error))
      << error.toStdString();
  CDialog d(t);
  int oks = 0, holds = 0;
  d.OnCommand(IDOK, [&] { ++oks; });
  d.OnCommand(1100, [&] { ++holds; });
  ASSERT_TRUE(d.Create());
  d.show();
  for (int id : {1100, 1101, 1102}) {
    SCOPED_TRACE(id);
    auto* b = d.Item<QPushButton>(id);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isCheckable());
    EXPECT_FALSE(b->autoDefault());
  }
  EXPECT_EQ(d.Item<QPushButton>(1103), nullptr);
  EXPECT_EQ(d.GetDlgItemText(1100), "&Hold");
  d.ClickButton(1100);
  EXPECT_EQ(d.IsDlgButtonChecked(1100), BST_CHECKED);
  EXPECT_EQ(holds, 1);
  d.ClickButton(1100);
  EXPECT_EQ(d.IsDlgButtonChecked(1100), BST_UNCHECKED);
  EXPECT_EQ(d.RadioGroup(1101), (std::vector<int>{1101, 1102, 1103}));
  d.ClickButton(1102);
  EXPECT_EQ(d.GetCheckedRadioButton(1101, 1103), 1102);
  d.CheckRadioButton(1101, 1103, 1101);
  EXPECT_EQ(d.IsDlgButtonChecked(1102), BST_UNCHECKED);
  d.CheckDlgButton(1103, BST_CHECKED);
  EXPECT_EQ(d.GetCheckedRadioButton(1101, 1103), 1103);
  EXPECT_EQ(d.IsDlgButtonChecked(1101), BST_UNCHECKED);
  d.CheckDlgButton(1103, BST_UNCHECKED);
  EXPECT_EQ(d.GetCheckedRadioButton(1101, 1103), 0);
  d.GetDlgItem(1101)->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(d.GetDlgItem(1101), &enter);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(d.IsDlgButtonChecked(1101), BST_UNCHECKED);

  // A bitmap shows at its own size where it fits inside the frame, else scaled down keeping its shape.
  auto* small = d.Item<QPushButton>(1101);
  QPixmap lamp(12, 12), wide(200, 40);
  lamp.fill(Qt::green);
  wide.fill(Qt::green);
  SetButtonBitmap(small, lamp);
  EXPECT_EQ(small->iconSize(), QSize(12, 12));
  SetButtonBitmap(small, wide);
  const QSize fitted = small->iconSize();
  EXPECT_LT(fitted.width(), small->width() - 1);
  EXPECT_LT(fitted.height(), small->height() - 1);
  EXPECT_NEAR(fitted.width(), fitted.height() * 5, 5);
  SetButtonBitmap(small, QPixmap());
  EXPECT_TRUE(small->icon().isNull());
}

namespace {

const char kTextBoxes[] = R"(DIALOG 303 "Texts" 200 120
EDITTEXT 1201 "" 5 5 150 12 autohscroll
EDITTEXT 1202 "" 5 20 150 12 autohscroll
EDITTEXT 1203 "" 5 35 150 12 autohscroll
EDITTEXT 1204 "" 5 50 150 12 autohscroll
EDITTEXT 1205 "" 5 65 150 30 multiline autovscroll wantreturn vscroll
)";

// Boxes of the limits the pages give (a password, a label, an assignment text, a path, credentials over
// several lines), each checked as the pages check them.
class TextBoxesDlg : public CDialog {
 public:
  static constexpr int kIds[] = {1201, 1202, 1203, 1204, 1205};
  static constexpr int kLimits[] = {10, 40, 64, 260, 256};
  QString m_text[5];

  TextBoxesDlg() : CDialog(Parse()) {}
  static CDlgTemplate Parse() {
    CDlgTemplate t;
    QString error;
    EXPECT_TRUE(ParseDialogTemplate(kTextBoxes, t, error)) << error.toStdString();
    return t;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    for (int i = 0; i < 5; ++i) {
      DDX_Text(pDX, kIds[i], m_text[i]);
      DDV_MaxChars(pDX, m_text[i], kLimits[i]);
    }
  }
};

// Each code point as one key, the way a keyboard or a compose key sends them.
void TypeKeys(QWidget* box, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString key = text.mid(i, n);
    i += n - 1;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
  }
}

}  // namespace

// A text box of every limit, as a person fills it near the end: by keys, by the clipboard or by an input
// method, with an emoji, a letter and its accent, and right-to-left text with and without marks. The box
// holds whole characters only, sounds what it refuses, takes the text back with Undo, and the exchange
// takes what it shows.
TEST_F(DialogTest, TextBoxHoldsWholeCharactersAtItsLimit) {
  const QString emoji = QStringLiteral(u"\U0001F600");
  const QString arabic = QStringLiteral(u"\u0645\u064E\u0631\u062D\u064E\u0628\u0627");  // marks after 1 and 4
  const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD");
  const struct {
    const char* name;
    int room;  // units left below the limit
    QString input;
    QString typedKept;
    int typedBeeps;
    QString pastedKept;  // by the clipboard or an input method, at once
  } rows[] = {
      {"an emoji one unit short", 1, emoji, "", 1, ""},
      {"an emoji that fits", 2, emoji, emoji, 0, emoji},
      {"a letter and its accent one unit short", 1, QStringLiteral(u"e\u0301"), "e", 1, ""},
      {"an emoji inside the cut", 3, "xy" + emoji + "z", "xyz", 1, "xy"},
      {"right-to-left with marks", 2, arabic, arabic.left(2), 5, arabic.left(2)},
      {"a right-to-left letter without its mark", 1, arabic, arabic.left(1), 6, ""},
      {"right-to-left that fits", 4, hebrew, hebrew, 0, hebrew},
  };
  enum How { Keys, CtrlV, InputMethod };
  TextBoxesDlg dlg;
  ui.AnswerDialog(303, [&](CDialog& d) {
    for (int i = 0; i < 5; ++i) {
      QWidget* box = d.GetDlgItem(TextBoxesDlg::kIds[i]);
      ASSERT_NE(box, nullptr);
      const int limit = TextBoxesDlg::kLimits[i];
      for (const auto& r : rows) {
        for (How how : {Keys, CtrlV, InputMethod}) {
          SCOPED_TRACE(QStringLiteral("limit %1, %2, by %3").arg(limit).arg(r.name).arg(int(how)).toStdString());
          const QString start(limit - r.room, u'a');
          d.SetDlgItemText(TextBoxesDlg::kIds[i], start);
          box->setFocus();
          if (auto* line = qobject_cast<QLineEdit*>(box)) line->end(false);
          if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) lines->moveCursor(QTextCursor::End);
          ui.beeps = 0;
          switch (how) {
            case Keys: TypeKeys(box, r.input); break;
            case CtrlV:
              QGuiApplication::clipboard()->setText(r.input);
              QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
              break;
            case InputMethod: {
              QInputMethodEvent commit;
              commit.setCommitString(r.input);
              QCoreApplication::sendEvent(box, &commit);
              break;
            }
          }
          const QString kept = how == Keys ? r.typedKept : r.pastedKept;
          EXPECT_EQ(d.GetDlgItemText(TextBoxesDlg::kIds[i]), start + kept);
          EXPECT_EQ(ui.beeps, how == Keys ? r.typedBeeps : (kept == r.input ? 0 : 1));
          ui.Clear();
          ASSERT_TRUE(d.UpdateData(true)) << "what the box shows fits its check";
          EXPECT_EQ(dlg.m_text[i], start + kept);
          if (!kept.isEmpty()) {
            QTest::keySequence(box, QKeySequence::Undo);
            EXPECT_EQ(d.GetDlgItemText(TextBoxesDlg::kIds[i]), start) << "Undo takes the text back";
          }
        }
      }
    }
    d.ClickButton(IDCANCEL);
  });
  dlg.DoModal();
}
