#include "vistrel/app/CExportEvADDlg.h"

#include "vistrel/common/CFolderSlctDlg.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/Profile.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>

namespace {

constexpr qint64 kWeekSecs = 604800;

QString WithoutFinalSeparators(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

// Runs on the worker: shows through queued calls on the window's thread and waits for the answers.
class CExportEvADDlg::Bridge : public IEvadExportUi {
 public:
  explicit Bridge(CExportEvADDlg* dlg) : m_dlg(dlg) {}
  void SetRange(int days) override {
    QMetaObject::invokeMethod(m_dlg, [d = m_dlg, days] {
      if (auto* p = d->Item<QProgressBar>(IDC_PROGRESS)) p->setRange(0, days);
    }, Qt::QueuedConnection);
  }
  void SetPos(int day) override {
    QMetaObject::invokeMethod(m_dlg, [d = m_dlg, day] {
      if (auto* p = d->Item<QProgressBar>(IDC_PROGRESS)) p->setValue(day);
    }, Qt::QueuedConnection);
  }
  void SetStatus(const QString& text) override {
    QMetaObject::invokeMethod(m_dlg, [d = m_dlg, text] { d->SetDlgItemText(IDC_STATUS, text); }, Qt::QueuedConnection);
  }
  bool AskOverwrite(const QString& copiedName) override {
    CExportEvADDlg* d = m_dlg;
    {
      std::lock_guard<std::mutex> lock(d->m_lock);
      d->m_answer = -1;
    }
    QMetaObject::invokeMethod(d, [d, copiedName] {
      const int r = d->MessageBox(QStringLiteral("%1 already exist. Overwrite?").arg(copiedName), std::nullopt,
                                  MB_YESNO | MB_ICONQUESTION);
      std::lock_guard<std::mutex> lock(d->m_lock);
      d->m_answer = r == IDYES ? 1 : 0;
      d->m_answered.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(d->m_lock);
    d->m_answered.wait(lock, [d] { return d->m_answer >= 0 || d->m_closing; });
    return d->m_answer == 1 && !d->m_closing;
  }
  bool Cancelled() override {
    std::lock_guard<std::mutex> lock(m_dlg->m_lock);
    return m_dlg->m_closing;
  }

 private:
  CExportEvADDlg* m_dlg;
};

CExportEvADDlg::CExportEvADDlg() : CDialog(IDD, nullptr) {
  const qint64 now = CurrentLocalTime().toSecsSinceEpoch();
  m_start = now - kWeekSecs;
  m_end = now;
  m_dest = AppProfile().GetProfileString(QStringLiteral("Settings"), QStringLiteral("EvAD"), QString());
  OnCommand(IDC_BROWSE, [this] { OnBrowse(); });
  OnMessage(WM_QV_EVAD_SOURCE, [this](CPostedMsg& m) { OnSource(static_cast<int>(m.wParam), m.text); });
}

CExportEvADDlg::~CExportEvADDlg() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_closing = true;
    m_answered.notify_all();
  }
  if (m_worker.joinable()) m_worker.join();
}

QDateEdit* CExportEvADDlg::DateCtrl(int id) const {
  return id == IDC_START ? m_startCtrl : id == IDC_END ? m_endCtrl : nullptr;
}

bool CExportEvADDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template keeps edit fields where the date pickers go.
  for (int id : {IDC_START, IDC_END}) {
    QWidget* place = GetDlgItem(id);
    auto* picker = new QDateEdit(this);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    if (place) {
      picker->setGeometry(place->geometry());
      place->hide();
    }
    (id == IDC_START ? m_startCtrl : m_endCtrl) = picker;
  }
  UpdateData(false);
  UpdateOkButton();
  return true;
}

void CExportEvADDlg::DoDataExchange(CDataExchange* pDX) {
  if (pDX->m_bSaveAndValidate) {
    // A picker holds a date; the time of day of the value stays as it was.
    auto take = [](QDateEdit* c, qint64& secs) {
      if (!c) return;
      const QDateTime old = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime);
      secs = QDateTime(c->date(), old.time(), Qt::LocalTime).toSecsSinceEpoch();
    };
    take(m_startCtrl, m_start);
    take(m_endCtrl, m_end);
  } else {
    if (m_startCtrl) m_startCtrl->setDate(EvadLocalDate(m_start));
    if (m_endCtrl) m_endCtrl->setDate(EvadLocalDate(m_end));
    SetDlgItemText(IDC_SOURCE, m_source);
    SetDlgItemText(IDC_DEST, m_dest);
  }
  DDX_Check(pDX, IDC_DELETE_AFTER, m_deleteAfter);
}

