#include "vistrel/app/CBulkRetrieval.h"

#include "vistrel/app/EvadExport.h"
#include "vistrel/app/IProcessLauncher.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/WndMessage.h"

#include <QDir>
#include <QFileInfo>
#include <thread>

namespace {

struct TagRow {
  int type;
  int stringId;
  const char* tag;
};

const TagRow kTags[] = {
    {0x005, 706, "SBRX"},  {0x006, 707, "SBRD"},    {0x200, 493, "NIU"},   {0x201, 494, "RNVX"},
    {0x202, 495, "RNVX"},  {0x203, 496, "ZNDR"},    {0x204, 497, "16IO"},  {0x206, 499, "6300"},
    {0x207, 500, "MRN"},   {0x208, 501, "CV"},      {0x209, 502, "BT"},    {0x20A, 503, "ZNDR_LT"},
    {0x20B, 508, "HV20"},  {0x20C, 506, ""},        {0x20D, 505, "HV4"},   {0x20F, 504, "HVK"},
    {0x212, 511, "KD300"}, {0x213, 512, "RV800"},   {0x214, 513, "GX200"}, {0x600, 602, "PAVK"},
    {0x601, 603, "JTKA"},  {0x602, 604, "MXNA"},    {0x603, 605, "ZLTO"},  {0x604, 606, "TIRZ"},
    {0x800, 902, "SU"},    {0x801, 903, "S2"},
};

constexpr int kResponding = 4;

}  // namespace

bool RetrieveDeviceTag(int type, int* stringId, QString* tag) {
  for (const TagRow& r : kTags) {
    if (r.type == type) {
      *stringId = r.stringId;
      *tag = QString::fromLatin1(r.tag);
      return true;
    }
  }
  return false;
}

QString RetrieveModuleDefaultPath(const QString& rootDir) {
  const int cut = rootDir.lastIndexOf(QLatin1Char('/'));
  return rootDir.left(cut + 1) + QStringLiteral("Dravik/DRK.exe");
}

QStringList RetrieveArgs(const QString& familyTag, const QString& deviceTag, const QString& ipText,
                         int serviceNo, int address, const QString& destFolder) {
  QStringList argv{QStringLiteral("DRK.exe"), QStringLiteral("/%1:%2").arg(familyTag, deviceTag),
                   QStringLiteral("/TCP-") + ipText, QStringLiteral("/QV-%1:%2").arg(serviceNo).arg(address)};
  // The folder travels as one argument, so blanks and quotes in it need no quoting.
  argv << (destFolder.isEmpty() ? QStringLiteral("/FS") : QStringLiteral("/FS-") + destFolder + QLatin1Char('/'));
  return argv;
}

void CBulkRetrieval::SetNodes(const int types[200], const int commStates[200]) {
  m_rows.fill(RetrieveRow{});
  m_rows[0].address = 0;
  m_rows[0].commState = kResponding;
  for (int i = 1; i < kRecords; ++i) {
    RetrieveRow& r = m_rows[i];
    r.serviceNo = m_serviceNo;
    r.address = i;
    r.commState = commStates[i - 1];
    if (!RetrieveDeviceTag(types[i - 1], &r.stringId, &r.deviceTag)) r.address = -1;
  }
}

void CBulkRetrieval::Begin(const QString& modulePath) {
  if (!Idle()) return;
  m_modulePath = modulePath;
  g_RetrieveToolPath = modulePath;
  QDir().mkdir(m_destFolder);  // one level; a failure shows in the module's results
  for (const RetrieveRow& r : m_rows)
    if (r.listIndex >= 0) m_ui.SetPicture(r.listIndex, 0);
  m_ipText = QStringLiteral("%1.%2.%3.%4")
                 .arg((m_targetIp >> 24) & 0xFF)
                 .arg((m_targetIp >> 16) & 0xFF)
                 .arg((m_targetIp >> 8) & 0xFF)
                 .arg(m_targetIp & 0xFF);
  m_familyTag = m_family == 2 ? QStringLiteral("VL") : m_family == 8 ? QStringLiteral("DV") : QString();
  m_curRow = 0;
  m_ui.SetButton(false, true);
  Step(false, false);
}

void CBulkRetrieval::Abort() {
  if (Idle()) return;
  m_curRow = kAbortRow;
  m_ui.SetButton(false, false);
}

void CBulkRetrieval::OnToolDone(bool ok) {
  if (m_runningRow < 0) return;  // no run of ours is in progress
  Step(true, ok);
}

void CBulkRetrieval::Step(bool nodeEnded, bool ok) {
  if (m_curRow == 0 && m_rows[0].checked && m_rows[0].listIndex >= 0) {
    const QString doc = m_rootDir + QStringLiteral("/Network %1/QV.xml").arg(m_serviceNo);
    const QString copy = m_destFolder + QStringLiteral("/QV_%1 %2.xml")
                                            .arg(m_serviceNo)
                                            .arg(CurrentLocalTime().toString(QStringLiteral("yyyyMMdd_HHmm")));
    QString error;
    const bool copied = CopyFileReplacing(doc, copy, &error);
    m_ui.SetPicture(m_rows[0].listIndex, copied ? 1 : 2);
    if (!copied) m_ui.ShowCopyFailed(error);
  } else if (nodeEnded && m_runningRow > 0) {
    // A module that could not start or ended with a failure gets the red cross, not the check.
    m_ui.SetPicture(m_rows[m_runningRow].listIndex, ok ? 1 : 2);
  }
  m_runningRow = -1;
  while (++m_curRow <= kAbortRow) {
    const RetrieveRow& r = m_rows[m_curRow];
    if (!r.checked || r.address < 0) continue;
    m_ui.SelectRow(r.listIndex);
    if (r.commState == kResponding) {
      m_moduleArgs = RetrieveArgs(m_familyTag, r.deviceTag, m_ipText, m_serviceNo, r.address, m_destFolder);
      g_RetrieveToolCmdLine = m_moduleArgs.mid(1).join(QLatin1Char(' '));
      m_runningRow = m_curRow;
      m_ui.StartWorker(m_modulePath, m_moduleArgs);
      return;
    }
    m_ui.SetPicture(r.listIndex, 2);
    m_ui.ShowOffline(r.address, r.stringId);
  }
  m_ui.SelectRow(-1);
  m_ui.SetButton(true, true);
  m_curRow = -1;
}

void CRetrieveMailbox::Detach() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_target = nullptr;
}

void CRetrieveMailbox::Post(bool ok) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_target) PostMsg(m_target, WM_QV_TOOL_DONE, ok ? 1 : 0, 0);
}

void StartRetrieveWorker(IProcessLauncher& launcher, const QString& program, const QStringList& argv,
                         const std::shared_ptr<CRetrieveMailbox>& mailbox) {
  std::thread([&launcher, program, argv, mailbox] {
    const ProcessRecord rec = launcher.Start(program, argv);
    bool ok = false;
    if (!rec.IsEmpty()) ok = launcher.WaitForEnd(rec, -1) && launcher.ExitStatus(rec) == 0;
    mailbox->Post(ok);
  }).detach();
}
