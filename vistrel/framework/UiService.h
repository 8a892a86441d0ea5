#pragma once
// Message boxes, file dialogs and modal dialogs all go through one service: the Qt one by default, and in
// tests CFakeUiService, which answers from a script given in advance and records what was shown.
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "vistrel/framework/UiTypes.h"

class CDialog;
class CFileDialog;
class QMenu;
class QPoint;

class IUiService {
 public:
  virtual ~IUiService() = default;
  // Returns the id of the button pressed (IDOK, IDYES...).
  virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) = 0;
  // Fills the dialog's chosen path on IDOK; returns IDOK or IDCANCEL.
  virtual int RunFileDialog(CFileDialog& dlg) = 0;
  // Builds the dialog (controls and OnInitDialog), runs it modally and returns its result.
  virtual int RunModal(CDialog& dlg) = 0;
  // Shows a context menu; the id of the command chosen (its action's data), 0 when dismissed.
  virtual int TrackPopupMenu(QMenu& menu, const QPoint& globalPos) = 0;
  // MessageBeep: input a control refused.
  virtual void Beep();
  // The wait cursor over every window while the application works (nested: the last end takes it away).
  virtual void BeginWaitCursor();
  virtual void EndWaitCursor();
};

// The service in use (the Qt one unless a test installed another).
IUiService& UiService();
void SetUiService(IUiService* service);  // null restores the Qt service; not owned

// The program's default message-box caption (the program's name).
void SetAppTitle(const QString& title);
QString AppTitle();

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type = MB_OK);
// With the program's name as caption and the active window as owner.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);

// An open or save file dialog. The filter is in the "Text files (*.txt)|*.txt|All Files (*.*)|*.*||" form.
class CFileDialog {
 public:
  CFileDialog(bool openFileDialog, const QString& defExt = {}, const QString& fileName = {},
              unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = {},
              QWidget* parent = nullptr);
  int DoModal();
  QString GetPathName() const { return m_path; }
  QString GetFileName() const;  // the name without folder
  QString GetFileExt() const;   // without the dot

  bool m_open;
  QString m_defExt;
  QString m_fileName;  // initial name, may hold a folder
  unsigned m_flags;
  QString m_filter;
  QWidget* m_parent;
  QString m_title;      // empty: the default "Open" / "Save As"
  QString m_path;       // the chosen path after IDOK

  // The filter as Qt takes it ("Text files (*.txt);;All Files (*)").
  QStringList QtFilters() const;
};

class CQtUiService : public IUiService {
 public:
  int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) override;
  int RunFileDialog(CFileDialog& dlg) override;
  int RunModal(CDialog& dlg) override;
  int TrackPopupMenu(QMenu& menu, const QPoint& globalPos) override;
};

// Test double. Message boxes take queued answers (else the default button of their type), file dialogs
// queued paths (else Cancel), modal dialogs a queued script per dialog id that drives the dialog like a
// user (else the user presses Cancel). Everything shown is recorded in order.
class CFakeUiService : public IUiService {
 public:
  enum class Kind { MessageBox, FileDialog, Dialog, PopupMenu };
  struct Shown {
    Kind kind;
    QString text;       // message text; file dialog: initial name; dialog: its caption; menu: its items
    QString caption;    // message caption; file dialog: filter
    unsigned type = 0;  // message-box type; file dialog: flags
    unsigned dialogId = 0;
    bool open = false;  // file dialog: open (true) or save
    QString defExt;
    int result = 0;     // the button pressed / the dialog's result
  };

  CFakeUiService();
  ~CFakeUiService() override;  // uninstalls itself when installed

  void AnswerMessageBox(int button) { m_boxAnswers.push_back(button); }
  // Runs while the next message box is up, as a message arriving under it would; a box that the action
  // ends (a window going under it) answers as closed without a button.
  void WhileMessageBox(std::function<void()> action) { m_whileBox.push_back(std::move(action)); }
  void AnswerFileDialog(const QString& path) { m_fileAnswers.push_back(path); }
  void CancelFileDialog() { m_fileAnswers.push_back(std::nullopt); }
  // The command to choose from the next context menu (0: dismiss it). A disabled item is not chosen.
  void AnswerPopupMenu(int commandId) { m_menuAnswers.push_back(commandId); }
  // The script runs with the dialog built, initialised and shown; it ends it (ClickButton(IDOK)...).
  // When it leaves the dialog open the user presses Cancel afterwards.
  void AnswerDialog(unsigned dialogId, std::function<void(CDialog&)> script) {
    m_dialogScripts[dialogId].push_back(std::move(script));
  }

  std::vector<Shown> shown;
  int beeps = 0;
  // How often the wait cursor was set, and how many are up now (it is set as the Qt service sets it).
  int waitCursorsSet = 0;
  int waitCursorDepth = 0;
  std::vector<Shown> MessageBoxes() const;
  const Shown* LastMessageBox() const;
  void Clear() { shown.clear(); }

  int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) override;
  int RunFileDialog(CFileDialog& dlg) override;
  int RunModal(CDialog& dlg) override;
  int TrackPopupMenu(QMenu& menu, const QPoint& globalPos) override;
  void Beep() override { ++beeps; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  std::deque<int> m_menuAnswers;
  std::deque<int> m_boxAnswers;
  std::deque<std::function<void()>> m_whileBox;
  std::deque<std::optional<QString>> m_fileAnswers;
  std::map<unsigned, std::deque<std::function<void(CDialog&)>>> m_dialogScripts;
};

// The default button of a message-box type (its MB_DEFBUTTONn among the type's buttons).
int DefaultMessageBoxButton(unsigned type);
// The answer of a box closed without a button: Cancel, No or Abort where it has one, else its last button.
int ClosedMessageBoxButton(unsigned type);
