#include "vistrel/simul/devices/lumeda/CSimulLdSuCfig.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>

#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"

namespace {

constexpr unsigned IDS_SENSOR_UNIT = 752;
constexpr unsigned IDS_RANGE = 175, IDS_ZONE = 176, IDS_PATH = 178;
constexpr int kEdits[] = {CSimulLdSuCfig::IDC_START,     CSimulLdSuCfig::IDC_END,       CSimulLdSuCfig::IDC_ZONE,
                          CSimulLdSuCfig::IDC_START_LAT, CSimulLdSuCfig::IDC_END_LAT,   CSimulLdSuCfig::IDC_START_LON,
                          CSimulLdSuCfig::IDC_END_LON};

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
  if (!pDX->m_bSaveAndValidate || !pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl)) return;
  if (value < minVal || value > maxVal)
    pDX->Fail(QStringLiteral("Enter a number between %1 and %2.").arg(minVal).arg(maxVal));
}

}  // namespace

CSimulLdSuCfig::CSimulLdSuCfig(int pageIndex, int address, int type, QWidget* parent)
    : CSimulCfigPage(IDD, pageIndex, address, type, IDS_SENSOR_UNIT, parent)
{
  OnNotify(IDC_RANGES, NM_CLICK, [this] {
    auto* list = Item<CListCtrl>(IDC_RANGES);
    const int row = list ? list->GetNextSelected(-1) : -1;
    if (row >= 0) OnClickRanges(row);
  });
  OnCommand(IDC_SPLIT, [this] { OnSplit(); });
  OnCommand(IDC_DELETE, [this] { OnDelete(); });
  for (int id : kEdits) {
    OnNotify(id, EN_CHANGE, [this] { OnRangeEdited(); });
    OnNotify(id, EN_KILLFOCUS, [this] { UpdateRange(); });
  }
}

QString CSimulLdSuCfig::ZoneFilePath() const
{
  return QDir(SimulServiceFolder(m_pageIndex)).filePath(QStringLiteral("LdNode%1.xml").arg(m_address));
}

void CSimulLdSuCfig::LoadXml()
{
  ReadLdZoneFile(ZoneFilePath(), m_type, m_zones, m_dbVer, &m_zoneCount, &m_loadDamageLine, &m_loadRefused);
}

SimulFileResult CSimulLdSuCfig::SaveXml(QString& why)
{
  if (!QFileInfo(ZoneFilePath()).absoluteDir().exists()) return SimulFileResult::NoFolder;
  return WriteLdZoneFile(ZoneFilePath(), m_type, m_zoneCount, m_dbVer, m_zones, &why) ? SimulFileResult::Written
                                                                                   : SimulFileResult::Failed;
}

void CSimulLdSuCfig::Init(ISimulOwner* page)
{
  SetPage(page);
  // CreatePage read the file and told what its read found; a second read could take another state
  // than the one told.
  m_ranges.Fill(m_zones);
  if (IsCreated()) FillList();
}

bool CSimulLdSuCfig::OnInitDialog()
{
  CSimulCfigPage::OnInitDialog();
  if (auto* list = Item<CListCtrl>(IDC_RANGES)) {
    list->InsertColumn(0, LoadString(IDS_RANGE));
    list->InsertColumn(1, LoadString(IDS_ZONE));
    list->InsertColumn(2, LoadString(IDS_PATH));
  }
  FillList();
  return true;
}

void CSimulLdSuCfig::FillList()
{
  ShowRows();
  EnableDlgItem(IDC_SPLIT, false);
  EnableDlgItem(IDC_DELETE, false);
  m_edit = m_ranges.Current();
  m_filling = true;
  UpdateData(false);
  m_filling = false;
}

void CSimulLdSuCfig::ShowRows()
{
  auto* list = Item<CListCtrl>(IDC_RANGES);
  if (!list) return;
  const auto& rows = m_ranges.Rows();
  while (list->GetItemCount() > int(rows.size())) list->DeleteItem(list->GetItemCount() - 1);
  for (int i = 0; i < int(rows.size()); ++i) {
    const LdSuRanges::Row& r = rows[size_t(i)];
    if (i >= list->GetItemCount()) list->InsertItem(i, QString());
    list->SetItemText(i, 0, r.RangeText());
    list->SetItemText(i, 1, QString::number(r.zone));
    list->SetItemText(i, 2, r.path);
    list->SetItemData(i, uintptr_t(r.start));
  }
  for (int c = 0; c < 3; ++c) list->resizeColumnToContents(c);
}

