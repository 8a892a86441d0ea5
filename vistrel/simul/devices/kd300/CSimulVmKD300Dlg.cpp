#include "vistrel/simul/devices/kd300/CSimulVmKD300Dlg.h"

#include <QAbstractButton>

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"

namespace {
constexpr unsigned IDS_GSM_N = 168, IDS_ZONE_N = 521;
}

int CSimulVmKD300Dlg::ColumnInput(int c) const
{
  if (c < 0 || c >= 38) return -1;
  if (c < 14) return c;
  if (c < 22) return m_zonePos + c;
  if (c < 30) return c + 42;
  return m_zonePos + c + 42;
}

int CSimulVmKD300Dlg::DiagPoint(int id) const
{
  if (id >= 1061 && id <= 1069) return id - 1061;
  if (id == 1070 || id == 1071) return 9 + 2 * m_diagZone + (id - 1070);
  if (id == 1072 || id == 1073) return 109 + (id - 1072);
  if (id >= 1074 && id <= 1079) return 111 + 6 * m_gsmIndex + (id - 1074);
  return -1;
}

bool CSimulVmKD300Dlg::OnInitDialog()
{
  CSimulZoneNodeDlg::OnInitDialog();
  InitBar(IDC_DIAG_ZONE_SCROLL, 49, 1);
  InitBar(IDC_GSM_SCROLL, 3, 1);
  InitBar(IDC_ZONE_SCROLL, 49, 8);
  SetDlgItemText(IDC_ZONE_GROUP, LoadFormatMessage(IDS_ZONE_N, m_diagZone + 1));
  SetDlgItemText(IDC_GSM_GROUP, LoadFormatMessage(IDS_GSM_N, m_gsmIndex + 1));
  return true;
}

void CSimulVmKD300Dlg::RefreshZoneLabels()
{
  NumberZoneLabels(IDC_ZONE_LABEL, 8);
  NumberZoneLabels(IDC_AUX_LABEL, 8);
}

int CSimulVmKD300Dlg::ButtonState(int k) const
{
  if (!m_pNode) return 0;
  const int count = std::min(m_outputCount, static_cast<int>(m_pNode->outputStates.size()) * 4);
  auto bits = [&](int i) { return i >= 0 && i < count ? SimulOutputBits(m_pNode->outputStates.data(), i) : 0; };
  if (k < 14) return bits(k);
  // A zone's light: its Level 1, Level 2 and Alarm lighting together, put out by Force Off.
  const int z = m_zonePos + (k - 14) + 1;
  int f = bits(13 + z) | bits(63 + z) | bits(113 + z);
  if (bits(163 + z) == 3) f &= ~1;
  return f;
}

void CSimulVmKD300Dlg::ShowOutputStatus()
{
  if (!m_pNode) return;
  if (m_outputCount == -1) m_outputCount = m_pNode->outputCount;
  for (int k = 0; k < kButtons; ++k) {
    const int f = ButtonState(k);
    const unsigned pic = (f & 2) ? ((f & 1) ? IDB_SIM_GREEN : IDB_SIM_GREY) : IDB_SIM_OFF;
    m_picture[static_cast<size_t>(k)] = pic;
    auto* b = Item<QAbstractButton>(IDC_OUTPUT_BUTTON + k);
    if (!b) continue;
    b->setVisible(true);  // never hidden: a missing output shows its own picture
    CheckDlgButton(IDC_OUTPUT_BUTTON + k, f == 3 ? BST_CHECKED : BST_UNCHECKED);
    SetButtonBitmap(b, LoadResBitmap(pic));
  }
}

void CSimulVmKD300Dlg::OnHScroll(int code, int pos, CScrollBar* bar)
{
  const int id = bar ? GetDlgCtrlID(bar) : 0;
  if (id == IDC_DIAG_ZONE_SCROLL) {
    if (MoveBar(bar, code, pos, 1, 1, m_diagZone)) {
      SetDlgItemText(IDC_ZONE_GROUP, LoadFormatMessage(IDS_ZONE_N, m_diagZone + 1));
      ShowDiagStatus();
    }
  } else if (id == IDC_GSM_SCROLL) {
    if (MoveBar(bar, code, pos, 1, 1, m_gsmIndex)) {
      SetDlgItemText(IDC_GSM_GROUP, LoadFormatMessage(IDS_GSM_N, m_gsmIndex + 1));
      ShowDiagStatus();
    }
  } else if (id == IDC_ZONE_SCROLL) {
    if (MoveBar(bar, code, pos, 4, 8, m_zonePos)) {
      RefreshZoneLabels();
      ShowInputStatus();
      ShowOutputStatus();
    }
  } else {
    CSimulZoneNodeDlg::OnHScroll(code, pos, bar);
  }
}

void RegisterSimulKD300()
{
  RegisterSimulWindow(DEVTYPE_VM_KD300, {CSimulVmKD300Dlg::IDD, 8, 8, [](int p, SimulNode* n, ISimulOwner* o, unsigned d) {
                                           return std::make_unique<CSimulVmKD300Dlg>(p, n, o, d);
                                         }});
}
