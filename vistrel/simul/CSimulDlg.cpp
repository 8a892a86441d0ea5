#include "vistrel/simul/CSimulDlg.h"

#include <QWheelEvent>

#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/simul/CSimulNodeDlg.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"

namespace {
const QString kSection = QStringLiteral("Simul");
constexpr unsigned IDS_CLOSE_SIMULATION = 151;
}  // namespace

CSimulDlg::CSimulDlg(int pageIndex, int count, const int* types, const int* addresses, const QString* names,
                     ISimulOwner* page)
    : CDialog2(IDD, nullptr), m_pPage(page), m_pageIndex(pageIndex)
{
  for (int i = 0; i < count && types && addresses && names; ++i) {
    if (types[i] == 0) continue;
    SimulNode n;
    n.type = types[i];
    n.address = addresses[i];
    n.name = names[i];
    m_simNodes.push_back(std::move(n));
  }
  m_nodeCount = static_cast<int>(m_simNodes.size());
  OnCommand(IDC_RUN_HALT, [this] { OnRunHalt(); });
  for (int row = 0; row < kRows; ++row) OnCommand(IDC_ROW_BUTTON + row, [this, row] { OpenNodeWindow(row); });
}

CSimulDlg::~CSimulDlg()
{
  // The node windows go before the nodes they refer to, those still waiting for a loop under them too.
  for (auto& w : m_nodeWindows) w.reset();
  qDeleteAll(findChildren<CSimulNodeDlg*>(Qt::FindDirectChildrenOnly));
}

bool CSimulDlg::Open(QWidget* parent)
{
  if (!Create(parent)) return false;
  show();
  return true;
}

void CSimulDlg::Send(std::vector<uint8_t> body)
{
  const bool run = !body.empty() && body[0] == QVMSG_SIMUL_RUN;
  // Only what went out gets a reply.
  if (m_pPage && m_pPage->SendToService(std::move(body)) && run) ++m_runRepliesDue;
}

void CSimulDlg::SendRun(bool run)
{
  const int due = m_runRepliesDue;
  Send(SimulRun(run));
  if (run && m_runRepliesDue > due) m_startReplyIn = m_runRepliesDue;
}

bool CSimulDlg::OnInitDialog()
{
  CDialog2::OnInitDialog();
  RestoreWindowPos(kSection, this, false);
  setWindowTitle(FormatMessage(QStringLiteral("QV %1!d! Simulation"), m_pageIndex + 1));
  if (auto* bar = Item<CScrollBar>(IDC_SCROLL)) {
    SCROLLINFO si;
    if (m_nodeCount > kRows) {
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      si.nMin = 0;
      si.nMax = m_nodeCount - 1;
      si.nPage = kRows;
      si.nPos = 0;
      bar->SetScrollInfo(si);
    } else {
      si.fMask = SIF_DISABLENOSCROLL;
      bar->SetScrollInfo(si);
      bar->ShowScrollBar(false);
    }
  }
  FillRows();
  Send(SimulRunQuery());
  m_bOpen = true;
  return true;
}

void CSimulDlg::FillRows()
{
  for (int k = 0; k < kRows; ++k) {
    const int i = m_position + k;
    if (i < m_nodeCount) {
      SetDlgItemText(IDC_ROW_BUTTON + k, QString::number(m_simNodes[static_cast<size_t>(i)].address));
      ShowDlgItem(IDC_ROW_BUTTON + k, true);
      SetDlgItemText(IDC_ROW_TEXT + k, m_simNodes[static_cast<size_t>(i)].name);
    } else {
      ShowDlgItem(IDC_ROW_BUTTON + k, false);
      SetDlgItemText(IDC_ROW_TEXT + k, QString());
    }
  }
}

void CSimulDlg::EnableRows(bool enable)
{
  for (int k = 0; k < kRows; ++k) EnableDlgItem(IDC_ROW_BUTTON + k, enable);
}

int CSimulDlg::OpenWindows() const
{
  int n = 0;
  for (const auto& w : m_nodeWindows) n += w && w->IsOpen();
  return n;
}

void CSimulDlg::CloseNodeWindows()
{
  for (SimulNode& n : m_simNodes) n.window = nullptr;
  for (auto& w : m_nodeWindows) {
    if (!w) continue;
    if (w->IsOpen()) w->SendCommand(IDCANCEL);
    w.reset();
  }
}

void CSimulDlg::OnServiceMsg(const uint8_t* body, int length)
{
  SimulReply r;
  if (!ParseSimulReply(body, length, r)) return;
  if (r.code == QVMSG_SIMUL_RUN) {
    SetDlgItemText(IDC_RUN_HALT, r.running ? QStringLiteral("Halt") : QStringLiteral("Run"));
    // A reply nothing asked for leaves the count as it is; a late answer to the opening query does not
    // stand for the start's.
    if (m_runRepliesDue > 0) {
      --m_runRepliesDue;
      if (m_startReplyIn > 0) --m_startReplyIn;
    }
    // After a loss the node windows stayed open for the service's word: not running, they go as on
    // any stop.
    if (m_linkLost) {
      m_linkLost = false;
      if (!r.running) CloseNodeWindows();
    }
    if (r.running == m_running) return;
    m_running = r.running;
    if (m_running) {
      SetTimer(TIMER_SIMUL_KEEPALIVE, kKeepAliveMs);
    } else {
      CloseNodeWindows();
      KillTimer(TIMER_SIMUL_KEEPALIVE);
    }
    EnableRows(m_running);
    return;
  }
  for (SimulNode& n : m_simNodes) {
    if (n.address != r.addr) continue;
    if (!n.TakeReply(r)) return;
    if (CSimulNodeDlg* w = n.window) {
      switch (r.code) {
        case QVMSG_SIMUL_COMM: w->ShowCommStatus(); break;
        case QVMSG_SIMUL_DIAG: w->ShowDiagStatus(); break;
        case QVMSG_SIMUL_INPUTS: w->ShowInputStatus(); break;
        case QVMSG_SIMUL_OUTPUTS: w->ShowOutputStatus(); break;
        default: break;
      }
    }
    return;  // the first node of that address
  }
}

