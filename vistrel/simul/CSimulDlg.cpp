#include "vistrel/simul/CSimulDlg.h"

namespace {
constexpr uint8_t kSimulRun = 0xD9;
constexpr uint8_t kSimulSetComm = 0xDC;
constexpr uint8_t kSimulSetAllDiag = 0xDF;
constexpr uint8_t kSimulSetAllInputs = 0xE2;

void Put16(std::vector<uint8_t>& b, int v)
{
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
}  // namespace

CSimulDlg::CSimulDlg(int pageIndex, int nodeCount, const int* types, const int* addrs, const QString* names,
                     ISimulOwner* owner)
    : m_nPage(pageIndex), m_pOwner(owner)
{
  for (int i = 0; i < nodeCount; ++i) {
    if (types[i] == 0) continue;
    SimNode n;
    n.type = types[i];
    n.address = addrs[i];
    n.name = names[i];
    m_nodes.push_back(std::move(n));
  }
}

CSimulDlg::~CSimulDlg() = default;

bool CSimulDlg::Create()
{
  m_bOpen = true;
  return true;
}

void CSimulDlg::CloseWindow()
{
  m_bOpen = false;
}

void CSimulDlg::OnServiceMsg(const uint8_t* body, int len)
{
  if (!body || len < 1) return;
  ++m_nReplies;
  if (body[0] == kSimulRun && len >= 2) m_bRunning = body[1] != 0;
}

void CSimulDlg::ResendAll()
{
  if (!m_pOwner || (m_pOwner->RunStatus() & 5) != 1) return;
  for (const SimNode& n : m_nodes) {
    std::vector<uint8_t> b{kSimulSetComm};
    Put16(b, n.address);
    b.push_back(n.comm);
    if (!m_pOwner->SendToService(std::move(b))) return;
    if (!n.diagBits.empty()) {
      std::vector<uint8_t> d{kSimulSetAllDiag};
      Put16(d, n.address);
      Put16(d, static_cast<int>(n.diagBits.size()));
      std::vector<uint8_t> packed((n.diagBits.size() + 7) / 8, 0);
      for (size_t k = 0; k < n.diagBits.size(); ++k)
        if (n.diagBits[k]) packed[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
      d.insert(d.end(), packed.begin(), packed.end());
      m_pOwner->SendToService(std::move(d));
    }
    if (!n.inputs.empty()) {
      std::vector<uint8_t> in{kSimulSetAllInputs};
      Put16(in, n.address);
      Put16(in, static_cast<int>(n.inputs.size()));
      in.insert(in.end(), n.inputs.begin(), n.inputs.end());
      m_pOwner->SendToService(std::move(in));
    }
  }
}

void CSimulDlg::Stop()
{
  if (m_bRunning && m_pOwner) m_pOwner->SendToService({kSimulRun, 0});
  m_bRunning = false;
}