void CSimulLdSuCfig::ShowSelection()
{
  ShowRows();
  if (auto* list = Item<CListCtrl>(IDC_RANGES)) {
    const int row = m_ranges.Selected();
    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemSelected(i, i == row);
  }
  if (auto* e = Item<QLineEdit>(IDC_START)) e->setReadOnly(m_ranges.StartReadOnly());
  if (auto* e = Item<QLineEdit>(IDC_END)) e->setReadOnly(m_ranges.EndReadOnly());
  EnableDlgItem(IDC_SPLIT, m_ranges.CanSplit());
  EnableDlgItem(IDC_DELETE, m_ranges.CanDelete());
  m_edit = m_ranges.Current();
  m_filling = true;
  UpdateData(false);
  m_filling = false;
}

void CSimulLdSuCfig::TraceLast()
{
  TraceText(m_ranges.LastTrace());
}

void CSimulLdSuCfig::DoDataExchange(CDataExchange* pDX)
{
  const LdSuRanges::Edit& b = m_ranges.Current();
  DDX_Text(pDX, IDC_START, m_edit.start);
  DDV_MinMaxInt(pDX, m_edit.start, b.startMin, b.startMax);
  DDX_Text(pDX, IDC_END, m_edit.end);
  DDV_MinMaxInt(pDX, m_edit.end, b.endMin, b.endMax);
  DDX_Text(pDX, IDC_ZONE, m_edit.zone);
  DDV_MinMaxInt(pDX, m_edit.zone, 0, m_zoneCount);
  DDX_TextDouble4(pDX, IDC_START_LAT, m_edit.startLat);
  DDV_MinMaxDouble(pDX, m_edit.startLat, -90, 90);
  DDX_TextDouble4(pDX, IDC_END_LAT, m_edit.endLat);
  DDV_MinMaxDouble(pDX, m_edit.endLat, -90, 90);
  DDX_TextDouble4(pDX, IDC_START_LON, m_edit.startLon);
  DDV_MinMaxDouble(pDX, m_edit.startLon, -180, 180);
  DDX_TextDouble4(pDX, IDC_END_LON, m_edit.endLon);
  DDV_MinMaxDouble(pDX, m_edit.endLon, -180, 180);
}

void CSimulLdSuCfig::OnClickRanges(int row)
{
  m_ranges.Select(row);
  ShowSelection();
  TraceLast();
}

void CSimulLdSuCfig::OnSplit()
{
  if (!m_ranges.Split()) return;
  ShowSelection();
  TraceLast();
}

void CSimulLdSuCfig::OnDelete()
{
  if (!m_ranges.Delete()) return;
  ShowSelection();
  TraceLast();
}

void CSimulLdSuCfig::OnRangeEdited()
{
  if (!m_filling) m_ranges.Edited();
}

void CSimulLdSuCfig::UpdateRange()
{
  if (m_ranges.Selected() < 0 || !(m_ranges.Changed() & 1)) return;
  if (!UpdateData(true)) return;
  LdSuRanges::Edit e = m_ranges.Current();
  e.start = m_edit.start;
  e.end = m_edit.end;
  e.zone = m_edit.zone;
  e.startLat = m_edit.startLat;
  e.endLat = m_edit.endLat;
  e.startLon = m_edit.startLon;
  e.endLon = m_edit.endLon;
  if (!m_ranges.Update(e)) return;
  ShowSelection();
  TraceLast();
}

void CSimulLdSuCfig::Apply()
{
  OnOK();
}

void CSimulLdSuCfig::OnOK()
{
  if (m_ranges.Changed() == 0 || TellIfRefused()) return;
  if (m_ranges.Selected() >= 0 && !UpdateData(true)) return;
  m_ranges.BuildZones(m_zones);
  m_dbVer = uint16_t(m_dbVer - 1);
  CSimulCfigPage::OnOK();
}

void CSimulLdSuCfig::OnCancel()
{
  m_ranges.Cancel();
  if (m_ranges.Selected() >= 0) {
    ShowSelection();
    TraceLast();
  }
  hide();
}
