#include "vistrel/simul/devices/pellix/CSimulPxNcDlg.h"

#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/simul/SimulMsg.h"

CSimulPxNcDlg::CSimulPxNcDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId)
    : CSimulNodeDlg(pageIndex, node, page, dialogId)
{
  // Comm Fail and Mismatch spread; the side boxes set the NC alone.
  for (int id = IDC_COMM_FAIL; id <= IDC_COMM_MISMATCH; ++id)
    OnCommand(id, [this, id] {
      m_spread = id == IDC_COMM_FAIL || id == IDC_COMM_MISMATCH;
      OnCommClicked();
    });
}

void CSimulPxNcDlg::SetNodeTable(SimulNode* nodes, int count)
{
  m_nodes = nodes;
  m_nodeCount = nodes ? std::max(0, count) : -1;
}

int CSimulPxNcDlg::NodeCount() const
{
  if (m_nodeCount >= 0) return m_nodeCount;
  auto* sim = qobject_cast<CSimulDlg*>(parentWidget());
  return sim ? sim->NodeCount() : 0;
}

SimulNode* CSimulPxNcDlg::TableNode(int i) const
{
  if (m_nodeCount >= 0) return i < m_nodeCount ? &m_nodes[i] : nullptr;
  auto* sim = qobject_cast<CSimulDlg*>(parentWidget());
  return sim && i < sim->NodeCount() ? &sim->Node(i) : nullptr;
}

void CSimulPxNcDlg::OnCommClicked()
{
  UpdateData(true);
  const bool spread = m_spread;
  m_spread = false;
  if (m_pNode) {
    const uint8_t bits = static_cast<uint8_t>(m_commFail | m_commSideA << 1 | m_commSideB << 2 | m_commMismatch << 3);
    Send(SimulSetComm(m_pNode->address, bits));
  }
  if (spread) {
    const bool down = m_commFail || m_commMismatch;
    const int n = NodeCount();
    for (int i = 0; i < n; ++i) {
      const SimulNode* other = TableNode(i);
      if (!other || other == m_pNode || other->type == -1 || other->type == DEVTYPE_PX_NC) continue;
      const uint8_t b = static_cast<uint8_t>(down ? (other->commStatus | 0x01) : (other->commStatus & 0x0E));
      Send(SimulSetComm(other->address, b));
    }
  }
  // The boxes show the service's state until its reply.
  ShowCommStatus();
}
