#include "vistrel/framework/UiService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/ModalLoops.h"

namespace {
CQtUiService g_qtService;
IUiService* g_service = nullptr;
QString g_appTitle;

std::vector<int> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

QMessageBox::StandardButton QtButton(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}
}  // namespace

IUiService& UiService() { return g_service ? *g_service : static_cast<IUiService&>(g_qtService); }
void SetUiService(IUiService* service) { g_service = service; }

void SetAppTitle(const QString& title) { g_appTitle = title; }
QString AppTitle() { return g_appTitle.isEmpty() ? QCoreApplication::applicationName() : g_appTitle; }

int ClosedMessageBoxButton(unsigned type) {
  // Closed without a button: never a Yes or an OK of a question.
  std::vector<int> ids = ButtonsOf(type);
  for (int id : {IDCANCEL, IDNO, IDABORT})
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return id;
  return ids.back();
}

int DefaultMessageBoxButton(unsigned type) {
  std::vector<int> ids = ButtonsOf(type);
  size_t def = (type & MB_DEFMASK) >> 8;
  return ids[def < ids.size() ? def : 0];
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) {
  return UiService().MessageBox(owner, text, caption, type);
}

int AfxMessageBox(const QString& text, unsigned type) {
  return UiService().MessageBox(QApplication::activeWindow(), text, AppTitle(), type);
}

// ---- CFileDialog

CFileDialog::CFileDialog(bool openFileDialog, const QString& defExt, const QString& fileName, unsigned flags,
                         const QString& filter, QWidget* parent)
    : m_open(openFileDialog), m_defExt(defExt), m_fileName(fileName), m_flags(flags), m_filter(filter), m_parent(parent) {}

int CFileDialog::DoModal() { return UiService().RunFileDialog(*this); }

QString CFileDialog::GetFileName() const { return QFileInfo(m_path).fileName(); }
QString CFileDialog::GetFileExt() const { return QFileInfo(m_path).suffix(); }

QStringList CFileDialog::QtFilters() const {
  QStringList out;
  QStringList parts = m_filter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i];
    if (desc.isEmpty()) break;  // the "||" end
    QStringList pats = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : pats) {
      p = p.trimmed();
      if (p == u"*.*") p = QStringLiteral("*");  // every file, with or without a dot
    }
    // Qt reads the patterns from the last parenthesis of the text; drop the one the text has.
    static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    desc.remove(trailing);
    out << QStringLiteral("%1 (%2)").arg(desc, pats.join(u' '));
  }
  return out;
}

// ---- CQtUiService

namespace {
// The wait cursors the Qt service set that are still up.
int g_waitCursors = 0;

// A question or a dialog is answered with the arrow, also while the work that asks it has the wait cursor.
class CArrowWhileAsked {
 public:
  CArrowWhileAsked() : m_on(g_waitCursors > 0) {
    if (m_on) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~CArrowWhileAsked() {
    if (m_on) QGuiApplication::restoreOverrideCursor();
  }
  CArrowWhileAsked(const CArrowWhileAsked&) = delete;
  CArrowWhileAsked& operator=(const CArrowWhileAsked&) = delete;

 private:
  bool m_on;
};
}  // namespace

void IUiService::Beep() { QApplication::beep(); }

void IUiService::BeginWaitCursor() {
  ++g_waitCursors;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void IUiService::EndWaitCursor() {
  if (g_waitCursors <= 0) return;
  --g_waitCursors;
  QGuiApplication::restoreOverrideCursor();
}

int CQtUiService::MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) {
  const CArrowWhileAsked arrow;
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  std::vector<int> ids = ButtonsOf(type);
  for (int id : ids) box.addButton(QtButton(id));
  box.setDefaultButton(QtButton(DefaultMessageBoxButton(type)));
  // Esc and the close box mean Cancel when there is one, else the only button (OK).
  bool hasCancel = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end();
  if (hasCancel) box.setEscapeButton(QMessageBox::Cancel);
  else if (ids.size() == 1) box.setEscapeButton(QtButton(ids.front()));
  {
    CModalLoop loop(&box, [&box] { box.done(0); });
    if (!loop.Ended()) box.exec();
  }
  QAbstractButton* clicked = box.clickedButton();
  for (int id : ids)
    if (clicked && box.button(QtButton(id)) == clicked) return id;
  return ClosedMessageBoxButton(type);
}

int CQtUiService::RunFileDialog(CFileDialog& dlg) {
  const CArrowWhileAsked arrow;
  QFileDialog fd(dlg.m_parent, dlg.m_title);
  fd.setAcceptMode(dlg.m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  fd.setFileMode(dlg.m_open ? (dlg.m_flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile)
                            : QFileDialog::AnyFile);
  QFileDialog::Options opts;
  if (!(dlg.m_flags & OFN_OVERWRITEPROMPT)) opts |= QFileDialog::DontConfirmOverwrite;
  fd.setOptions(opts);
  if (!dlg.m_defExt.isEmpty()) fd.setDefaultSuffix(dlg.m_defExt);
  QStringList filters = dlg.QtFilters();
  if (!filters.isEmpty()) fd.setNameFilters(filters);
  if (!dlg.m_fileName.isEmpty()) {
    QFileInfo fi(dlg.m_fileName);
    if (dlg.m_fileName.contains(u'/')) fd.setDirectory(fi.absolutePath());
    fd.selectFile(fi.fileName());
  }
  int done = 0;
  {
    CModalLoop loop(&fd, [&fd] { fd.reject(); });
    done = loop.Ended() ? QDialog::Rejected : fd.exec();
  }
  if (done != QDialog::Accepted || fd.selectedFiles().isEmpty()) return IDCANCEL;
  dlg.m_path = fd.selectedFiles().front();
  return IDOK;
}

int CQtUiService::RunModal(CDialog& dlg) {
  const CArrowWhileAsked arrow;
  if (!dlg.BuildAndInit()) return -1;
  if (dlg.IsEnded()) return dlg.ModalResult();  // ended during its initialisation
  {
    CModalLoop loop(&dlg, [&dlg] { dlg.EndDialog(IDCANCEL); });
    if (loop.Ended()) dlg.EndDialog(IDCANCEL);
    else dlg.exec();
  }
  return dlg.ModalResult();
}

int CQtUiService::TrackPopupMenu(QMenu& menu, const QPoint& globalPos) {
  const CArrowWhileAsked arrow;
  QAction* a = nullptr;
  {
    CModalLoop loop(&menu, [&menu] { menu.close(); });
    if (!loop.Ended()) a = menu.exec(globalPos);
  }
  return a && a->data().isValid() ? a->data().toInt() : 0;
}

// ---- CFakeUiService

namespace {
void Collect(QMenu& menu, QStringList& texts, std::map<int, QAction*>& byId) {
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) { texts << QStringLiteral("-"); continue; }
    if (a->menu()) { Collect(*a->menu(), texts, byId); continue; }
    texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (grayed)"));
    if (a->data().isValid()) byId[a->data().toInt()] = a;
  }
}
}  // namespace