void CExportEvADDlg::UpdateOkButton() { EnableDlgItem(IDOK, !m_source.isEmpty() && !m_dest.isEmpty() && !Busy()); }

void CExportEvADDlg::OnSource(int pageIndex, const QString& folder) {
  m_pageIndex = pageIndex;
  m_source = folder;
  SetDlgItemText(IDC_SOURCE, m_source);
  UpdateOkButton();
}

void CExportEvADDlg::OnBrowse() {
  CFolderSlctDlg dlg(this);
  dlg.SetPath(m_dest + QLatin1Char('/'));
  if (dlg.DoModal() != IDOK) return;
  m_dest = WithoutFinalSeparators(dlg.GetPath());
  SetDlgItemText(IDC_DEST, m_dest);
  UpdateOkButton();
}

void CExportEvADDlg::OnOK() {
  if (Busy() || !UpdateData(true)) return;
  EvadExportJob job;
  job.source = WithoutFinalSeparators(m_source);
  job.dest = m_dest;
  job.start = EvadLocalDate(m_start);
  job.end = EvadLocalDate(m_end);
  job.serviceNo = m_pageIndex + 1;
  job.deleteAfter = m_deleteAfter != 0;
  for (int id : {static_cast<int>(IDOK), static_cast<int>(IDC_BROWSE), static_cast<int>(IDC_DELETE_AFTER)})
    EnableDlgItem(id, false);
  m_startCtrl->setEnabled(false);
  m_endCtrl->setEnabled(false);
  m_worker = std::thread([this, job] {
    Bridge bridge(this);
    const EvadExportSummary sum = RunEvadExport(job, bridge);
    if (!bridge.Cancelled()) QMetaObject::invokeMethod(this, [this, sum] { Finish(sum); }, Qt::QueuedConnection);
  });
}

void CExportEvADDlg::Finish(const EvadExportSummary& summary) {
  if (m_worker.joinable()) m_worker.join();
  AppProfile().WriteProfileString(QStringLiteral("Settings"), QStringLiteral("EvAD"), m_dest);
  // A copy that failed is never passed over in silence: which file, and why.
  if (!summary.failures.isEmpty())
    MessageBox(summary.failures.join(QLatin1Char('\n')), std::nullopt, MB_OK | MB_ICONEXCLAMATION);
  emit ExportDone(summary);
  EndDialog(IDOK);
}

void CExportEvADDlg::OnCancel() {
  // Esc and the close box end the window, but not in the middle of a copy.
  if (Busy()) return;
  EndDialog(IDCANCEL);
}

CExportEvADDlg* CExportEvAD::Begin() {
  auto* dlg = new CExportEvADDlg();
  QObject::connect(dlg, &QDialog::finished, dlg, &QObject::deleteLater);
  if (!dlg->Create(nullptr)) {
    delete dlg;
    return nullptr;
  }
  dlg->show();
  return dlg;
}

CExportEvADDlg* StartEvadExport(int pageIndex, const QString& folder) {
  CExportEvADDlg* dlg = CExportEvAD::Begin();
  if (dlg) PostMsg(dlg, WM_QV_EVAD_SOURCE, static_cast<WPARAM>(pageIndex), 0, CMsgPayload::Text(folder));
  return dlg;
}
