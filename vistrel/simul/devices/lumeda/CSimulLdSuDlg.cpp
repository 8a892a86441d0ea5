#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"

#include "vistrel/model/DevTypes.h"

CSimulLdSuDlg::CSimulLdSuDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId)
    : CSimulNodeDlg(pageIndex, node, page, dialogId)
{
}

bool CSimulLdSuDlg::OnInitDialog()
{
  CSimulNodeDlg::OnInitDialog();
  m_cfg = new CSimulLdSuCfig(m_pageIndex, m_pNode ? m_pNode->address : 0, m_pNode ? m_pNode->type : DEVTYPE_LD_SU,
                             this);
  m_cfg->CreatePage(this);
  m_cfg->Init(m_pPage);
  return true;
}

void CSimulLdSuDlg::ShowConfig()
{
  if (m_cfg) m_cfg->ShowOver(this);
}

void CSimulLdSuDlg::OnCancel()
{
  if (m_cfg) m_cfg->hide();
  CSimulNodeDlg::OnCancel();
}
