#include "vistrel/app/CBulkConfigDlg.h"

#include "vistrel/app/Companions.h"
#include "vistrel/app/IProcessLauncher.h"
#include "vistrel/common/CFindFile.h"
#include "vistrel/common/CFolderSlctDlg.h"
#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/res/ResImages.h"

#include <QBitmap>
#include <QHeaderView>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kPictureWidth = 18;
constexpr int kStateRole = Qt::UserRole + 20;

std::vector<QIcon> StateImages() {
  QPixmap strip;
  strip.loadFromData(FindImageResource(222));
  if (!strip.isNull()) strip.setMask(strip.createMaskFromColor(Qt::white));
  std::vector<QIcon> icons;
  for (int i = 0; i < 3; ++i)
    icons.push_back(strip.isNull() ? QIcon() : QIcon(strip.copy(i * kPictureWidth, 0, kPictureWidth, strip.height())));
  return icons;
}

QString WithoutFinalSeparators(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

CBulkConfigDlg::CBulkConfigDlg(QWidget* owner, IProcessLauncher* launcher)
    : CDialog(IDD, nullptr),
      m_pOwner(owner),
      m_launcher(launcher ? launcher : &CProcessLauncher::Instance()),
      m_mailbox(std::make_shared<CRetrieveMailbox>(this)),
      m_images(StateImages()) {
  OnCommand(IDC_RETRIEVE, [this] { OnRetrieve(); });
  OnCommand(IDC_BROWSE, [this] { OnBrowse(); });
  // Esc and the close box both come here: during a run they ask first.
  OnCommand(IDCANCEL, [this] { OnClose(); });
  OnMessage(WM_QV_TOOL_DONE, [this](CPostedMsg& m) { OnToolDone(m.wParam != 0); });
}

CBulkConfigDlg::~CBulkConfigDlg() {
  // A module still running reports to nobody once this window is gone.
  m_mailbox->Detach();
}

void CBulkConfigDlg::SetNodes(const int types[200], const int commStates[200]) {
  m_seq.m_serviceNo = m_serviceNo;
  m_seq.SetNodes(types, commStates);
}

bool CBulkConfigDlg::Open() {
  if (!Create(nullptr)) return false;
  show();
  return true;
}

CListCtrl* CBulkConfigDlg::List() const { return Item<CListCtrl>(IDC_LIST); }

bool CBulkConfigDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RestoreWindowPos(QStringLiteral("BulkConfigDlg"), this, false);
  // The program's background, RGB(224,231,237), behind the dialog and its texts.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(224, 231, 237));
  setPalette(pal);
  setAutoFillBackground(true);
  m_seq.m_serviceNo = m_serviceNo;
  m_seq.m_family = m_family;
  m_seq.m_targetIp = m_targetIp;
  m_seq.m_targetIsLocal = m_targetIsLocal;
  m_seq.m_rootDir = g_RootDir;
  m_destFolder = AppProfile().GetProfileString(
      QStringLiteral("Settings"), QStringLiteral("Path_ConfigRetrieve"),
      QStringLiteral("%1/Network %2/Node Config").arg(g_RootDir).arg(m_serviceNo));
  SetDlgItemText(IDC_DEST, m_destFolder);
  if (QPixmap icon; icon.loadFromData(FindImageResource(128))) setWindowIcon(QIcon(icon));

  CListCtrl* list = List();
  m_filling = true;
  list->InsertColumn(COL_CHECK, QStringLiteral("\u2610"), CListCtrl::LVCFMT_LEFT, 25);
  list->InsertColumn(COL_DEVICE, LoadString(160));
  list->InsertColumn(COL_STATE, QString(), CListCtrl::LVCFMT_CENTER, 20);
  list->header()->setSectionsClickable(true);
  connect(list->header(), &QHeaderView::sectionClicked, this, [this](int col) {
    if (col == COL_CHECK) OnHeaderCheck();
  });
  connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) { OnItemChanged(it); });
  auto addRow = [&](RetrieveRow& r, const QString& text) {
    const int row = list->InsertItem(list->GetItemCount(), QString());
    QTreeWidgetItem* it = list->topLevelItem(row);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(COL_CHECK, Qt::Unchecked);
    it->setText(COL_DEVICE, text);
    it->setTextAlignment(COL_STATE, Qt::AlignHCenter);
    r.listIndex = row;
    SetPicture(row, 0);
  };
  // Only on this computer is the service's document at hand.
  if (m_targetIsLocal) addRow(m_seq.m_rows[0], LoadFormatMessage(173, m_serviceNo));
  for (int a = 1; a < CBulkRetrieval::kRecords; ++a) {
    RetrieveRow& r = m_seq.m_rows[a];
    if (r.address >= 0) addRow(r, QStringLiteral("%1: %2").arg(r.address).arg(LoadString(r.stringId)));
  }
  list->resizeColumnToContents(COL_DEVICE);
  list->setColumnWidth(COL_DEVICE, list->columnWidth(COL_DEVICE) + 20);
  m_filling = false;
  m_open = true;
  return true;
}

