#include "vistrel/simul/devices/CSimulCfigNodeDlg.h"

CSimulCfigNodeDlg::CSimulCfigNodeDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId)
    : CSimulNodeDlg(pageIndex, node, page, dialogId)
{
}

bool CSimulCfigNodeDlg::OnInitDialog()
{
  CSimulNodeDlg::OnInitDialog();
  m_cfg = MakeCfig();
  m_cfg->SetPage(m_pPage);
  m_cfg->CreatePage(this);
  return true;
}

void CSimulCfigNodeDlg::ShowConfig()
{
  if (m_cfg) m_cfg->ShowOver(this);
}

void CSimulCfigNodeDlg::OnCancel()
{
  if (m_cfg) m_cfg->hide();
  CSimulNodeDlg::OnCancel();
}
