#include "vistrel/simul/devices/zonemap/CSimulZoneNodeDlg.h"

#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"

bool CSimulZoneNodeDlg::OnInitDialog()
{
  m_cfg = MakeConfig();
  if (m_cfg) {
    m_cfg->SetPage(m_pPage);
    if (!m_cfg->CreatePage(this)) {
      delete m_cfg;
      m_cfg = nullptr;
    }
  }
  return CSimulNodeDlg::OnInitDialog();
}

void CSimulZoneNodeDlg::ShowConfig()
{
  if (m_cfg) m_cfg->ShowOver(this);
}

void CSimulZoneNodeDlg::OnCancel()
{
  if (m_cfg) m_cfg->hide();
  CSimulNodeDlg::OnCancel();
}

void CSimulZoneNodeDlg::ShowDiagStatus()
{
  if (!m_pNode) return;
  const int n = std::min(m_pNode->diagCount, static_cast<int>(m_pNode->diagBits.size()) * 8);
  for (int id = IDC_DIAG_FIRST; id < IDC_DIAG_FIRST + kDiagBoxes; ++id) {
    const int p = DiagPoint(id);
    if (p < 0 || !GetDlgItem(id)) continue;
    const int on = p < n && SimulDiagBit(m_pNode->diagBits.data(), p) ? BST_CHECKED : BST_UNCHECKED;
    if (IsDlgButtonChecked(id) != on) CheckDlgButton(id, on);
  }
}

void CSimulZoneNodeDlg::OnDiagClicked(int id)
{
  const int p = DiagPoint(id);
  if (p >= 0 && m_pNode) Send(SimulSetDiag(m_pNode->address, p + 1, IsDlgButtonChecked(id) == BST_CHECKED));
  // The box shows the service's state until its reply.
  ShowDiagStatus();
}

void CSimulZoneNodeDlg::ShowInputStatus()
{
  if (!m_pNode) return;
  if (m_inputCount == -1) m_inputCount = m_pNode->inputCount;
  const int stored = static_cast<int>(m_pNode->inputStates.size());
  for (int c = 0; c < ColumnCount(); ++c) {
    if (!GetDlgItem(IDC_IN_SECURE + c)) continue;
    const int i = ColumnInput(c);
    const uint8_t s = i >= 0 && i < m_inputCount && i < stored ? m_pNode->inputStates[static_cast<size_t>(i)] : 0;
    const bool exists = SimulInputExists(s);
    // The choice of the state exactly: a state no choice stands for (0x8A, 0x8B) checks none.
    const uint8_t state = static_cast<uint8_t>(s & StateMask());
    for (int ch = 0; ch < SIMCH_COUNT; ++ch) {
      const int id = kChoiceBase[ch] + c;
      if (!GetDlgItem(id)) continue;
      ShowDlgItem(id, exists);
      const int want = exists && state == SimulInputSetState(ch) ? BST_CHECKED : BST_UNCHECKED;
      if (IsDlgButtonChecked(id) != want) CheckDlgButton(id, want);
    }
    ColourInput(c, exists ? s : 0);
  }
}

void CSimulZoneNodeDlg::OnInputClicked(int column)
{
  const int i = ColumnInput(column);
  if (i < 0) return;
  int choice = SIMCH_SECURE;
  for (int ch = 0; ch < SIMCH_COUNT; ++ch)
    if (GetDlgItem(kChoiceBase[ch] + column) && IsDlgButtonChecked(kChoiceBase[ch] + column) == BST_CHECKED) choice = ch;
  if (m_pNode) Send(SimulSetInput(m_pNode->address, i + 1, SimulInputSetState(choice)));
  ShowInputStatus();
}

void CSimulZoneNodeDlg::NumberZoneLabels(int first, int count)
{
  for (int k = 0; k < count; ++k)
    if (GetDlgItem(first + k)) SetDlgItemText(first + k, QString::number(m_zonePos + k + 1));
}

void CSimulZoneNodeDlg::InitBar(int id, int maxPos, int page)
{
  auto* bar = Item<CScrollBar>(id);
  if (!bar) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = maxPos;
  si.nPage = static_cast<unsigned>(page);
  si.nPos = 0;
  bar->SetScrollInfo(si);
}

bool CSimulZoneNodeDlg::MoveBar(CScrollBar* bar, int code, int pos, int line, int page, int& value)
{
  int p = bar->GetScrollPos();
  switch (code) {
    case SB_LINELEFT: p -= line; break;
    case SB_LINERIGHT: p += line; break;
    case SB_PAGELEFT: p -= page; break;
    case SB_PAGERIGHT: p += page; break;
    case SB_THUMBPOSITION: p = pos; break;
    default: return false;
  }
  bar->SetScrollPos(std::max(0, p));
  value = bar->GetScrollPos();
  return true;
}
