#include "vistrel/simul/devices/zonemap/CSimulZoneCfigPage.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>

#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
constexpr unsigned IDS_RANGE = 175, IDS_ZONE = 176;
constexpr SimulComboFill kOptCombo[] = {{CSimulZoneCfigPage::IDC_OPT_CARD, 20000}, {0, 0}};
}  // namespace

CSimulZoneCfigPage::CSimulZoneCfigPage(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                                       const RangeRules& rules, QWidget* parent)
    : CSimulCfigPage(dialogId, pageIndex, address, type, descId, parent), m_model(rules)
{
  m_comboTable = kOptCombo;
  for (int side = 0; side < rules.sides; ++side)
    OnNotify(ListId(side), NM_CLICK, [this, side] { OnListClick(side); });
  OnCommand(IDC_SPLIT, [this] {
    if (m_model.Split()) {
      RefreshList(m_model.side);
      ShowSelection();
    }
  });
  OnCommand(IDC_DELETE, [this] {
    if (m_model.Delete()) {
      RefreshList(m_model.side);
      ShowSelection();
    }
  });
  for (int id : {IDC_START, IDC_END, IDC_ZONE}) {
    OnNotify(id, EN_KILLFOCUS, [this] { UpdateRange(); });
    OnNotify(id, EN_CHANGE, [this] {
      if (!m_filling) m_model.Typed();
    });
  }
  OnCommand(IDC_AUX, [this] {
    if (m_model.row < 0) return;
    m_model.changed |= RANGE_EDITED;
    UpdateRange();
  });
  for (int g = 0; g < 4; ++g) OnCommand(IDC_GSM_FIRST + g, [this] { m_model.OptionChanged(); });
  OnNotify(IDC_OPT_CARD, CBN_SELCHANGE, [this] {
    if (!m_filling) m_model.OptionChanged();
  });
}

int CSimulZoneCfigPage::ListId(int side) const
{
  if (m_model.Rules().sides == 1) return IDC_HEAD_LIST;
  return side == 0 ? IDC_LIST_A : IDC_LIST_B;
}

void CSimulZoneCfigPage::LoadXml()
{
  ReadSimulNodeFile(
      FilePath(), m_type, m_dbVer, [this](const QString& name, CXmlStream& xs) { ReadElement(name, xs); },
      [this](const QString& name, CXmlStream& xs) { ReadStartElement(name, xs); }, &m_loadDamageLine,
      &m_loadRefused);
  FillModel();
  m_model.changed = 0;
}

bool CSimulZoneCfigPage::OnInitDialog()
{
  CSimulCfigPage::OnInitDialog();
  QStringList heads{LoadString(IDS_RANGE), LoadString(IDS_ZONE)};
  heads << MoreColumns();
  for (int side = 0; side < m_model.Rules().sides; ++side) {
    auto* list = Item<CListCtrl>(ListId(side));
    if (!list) continue;
    const QFontMetrics fm(list->font());
    for (int c = 0; c < heads.size(); ++c)
      list->InsertColumn(c, heads[c], CListCtrl::LVCFMT_LEFT, fm.horizontalAdvance(heads[c]) + 30);
    RefreshList(side);
  }
  EnableDlgItem(IDC_SPLIT, false);
  EnableDlgItem(IDC_DELETE, false);
  return true;
}

void CSimulZoneCfigPage::RefreshList(int side)
{
  auto* list = Item<CListCtrl>(ListId(side));
  if (!list) return;
  list->DeleteAllItems();
  const auto& rows = m_model.Rows(side);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const RangeRow& row = rows[static_cast<size_t>(r)];
    list->InsertItem(r, m_model.RangeText(side, r));
    list->SetItemData(r, static_cast<uintptr_t>(row.first));
    list->SetItemText(r, 1, QString::number(row.zone));
    const QStringList more = MoreTexts(row);
    for (int c = 0; c < more.size(); ++c) list->SetItemText(r, 2 + c, more[c]);
  }
  if (m_model.row >= 0 && m_model.side == side) list->SetItemSelected(m_model.row, true);
}

