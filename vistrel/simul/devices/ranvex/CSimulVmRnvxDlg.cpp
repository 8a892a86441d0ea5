#include "vistrel/simul/devices/ranvex/CSimulVmRnvxDlg.h"

#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"

CSimulZoneCfigPage* CSimulVmRnvxDlg::MakeConfig()
{
  return new CSimulVmRnvxCfig(m_pageIndex, m_pNode ? m_pNode->address : 0, m_pNode ? m_pNode->type : DEVTYPE_VM_RNVX,
                              this);
}

int CSimulVmRnvxDlg::ColumnInput(int c) const
{
  if (c < 0 || c >= 26) return -1;
  return c < 10 ? c : m_zonePos + c;
}

bool CSimulVmRnvxDlg::OnInitDialog()
{
  CSimulZoneNodeDlg::OnInitDialog();
  InitBar(IDC_ZONE_SCROLL, 49, 16);
  return true;
}

void CSimulVmRnvxDlg::OnHScroll(int code, int pos, CScrollBar* bar)
{
  if (bar && GetDlgCtrlID(bar) == IDC_ZONE_SCROLL) {
    if (MoveBar(bar, code, pos, 1, 16, m_zonePos)) {
      RefreshZoneLabels();
      ShowInputStatus();
      ShowOutputStatus();
    }
    return;
  }
  CSimulZoneNodeDlg::OnHScroll(code, pos, bar);
}

void RegisterSimulRanvex()
{
  RegisterSimulWindow(DEVTYPE_VM_RNVX, {CSimulVmRnvxDlg::IDD, 8, 8, [](int p, SimulNode* n, ISimulOwner* o, unsigned d) {
                                          return std::make_unique<CSimulVmRnvxDlg>(p, n, o, d);
                                        }});
}
