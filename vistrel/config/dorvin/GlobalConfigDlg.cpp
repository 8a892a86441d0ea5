#include "vistrel/config/dorvin/GlobalConfigDlg.h"

#include <utility>

#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/framework/DataExchange.h"

namespace {
enum {
    IDC_PPD_HIGH = 1198,
    IDC_SATU_LOW = 1199,
    IDC_SATU_HIGH = 1200,
    IDC_FREQUENCY = 1201,
    IDC_BAD_ID = 1203,
    IDC_HOLD_TIME = 1204,
    IDC_ALT_FREQUENCY = 1211,
    IDC_MULTI_BC = 1212,
    IDC_PPD_LOW = 1213,
    IDC_ENABLE = 1214,
    IDC_REPEAT = 1220,
    IDC_ALT_FREQ_EN = 1163,
};
}  // namespace

void DnGlobalSettings::SetDefaults()
{
    m_frequency = QStringLiteral("450.00");
    m_altFrequency = QStringLiteral("455.00");
    m_holdTime = 5;
    m_badId = 50;
    m_satuLow = 4000;
    m_satuHigh = 4095;
    m_ppdLow = 1;
    m_ppdHigh = 4000;
    m_enable = m_test = m_pullPin = m_manDown = m_pushButton = m_lowBatt = m_idOor = m_invalidId = 1;
    m_altFreqEn = m_multiBcEn = m_repeatTransmitEn = 0;
}

GlobalConfigDlg::GlobalConfigDlg(QWidget* parent) : CDialog(209, parent) {}

namespace {
std::pair<int, uint8_t DnGlobalSettings::*> const kEventBoxes[] = {
    {1214, &DnGlobalSettings::m_enable},   {1192, &DnGlobalSettings::m_test},
    {1194, &DnGlobalSettings::m_pullPin},  {1196, &DnGlobalSettings::m_manDown},
    {1191, &DnGlobalSettings::m_pushButton}, {1193, &DnGlobalSettings::m_lowBatt},
    {1195, &DnGlobalSettings::m_idOor},    {1197, &DnGlobalSettings::m_invalidId},
};
std::pair<int, int DnGlobalSettings::*> const kNumberEdits[] = {
    {IDC_BAD_ID, &DnGlobalSettings::m_badId},     {IDC_HOLD_TIME, &DnGlobalSettings::m_holdTime},
    {IDC_SATU_LOW, &DnGlobalSettings::m_satuLow}, {IDC_SATU_HIGH, &DnGlobalSettings::m_satuHigh},
    {IDC_PPD_LOW, &DnGlobalSettings::m_ppdLow},   {IDC_PPD_HIGH, &DnGlobalSettings::m_ppdHigh},
};
}  // namespace

bool GlobalConfigDlg::OnInitDialog()
{
    SetCfigBackground(this);
    for (const auto& [id, member] : kNumberEdits)
        SetDlgItemText(id, QString::number(this->*member));
    SetDlgItemText(IDC_FREQUENCY, m_frequency);
    for (const auto& [id, member] : kEventBoxes)
        CheckDlgButton(id, this->*member ? BST_CHECKED : BST_UNCHECKED);
    m_xferAltFrequency = m_altFrequency;
    m_xferAltFreqEn = m_altFreqEn;
    m_xferMultiBcEn = m_multiBcEn;
    m_xferRepeatTransmitEn = m_repeatTransmitEn;
    UpdateData(false);
    return true;
}

void GlobalConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ALT_FREQUENCY, m_xferAltFrequency);
    DDX_Check(pDX, IDC_ALT_FREQ_EN, m_xferAltFreqEn);
    DDX_Check(pDX, IDC_MULTI_BC, m_xferMultiBcEn);
    DDX_Check(pDX, IDC_REPEAT, m_xferRepeatTransmitEn);
}

void GlobalConfigDlg::OnOK()
{
    m_badId = XmlDecimal(GetDlgItemText(IDC_BAD_ID));
    m_frequency = GetDlgItemText(IDC_FREQUENCY);
    UpdateData(true);
    m_altFrequency = m_xferAltFrequency;
    for (const auto& [id, member] : kNumberEdits)
        this->*member = XmlDecimal(GetDlgItemText(id));
    for (const auto& [id, member] : kEventBoxes)
        this->*member = IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
    m_altFreqEn = m_xferAltFreqEn;
    m_multiBcEn = m_xferMultiBcEn;
    m_repeatTransmitEn = m_xferRepeatTransmitEn;
    CDialog::OnOK();
}
