#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"

#include "vistrel/model/DevTypes.h"

CSimulCfigPage* CSimulLdSuDlg::MakeCfig()
{
  return new CSimulLdSuCfig(m_pageIndex, m_pNode ? m_pNode->address : 0, m_pNode ? m_pNode->type : DEVTYPE_LD_SU,
                            this);
}

bool CSimulLdSuDlg::OnInitDialog()
{
  CSimulCfigNodeDlg::OnInitDialog();
  // The list is filled from the file once the page exists.
  Cfg()->Init(m_pPage);
  return true;
}