void CFakeUiService::BeginWaitCursor() {
  ++waitCursorsSet;
  ++waitCursorDepth;
  IUiService::BeginWaitCursor();
}

void CFakeUiService::EndWaitCursor() {
  --waitCursorDepth;
  IUiService::EndWaitCursor();
}

int CFakeUiService::TrackPopupMenu(QMenu& menu, const QPoint&) {
  QStringList texts;
  std::map<int, QAction*> byId;
  Collect(menu, texts, byId);
  int answer = 0;
  if (!m_menuAnswers.empty() && !ModalLoopsEnding()) {
    answer = m_menuAnswers.front();
    m_menuAnswers.pop_front();
  }
  auto it = byId.find(answer);
  if (it == byId.end() || !it->second->isEnabled()) answer = 0;
  shown.push_back(Shown{Kind::PopupMenu, texts.join(u'|'), {}, 0, 0, false, {}, answer});
  return answer;
}


CFakeUiService::CFakeUiService() = default;

CFakeUiService::~CFakeUiService() {
  if (g_service == this) g_service = nullptr;
}

int CFakeUiService::MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) {
  // While the program ends, a box closes at once, as the Qt one does; the answers wait.
  const bool ending = ModalLoopsEnding();
  int answer = ending ? ClosedMessageBoxButton(type) : DefaultMessageBoxButton(type);
  if (!ending && !m_boxAnswers.empty()) {
    answer = m_boxAnswers.front();
    m_boxAnswers.pop_front();
  }
  const size_t index = shown.size();
  shown.push_back(Shown{Kind::MessageBox, text, caption, type, 0, false, {}, answer});
  if (!ending && !m_whileBox.empty()) {
    auto action = std::move(m_whileBox.front());
    m_whileBox.pop_front();
    bool ended = false;
    {
      CModalLoop loop(owner, [&ended] { ended = true; });
      action();
    }
    if (ended) answer = ClosedMessageBoxButton(type);
    shown[index].result = answer;
  }
  return answer;
}

int CFakeUiService::RunFileDialog(CFileDialog& dlg) {
  std::optional<QString> answer;
  if (!m_fileAnswers.empty() && !ModalLoopsEnding()) {
    answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
  }
  int result = answer ? IDOK : IDCANCEL;
  if (answer) {
    QString path = *answer;
    // The platform adds the default extension to a name typed without one.
    if (!dlg.m_defExt.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += u'.' + dlg.m_defExt;
    dlg.m_path = path;
  }
  shown.push_back(Shown{Kind::FileDialog, dlg.m_fileName, dlg.m_filter, dlg.m_flags, 0, dlg.m_open, dlg.m_defExt, result});
  return result;
}

int CFakeUiService::RunModal(CDialog& dlg) {
  if (!dlg.BuildAndInit()) return -1;
  size_t index = shown.size();
  shown.push_back(Shown{Kind::Dialog, dlg.windowTitle(), {}, 0, dlg.TemplateId(), false, {}, 0});
  if (!dlg.IsEnded() && ModalLoopsEnding()) dlg.EndDialog(IDCANCEL);
  if (!dlg.IsEnded()) {
    dlg.show();
    dlg.activateWindow();
    auto it = m_dialogScripts.find(dlg.TemplateId());
    if (it != m_dialogScripts.end() && !it->second.empty()) {
      auto script = std::move(it->second.front());
      it->second.pop_front();
      CModalLoop loop(&dlg, [&dlg] { dlg.EndDialog(IDCANCEL); });
      script(dlg);
    }
    if (!dlg.IsEnded()) dlg.SendCommand(IDCANCEL);
    if (!dlg.IsEnded()) dlg.EndDialog(IDCANCEL);
  }
  dlg.hide();
  shown[index].result = dlg.ModalResult();
  return dlg.ModalResult();
}

std::vector<CFakeUiService::Shown> CFakeUiService::MessageBoxes() const {
  std::vector<Shown> out;
  for (const auto& s : shown)
    if (s.kind == Kind::MessageBox) out.push_back(s);
  return out;
}

const CFakeUiService::Shown* CFakeUiService::LastMessageBox() const {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (it->kind == Kind::MessageBox) return &*it;
  return nullptr;
}
