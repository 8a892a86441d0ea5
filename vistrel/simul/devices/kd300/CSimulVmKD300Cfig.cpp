#include "vistrel/simul/devices/kd300/CSimulVmKD300Cfig.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/DevTypes.h"

namespace {
constexpr unsigned IDS_KD300 = 511, IDS_AUX = 177, IDS_NO = 152, IDS_YES = 153;
}

RangeRules CSimulVmKD300Cfig::Rules() { return {100, 1, 100, 50, 1, true, "SimulVmKD300"}; }

CSimulVmKD300Cfig::CSimulVmKD300Cfig(int pageIndex, int address, QWidget* parent)
    : CSimulZoneFileCfig(HeadZoneFile(), IDD, pageIndex, address, DEVTYPE_VM_KD300, IDS_KD300, Rules(), parent)
{
  for (int k = 0; k < 10; ++k) {
    OnCommand(IDC_DIR_INPUT + k, [this] { m_model.OptionChanged(); });
    OnCommand(IDC_DIR_OUTPUT + k, [this] { m_model.OptionChanged(); });
  }
}

void CSimulVmKD300Cfig::FillModel()
{
  m_model.Fill(0, m_file.headMap.data(), m_file.zoneAux.data());
  for (int k = 0; k < 10; ++k) m_auxDirChoice[static_cast<size_t>(k)] = (m_file.auxDir >> k) & 1;
}

void CSimulVmKD300Cfig::BuildFile()
{
  m_model.Build(0, m_file.headMap.data(), m_file.zoneAux.data());
  uint16_t dir = 0;
  for (int k = 0; k < 10; ++k)
    if (m_auxDirChoice[static_cast<size_t>(k)]) dir = static_cast<uint16_t>(dir | (1u << k));
  m_file.auxDir = dir;
}

void CSimulVmKD300Cfig::ExchangeMore(CDataExchange* pDX)
{
  int aux = m_typed.aux ? 1 : 0;
  DDX_Check(pDX, IDC_AUX, aux);
  m_typed.aux = aux != 0;
  for (int k = 0; k < 10; ++k)
    if (GetDlgItem(IDC_DIR_INPUT + k)) DDX_Radio(pDX, IDC_DIR_INPUT + k, m_auxDirChoice[static_cast<size_t>(k)]);
}

QStringList CSimulVmKD300Cfig::MoreColumns() const { return {LoadString(IDS_AUX)}; }

QStringList CSimulVmKD300Cfig::MoreTexts(const RangeRow& r) const { return {LoadString(r.aux ? IDS_YES : IDS_NO)}; }
