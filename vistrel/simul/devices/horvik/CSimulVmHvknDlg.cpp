#include "vistrel/simul/devices/horvik/CSimulVmHvknDlg.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"

namespace {
constexpr unsigned IDS_GSM_N = 168;
}

CSimulVmHvknDlg::CSimulVmHvknDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId, int zones)
    : CSimulZoneNodeDlg(pageIndex, node, page, dialogId), m_zoneCount(zones)
{
}

CSimulZoneCfigPage* CSimulVmHvknDlg::MakeConfig()
{
  return new CSimulVmHvknCfig(m_pageIndex, m_pNode ? m_pNode->address : 0, m_pNode ? m_pNode->type : DEVTYPE_VM_HVKN,
                              m_zoneCount, this);
}

int CSimulVmHvknDlg::ColumnInput(int c) const
{
  if (c < 0 || c >= 30) return -1;
  if (c < 2) return c;
  if (c < 18) return m_zonePos + c;
  return m_zoneCount + c - 16;
}

int CSimulVmHvknDlg::DiagPoint(int id) const
{
  if (id >= 1061 && id <= 1078) return id - 1061;
  if (id >= 1079 && id <= 1084) return 18 + 6 * m_gsmIndex + (id - 1079);
  if (id == 1085) return 42;
  return -1;
}

bool CSimulVmHvknDlg::OnInitDialog()
{
  CSimulZoneNodeDlg::OnInitDialog();
  InitBar(IDC_GSM_SCROLL, 3, 1);
  InitBar(IDC_ZONE_SCROLL, m_zoneCount - 1, 16);
  SetDlgItemText(IDC_GSM_GROUP, LoadFormatMessage(IDS_GSM_N, m_gsmIndex + 1));
  return true;
}

void CSimulVmHvknDlg::RefreshZoneLabels()
{
  // The Horvik-4 has no strip: its labels stay as the dialog has them.
  if (GetDlgItem(IDC_ZONE_SCROLL)) NumberZoneLabels(IDC_ZONE_LABEL, 16);
}

void CSimulVmHvknDlg::OnHScroll(int code, int pos, CScrollBar* bar)
{
  const int id = bar ? GetDlgCtrlID(bar) : 0;
  if (id == IDC_GSM_SCROLL) {
    if (MoveBar(bar, code, pos, 1, 1, m_gsmIndex)) {
      SetDlgItemText(IDC_GSM_GROUP, LoadFormatMessage(IDS_GSM_N, m_gsmIndex + 1));
      ShowDiagStatus();
    }
  } else if (id == IDC_ZONE_SCROLL) {
    if (MoveBar(bar, code, pos, 1, 16, m_zonePos)) {
      RefreshZoneLabels();
      ShowInputStatus();
    }
  } else {
    CSimulZoneNodeDlg::OnHScroll(code, pos, bar);
  }
}

void RegisterSimulHorvik()
{
  RegisterSimulWindow(DEVTYPE_VM_HVKN, {CSimulVmHvknDlg::IDD, 8, 8, [](int p, SimulNode* n, ISimulOwner* o, unsigned d) {
                                          return std::make_unique<CSimulVmHvknDlg>(p, n, o, d);
                                        }});
  RegisterSimulWindow(DEVTYPE_VM_HVK20, {CSimulVmHvknDlg::IDD, 8, 8, [](int p, SimulNode* n, ISimulOwner* o, unsigned d) {
                                           return std::make_unique<CSimulVmHvkn20Dlg>(p, n, o, d);
                                         }});
  RegisterSimulWindow(DEVTYPE_VM_HVK4, {CSimulVmHvknDlg::IDD_HVK4, 8, 8, [](int p, SimulNode* n, ISimulOwner* o, unsigned d) {
                                          return std::make_unique<CSimulVmHvkn4Dlg>(p, n, o, d);
                                        }});
}
