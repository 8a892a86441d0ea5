#include "vistrel/simul/CSimulCfigPage.h"

#include <QDir>
#include <QFileInfo>

#include "vistrel/common/core/Strings.h"
#include "vistrel/simul/SimulMsg.h"

namespace {
constexpr unsigned IDS_SIMUL_FILE_DAMAGED = 195;
constexpr unsigned IDS_SIMUL_FILE_UNREAD = 340;
constexpr unsigned IDS_SIMUL_FOLDER_MISSING = 3445;
}

CSimulCfigPage::CSimulCfigPage(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                               QWidget* parent)
    : CDialog2(dialogId, parent), m_pageIndex(pageIndex), m_address(address), m_type(type), m_descId(descId)
{
}

CSimulCfigPage::CSimulCfigPage(const CDlgTemplate& tmpl, int pageIndex, int address, int type, unsigned descId,
                               QWidget* parent)
    : CDialog2(tmpl, parent), m_pageIndex(pageIndex), m_address(address), m_type(type), m_descId(descId)
{
}

bool CSimulCfigPage::CreatePage(QWidget* parent)
{
  LoadXml();
  if (!Create(parent)) return false;
  hide();
  UpdateData(false);
  TellLoadDamage();
  return true;
}

void CSimulCfigPage::LoadXml()
{
  ReadSimulNodeFile(
      FilePath(), m_type, m_dbVer, [this](const QString& name, CXmlStream& xs) { ReadElement(name, xs); }, {},
      &m_loadDamageLine, &m_loadRefused);
}

void CSimulCfigPage::TellLoadDamage()
{
  if (TellIfRefused() || !m_loadDamageLine) return;
  MessageBox(LoadFormatMessage(IDS_SIMUL_FILE_DAMAGED, QDir::toNativeSeparators(SavedPath()), m_loadDamageLine),
             std::nullopt, MB_OK | MB_ICONEXCLAMATION);
  m_loadDamageLine = 0;
}

SimulFileResult CSimulCfigPage::SaveXml(QString& why)
{
  // The model's name as the user reads it; written as it stands.
  return WriteSimulNodeFile(
      FilePath(), m_type, LoadString(m_descId), m_dbVer, [this](CXmlStream& xs) { WriteElements(xs); }, &why);
}

bool CSimulCfigPage::TellIfRefused()
{
  if (m_loadRefused.isEmpty()) return false;
  MessageBox(LoadFormatMessage(IDS_SIMUL_FILE_UNREAD, QDir::toNativeSeparators(SavedPath()), m_loadRefused),
             std::nullopt, MB_OK | MB_ICONEXCLAMATION);
  return true;
}

void CSimulCfigPage::OnOK()
{
  if (TellIfRefused()) return;
  if (!UpdateData(true)) return;
  QString why;
  const SimulFileResult r = SaveXml(why);
  const QString file = QDir::toNativeSeparators(SavedPath());
  const QString folder = QDir::toNativeSeparators(QFileInfo(SavedPath()).absolutePath());
  if (r == SimulFileResult::NoFolder)
    MessageBox(LoadFormatMessage(IDS_SIMUL_FOLDER_MISSING, folder, file), std::nullopt, MB_OK | MB_ICONEXCLAMATION);
  else if (r == SimulFileResult::Failed)
    MessageBox(QStringLiteral("The file %1 could not be written: %2").arg(file, why), std::nullopt,
               MB_OK | MB_ICONEXCLAMATION);
  // Told whether or not the file was written: the service keeps its node in step with what the file holds.
  if (m_pPage) m_pPage->SendToService(SimulNodeCfig(m_address));
}

void CSimulCfigPage::OnCancel()
{
  hide();
}