void CSimulZoneCfigPage::OnListClick(int side)
{
  const int row = static_cast<int>(NotifyParam());
  if (row < 0 || row >= static_cast<int>(m_model.Rows(side).size())) return;
  // A selection on one side clears the other.
  for (int other = 0; other < m_model.Rules().sides; ++other) {
    if (other == side) continue;
    if (auto* list = Item<CListCtrl>(ListId(other)))
      for (int r = 0; r < list->GetItemCount(); ++r) list->SetItemSelected(r, false);
  }
  m_model.Select(side, row);
  if (auto* list = Item<CListCtrl>(ListId(side))) list->SetItemSelected(row, true);
  ShowSelection();
}

void CSimulZoneCfigPage::ShowSelection()
{
  if (auto* e = Item<QLineEdit>(IDC_START)) e->setReadOnly(m_model.startReadOnly);
  if (auto* e = Item<QLineEdit>(IDC_END)) e->setReadOnly(m_model.endReadOnly);
  EnableDlgItem(IDC_SPLIT, m_model.splitEnabled);
  EnableDlgItem(IDC_DELETE, m_model.deleteEnabled);
  UpdateData(false);
  TraceText(m_model.lastTrace);
}

void CSimulZoneCfigPage::UpdateRange()
{
  if (m_model.row < 0 || !(m_model.changed & RANGE_EDITED)) return;
  if (!UpdateData(true)) return;
  if (!m_model.Update(m_typed)) return;
  RefreshList(m_model.side);
  EnableDlgItem(IDC_SPLIT, m_model.splitEnabled);
  TraceText(m_model.lastTrace);
}

void CSimulZoneCfigPage::DoDataExchange(CDataExchange* pDX)
{
  const bool save = pDX->m_bSaveAndValidate;
  const bool wasFilling = m_filling;
  m_filling = !save;
  if (!save) m_typed = m_model.Stored();
  for (int g = 0; g < 4; ++g)
    if (GetDlgItem(IDC_GSM_FIRST + g)) DDX_Check(pDX, IDC_GSM_FIRST + g, m_opt->gsmEnable[static_cast<size_t>(g)]);
  DDX_CBIndex(pDX, IDC_OPT_CARD, m_opt->optCard);
  if (m_model.Rules().sides > 1) {
    QString sideText = m_model.side == 0 ? QStringLiteral("A") : QStringLiteral("B");
    DDX_Text(pDX, IDC_SIDE, sideText);
  }
  const auto [sLo, sHi] = m_model.StartBounds();
  DDX_Text(pDX, IDC_START, m_typed.start);
  DDV_MinMaxInt(pDX, m_typed.start, sLo, sHi);
  const auto [eLo, eHi] = m_model.EndBounds(m_typed.start);
  DDX_Text(pDX, IDC_END, m_typed.end);
  DDV_MinMaxInt(pDX, m_typed.end, eLo, eHi);
  DDX_Text(pDX, IDC_ZONE, m_typed.zone);
  DDV_MinMaxInt(pDX, m_typed.zone, 0, m_model.Rules().zoneMax);
  ExchangeMore(pDX);
  m_filling = wasFilling;
}

void CSimulZoneCfigPage::OnOK()
{
  if (!m_model.changed || TellIfRefused()) return;
  if (!UpdateData(true)) return;
  BuildFile();
  --m_dbVer;  // 16 bits: 0 becomes 65535
  CSimulCfigPage::OnOK();
}

void CSimulZoneCfigPage::OnCancel()
{
  // The fields go back to the stored values of the selected range.
  if (m_model.row >= 0) {
    m_model.Select(m_model.side, m_model.row);
    ShowSelection();
  }
  CSimulCfigPage::OnCancel();
}
