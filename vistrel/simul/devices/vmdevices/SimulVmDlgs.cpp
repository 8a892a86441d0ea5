#include "vistrel/simul/devices/vmdevices/SimulVmDlgs.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"

// Brontel I/O

QString CSimulVmBTIODlg::PointLabel(int p)
{
  if (p <= 8) return QStringLiteral("P-%1\n(%1)").arg(p);
  return QStringLiteral("%1-%2\n(%3)").arg((p - 9) / 32 + 1).arg((p - 9) % 32 + 1).arg(p);
}


void CSimulVmBTIODlg::RefreshInputLabels()
{
  RefreshPointLabels(this, IDC_INPUT_LABEL, m_inputCount, m_inputsPerRow, m_inputPos, PointLabel);
}

void CSimulVmBTIODlg::RefreshOutputLabels()
{
  RefreshPointLabels(this, IDC_OUTPUT_LABEL, m_outputCount, m_outputsPerRow, m_outputPos, PointLabel);
}

bool CSimulVmBTIODlg::OnInitDialog()
{
  CSimulVmPageDlg::OnInitDialog();
  if (auto* bar = Item<CScrollBar>(IDC_CARD_SCROLL)) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = kCards - 1;
    si.nPage = 1;
    si.nPos = 0;
    bar->SetScrollInfo(si);
  }
  ShowDiagCard();
  return true;
}

void CSimulVmBTIODlg::ShowDiagCard()
{
  SetDlgItemText(IDC_CARD_GROUP, LoadFormatMessage(167, m_diagCard + 1));
}

void CSimulVmBTIODlg::ShowDiagStatus()
{
  if (!m_pNode) return;
  const int known = std::min(m_pNode->diagCount, static_cast<int>(m_pNode->diagBits.size()) * 8);
  auto show = [&](int id, int bit) {
    if (!GetDlgItem(id)) return;
    const int on = bit < known && SimulDiagBit(m_pNode->diagBits.data(), bit) ? BST_CHECKED : BST_UNCHECKED;
    if (IsDlgButtonChecked(id) != on) CheckDlgButton(id, on);
  };
  for (int j = 0; j < kProcessorDiags; ++j) show(IDC_DIAG_FIRST + j, j);
  for (int j = 0; j < kCardDiags; ++j) show(IDC_CARD_DIAG_FIRST + j, kProcessorDiags + kCardDiags * m_diagCard + j);
}

void CSimulVmBTIODlg::OnDiagClicked(int id)
{
  if (id < IDC_CARD_DIAG_FIRST) {
    CSimulVmPageDlg::OnDiagClicked(id);
    return;
  }
  if (id >= IDC_CARD_DIAG_FIRST + kCardDiags) return;
  const bool on = IsDlgButtonChecked(id) == BST_CHECKED;
  if (m_pNode) Send(SimulSetDiag(m_pNode->address, kCardDiags * m_diagCard + id - IDC_CONFIG_ICON, on));
  // The box shows the service's state until its reply.
  ShowDiagStatus();
}

void CSimulVmBTIODlg::OnHScroll(int code, int pos, CScrollBar* bar)
{
  if (!bar || GetDlgCtrlID(bar) != IDC_CARD_SCROLL || code == SB_THUMBTRACK) {
    CSimulVmPageDlg::OnHScroll(code, pos, bar);
    return;
  }
  int card = m_diagCard;
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT: --card; break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: ++card; break;
    case SB_THUMBPOSITION: card = pos; break;
    default: break;
  }
  bar->SetScrollPos(card);
  m_diagCard = std::clamp(bar->GetScrollPos(), 0, kCards - 1);
  ShowDiagCard();
  ShowDiagStatus();
}