int CBulkConfigDlg::RowOf(int address) const {
  return address >= 0 && address < CBulkRetrieval::kRecords ? m_seq.m_rows[address].listIndex : -1;
}

int CBulkConfigDlg::RowPicture(int row) const {
  QTreeWidgetItem* it = List() ? List()->topLevelItem(row) : nullptr;
  return it ? it->data(COL_STATE, kStateRole).toInt() : -1;
}

void CBulkConfigDlg::OnItemChanged(QTreeWidgetItem* item) {
  if (m_filling || !item) return;
  // The row's text begins with its address; the service row's text gives 0.
  const QString text = item->text(COL_DEVICE);
  int digits = 0;
  while (digits < text.size() && text[digits].isDigit()) ++digits;
  const int address = text.left(digits).toInt();
  if (address < 0 || address >= CBulkRetrieval::kRecords) return;
  m_seq.m_rows[address].checked = item->checkState(COL_CHECK) == Qt::Checked;
}

void CBulkConfigDlg::OnHeaderCheck() {
  CListCtrl* list = List();
  m_headerChecked = !m_headerChecked;
  for (int i = 0; i < list->GetItemCount(); ++i)
    list->topLevelItem(i)->setCheckState(COL_CHECK, m_headerChecked ? Qt::Checked : Qt::Unchecked);
  list->headerItem()->setText(COL_CHECK, m_headerChecked ? QStringLiteral("\u2611") : QStringLiteral("\u2610"));
}

void CBulkConfigDlg::SaveDestination() {
  AppProfile().WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Path_ConfigRetrieve"), m_destFolder);
}

void CBulkConfigDlg::OnBrowse() {
  CFolderSlctDlg dlg(this);
  dlg.SetPath(m_destFolder + QLatin1Char('/'));
  if (dlg.DoModal() == IDOK) {
    m_destFolder = WithoutFinalSeparators(dlg.GetPath());
    SetDlgItemText(IDC_DEST, m_destFolder);
  }
  SaveDestination();
}

void CBulkConfigDlg::OnRetrieve() {
  if (m_seq.Idle()) {
    const QString hkcu = QStringLiteral("Path_DRK");
    QString path = ReadHkcuValue(hkcu, RetrieveModuleDefaultPath(g_RootDir));
    if (!ProgramFileExists(path)) {
      CFindFile find(path, this);
      if (find.DoModal() != IDOK) return;
      path = find.m_programPath;
      WriteRegValue(HKEY_CURRENT_USER, hkcu, path);
    }
    m_seq.m_destFolder = m_destFolder;
    m_seq.Begin(path);
  } else if (m_seq.m_curRow < CBulkRetrieval::kAbortRow) {
    m_seq.Abort();
  }
}

void CBulkConfigDlg::OnToolDone(bool ok) { m_seq.OnToolDone(ok); }

void CBulkConfigDlg::OnClose() {
  if (m_seq.NodeRunInProgress()) {
    if (MessageBox(LoadString(146), std::nullopt, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) return;
    m_seq.Abort();
  }
  OnCancel();
}

void CBulkConfigDlg::OnCancel() {
  m_open = false;
  CDialog::OnCancel();
}

void CBulkConfigDlg::OnMove(int, int) {
  if (m_open) SaveWindowPos(QStringLiteral("BulkConfigDlg"), this);
}

void CBulkConfigDlg::SetPicture(int listIndex, int picture) {
  QTreeWidgetItem* it = List() ? List()->topLevelItem(listIndex) : nullptr;
  if (!it) return;
  it->setData(COL_STATE, kStateRole, picture);
  if (picture >= 0 && picture < static_cast<int>(m_images.size())) it->setIcon(COL_STATE, m_images[picture]);
}

void CBulkConfigDlg::SelectRow(int listIndex) {
  CListCtrl* list = List();
  if (listIndex < 0) {
    list->clearSelection();
    return;
  }
  list->clearSelection();
  list->SetItemSelected(listIndex, true);
  list->EnsureVisible(listIndex);
}

void CBulkConfigDlg::ShowOffline(int address, int stringId) {
  // Text 143 is "Device %d: %s Offline".
  QString text = LoadString(143);
  text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(address));
  const int s = static_cast<int>(text.indexOf(QLatin1String("%s")));
  if (s >= 0) text.replace(s, 2, LoadString(stringId));
  MessageBox(text, std::nullopt, MB_OK | MB_ICONEXCLAMATION);
}

void CBulkConfigDlg::ShowCopyFailed(const QString& text) { MessageBox(text, std::nullopt, MB_OK | MB_ICONEXCLAMATION); }

void CBulkConfigDlg::SetButton(bool retrieve, bool enabled) {
  SetDlgItemText(IDC_RETRIEVE, LoadString(retrieve ? 144 : 145));
  EnableDlgItem(IDC_RETRIEVE, enabled);
}

void CBulkConfigDlg::StartWorker(const QString& program, const QStringList& argv) {
  StartRetrieveWorker(*m_launcher, program, argv, m_mailbox);
}