void CSimulDlg::ResendAll()
{
  if (!m_pPage || (m_pPage->RunStatus() & 5) != 1) return;
  for (const SimulNode& n : m_simNodes) {
    Send(SimulSetComm(n.address, n.commStatus));
    if (n.diagCount > 0)
      Send(SimulSetAllDiag(n.address, n.diagCount, n.diagBits.data(), static_cast<int>(n.diagBits.size())));
    if (n.inputCount > 0)
      Send(SimulSetAllInputs(n.address, n.inputCount, n.inputStates.data(), static_cast<int>(n.inputStates.size())));
  }
}

void CSimulDlg::Stop()
{
  // A start still on its way counts as running: the service is never left simulating unattended.
  if (m_running || m_startReplyIn > 0) Send(SimulRun(false));
  m_startReplyIn = 0;
  CloseNodeWindows();
  KillTimer(TIMER_SIMUL_KEEPALIVE);
}

void CSimulDlg::OnLinkLost()
{
  // What went over the old link gets no reply, and the service's simulation is not known to run.
  m_linkLost = true;
  m_runRepliesDue = 0;
  m_startReplyIn = 0;
  KillTimer(TIMER_SIMUL_KEEPALIVE);
  SetDlgItemText(IDC_RUN_HALT, QStringLiteral("Run"));
  if (m_running) {
    m_running = false;
    EnableRows(false);
  }
  for (SimulNode& n : m_simNodes) {
    n.commKnown = false;
    if (n.window) n.window->ShowCommStatus();
  }
}

void CSimulDlg::OnLinkUp()
{
  if (!m_linkLost) return;
  Send(SimulRunQuery());
  for (auto& w : m_nodeWindows)
    if (w && w->IsOpen()) w->RequestStates();
}

void CSimulDlg::OpenNodeWindow(int row)
{
  const int i = m_position + row;
  if (row < 0 || row >= kRows || i >= m_nodeCount) return;
  SimulNode& node = m_simNodes[static_cast<size_t>(i)];
  for (auto& w : m_nodeWindows) {
    if (!w) continue;
    if (w->IsOpen()) {
      if (w->Node() && w->Node()->address == node.address) {
        w->raise();
        w->activateWindow();
        return;
      }
    } else {
      w.reset();
    }
  }
  auto slot = std::find_if(m_nodeWindows.begin(), m_nodeWindows.end(), [](const auto& w) { return !w; });
  if (slot == m_nodeWindows.end()) return;
  WindowPtr<CSimulNodeDlg> w(MakeSimulWindow(m_pageIndex, &node, m_pPage).release());
  if (!w) return;
  node.window = w.get();
  CSimulNodeDlg* raw = w.get();
  *slot = std::move(w);
  if (!raw->Open(this)) {
    node.window = nullptr;
    slot->reset();
  }
}

void CSimulDlg::OnRunHalt()
{
  const bool start = !m_running;
  SendRun(start);
  if (!start) m_startReplyIn = 0;
  CloseNodeWindows();
  KillTimer(TIMER_SIMUL_KEEPALIVE);
}

void CSimulDlg::OnTimer(uint32_t id)
{
  if (id == TIMER_SIMUL_KEEPALIVE) Send(SimulRun(m_running));
}

void CSimulDlg::OnCancel()
{
  if (m_running && MessageBox(LoadString(IDS_CLOSE_SIMULATION), std::nullopt,
                              MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return;
  Stop();
  m_bOpen = false;
  CDialog2::OnCancel();
}

void CSimulDlg::Scroll(int code, int thumb)
{
  const int pos = SimulRowScroll(code, m_position, thumb, m_nodeCount);
  if (pos != m_position) {
    m_position = pos;
    if (auto* bar = Item<CScrollBar>(IDC_SCROLL)) bar->SetScrollPos(m_position);
    FillRows();
    update();
  }
}

void CSimulDlg::OnVScroll(int code, int pos, CScrollBar*)
{
  Scroll(code, pos);
}

void CSimulDlg::Wheel(int delta)
{
  if (delta > 0) Scroll(SB_LINEUP);
  else if (delta < 0) Scroll(SB_LINEDOWN);
}

void CSimulDlg::wheelEvent(QWheelEvent* e)
{
  Wheel(e->angleDelta().y());
  e->accept();
}

void CSimulDlg::OnMove(int, int)
{
  if (m_bOpen) SaveWindowPos(kSection, this);
}
