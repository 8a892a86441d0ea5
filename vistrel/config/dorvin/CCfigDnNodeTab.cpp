#include "vistrel/config/dorvin/CCfigDnNodeTab.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "vistrel/config/dorvin/CCfigDnNode.h"
#include "vistrel/config/dorvin/GlobalConfigDlg.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

namespace {

constexpr const ValueMeaning& kDnGlobalEnable = ValueNamed(kDnNodesValues, u"global_enable");
constexpr const ValueMeaning& kDnMainFrequency = ValueNamed(kDnNodesValues, u"global_frequency");
constexpr const ValueMeaning& kDnEnable = ValueNamed(kDnNodesValues, u"enable");

// The row of a setting's attribute.
const ValueMeaning& DnRow(QStringView name)
{
    for (const ValueMeaning& m : kDnNodesValues)
        if (QStringView(m.name.data(), qsizetype(m.name.size())) == name)
            return m;
    return kDnGlobalEnable;  // every switch has its row
}

// The leading number of a text as C's strtod reads it (blanks, a sign, digits with a fraction and an
// exponent); 0 without one.
double LeadingNumber(const QString& text)
{
    static const QRegularExpression real(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = real.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

}  // namespace

int DnNodesAttrs::ToHz(const QString& mhz)
{
    // To the nearest hertz: the text of six decimals that FromHz makes is rarely the exact double, and
    // truncated it would lose a hertz ("0.065535" gives 65534.99999...).
    const double hz = std::round(LeadingNumber(mhz) * 1000000.0);
    if (!(hz == hz))
        return 0;
    return int(std::clamp(hz, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

QString DnNodesAttrs::FromHz(int hz)
{
    return QString::asprintf("%f", double(hz) / 1000000.0);
}

bool DnNodesAttrs::MainInRange(const DnGlobalSettings& s)
{
    return ValueHolds(kDnMainFrequency, ToHz(s.m_frequency));
}

void DnNodesAttrs::Write(CXmlStream& xml, bool enabled, const DnGlobalSettings& s, int satuId)
{
    const bool on = enabled && MainInRange(s);
    xml.TagBlanks(1);
    xml.Attr(u"global_enable", on ? 1 : 0);
    if (!on)
        return;
    xml.TagBlanks(1);
    xml.Attr(u"global_frequency", ToHz(s.m_frequency));
    xml.TagBlanks(1);
    xml.Attr(u"global_altfrequency", ToHz(s.m_altFrequency));
    const std::pair<const char16_t*, int> values[] = {
        {u"hold_time", s.m_holdTime},   {u"bad_id", s.m_badId},       {u"satu_low", s.m_satuLow},
        {u"satu_high", s.m_satuHigh},   {u"satu_id", satuId},         {u"ppd_low", s.m_ppdLow},
        {u"ppd_high", s.m_ppdHigh},     {u"enable", s.m_enable},      {u"test", s.m_test},
        {u"pull_pin", s.m_pullPin},     {u"man_down", s.m_manDown},   {u"push_button", s.m_pushButton},
        {u"low_batt", s.m_lowBatt},     {u"id_oor", s.m_idOor},       {u"invalid_id", s.m_invalidId},
        {u"alt_freq_en", s.m_altFreqEn}, {u"multi_bc_en", s.m_multiBcEn},
        {u"repeat_transmit_en", s.m_repeatTransmitEn},
    };
    for (const auto& [name, value] : values)
        xml.Attr(name, value);
}

bool DnNodesAttrs::Read(CXmlStream& xml, const QString& name, const QString& value, int& enabled, DnGlobalSettings& s,
                        int& satuId)
{
    // Only a known attribute's value is a number.
    const auto v = [&] { return xml.Number(value); };
    // A switch by its row: neither 0 nor 1 is told, and read as it always was (the row's rule).
    const auto flag = [&](const ValueMeaning& m) -> uint8_t {
        int n = 0;
        xml.Take(m, value, n);
        return n != 0 ? 1 : 0;
    };
    const std::pair<const char*, int DnGlobalSettings::*> numbers[] = {
        {"hold_time", &DnGlobalSettings::m_holdTime}, {"bad_id", &DnGlobalSettings::m_badId},
        {"satu_low", &DnGlobalSettings::m_satuLow},   {"satu_high", &DnGlobalSettings::m_satuHigh},
        {"ppd_low", &DnGlobalSettings::m_ppdLow},     {"ppd_high", &DnGlobalSettings::m_ppdHigh},
    };
    // On when above 0; enable alone is on for any value but 0.
    const std::pair<const char*, uint8_t DnGlobalSettings::*> events[] = {
        {"test", &DnGlobalSettings::m_test},           {"pull_pin", &DnGlobalSettings::m_pullPin},
        {"man_down", &DnGlobalSettings::m_manDown},    {"push_button", &DnGlobalSettings::m_pushButton},
        {"low_batt", &DnGlobalSettings::m_lowBatt},    {"id_oor", &DnGlobalSettings::m_idOor},
        {"invalid_id", &DnGlobalSettings::m_invalidId},
    };
    const std::pair<const char*, int DnGlobalSettings::*> options[] = {
        {"alt_freq_en", &DnGlobalSettings::m_altFreqEn},
        {"multi_bc_en", &DnGlobalSettings::m_multiBcEn},
        {"repeat_transmit_en", &DnGlobalSettings::m_repeatTransmitEn},
    };
    if (name == u"global_enable") {
        enabled = flag(kDnGlobalEnable);
        return true;
    }
    const auto inTable = [&] {
        for (const auto& [n, m] : numbers)
            if (name == QLatin1String(n)) {
                s.*m = v();
                return true;
            }
        for (const auto& [n, m] : events)
            if (name == QLatin1String(n)) {
                s.*m = flag(DnRow(name));
                return true;
            }
        for (const auto& [n, m] : options)
            if (name == QLatin1String(n)) {
                s.*m = flag(DnRow(name));
                return true;
            }
        return false;
    };
    if (name == u"global_frequency") {
        if (int hz = ToHz(s.m_frequency); xml.Take(kDnMainFrequency, value, hz))
            s.m_frequency = FromHz(hz);
    } else if (name == u"global_altfrequency") {
        s.m_altFrequency = FromHz(v());
    } else if (name == u"enable") {
        s.m_enable = flag(kDnEnable);
    } else if (name == u"satu_id") {
        satuId = v();
    } else if (!inTable()) {
        return false;
    }
    // The settings are written only with the switch on: beside one that is off (as the tag has it, or as
    // the page holds it where the tag has none), Save leaves them out, and they are told. Written back,
    // they would stand before the service beside a switch it has never had them with.
    QString on;
    const bool given = xml.Attribute(u"global_enable", on);
    if (!(given ? XmlDecimal(on) > 0 : enabled != 0))
        xml.TellValueWhy(XMLWHY_BESIDE_OFF, name, value, XMLOUT_NOT_WRITTEN, {},
                         QStringLiteral("global_enable=\"%1\"").arg(given ? XmlFindingElided(on) : QStringLiteral("0")));
    return true;
}

CDnNodeTraits::CDnNodeTraits(CCfigDnNodeTab* page) : CIpNodeTraits(NETTYPE_DN), m_page(page)
{
    m_readWrappedNodeChildren = true;
}

void CDnNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    node.m_ip = values.ip;
}

void CDnNodeTraits::WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const
{
    CIpNodeTraits::WriteNodesAttrs(page, xml);
    DnNodesAttrs::Write(xml, m_page->m_globalEnable != 0, m_page->GlobalDlg(), m_page->m_satuId);
}

void CDnNodeTraits::ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (!DnNodesAttrs::Read(xml, name, value, m_page->m_globalEnable, m_page->GlobalDlg(), m_page->m_satuId))
        CIpNodeTraits::ReadNodesAttr(page, xml, name, value);
}

CCfigDnNodeTab::CCfigDnNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CDnNodeTraits>(this), owner, parent),
      m_pGlobalDlg(std::make_unique<GlobalConfigDlg>(this))
{
    m_showIp = true;
    m_pGlobalDlg->SetDefaults();
}

CCfigDnNodeTab::~CCfigDnNodeTab() = default;

int CCfigDnNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigDnNode dlg(GetNodeArray(), address, m_showIp, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.ip = dlg.m_ip;
    }
    return result;
}

bool CCfigDnNodeTab::UpdateAll(bool saveAndValidate)
{
    if (!CCfigNodePage::UpdateAll(saveAndValidate))
        return false;
    if (saveAndValidate && m_globalEnable && !DnNodesAttrs::MainInRange(*m_pGlobalDlg))
        MessageBox(QStringLiteral("The global settings are not saved: the main frequency must lie above 420 MHz "
                                  "and below 470 MHz."),
                   std::nullopt, MB_ICONEXCLAMATION);
    return true;
}

void CCfigDnNodeTab::ForgetKeptValues()
{
    m_globalEnable = 0;
    m_satuId = 0;
    m_pGlobalDlg->SetDefaults();
}

void CCfigDnNodeTab::OnGlobalSettings()
{
    m_pGlobalDlg->DoModal();
}

bool CCfigDnNodeTab::OnInitDialog()
{
    OnCommand(IDC_GLOBAL_SETTINGS, [this] { OnGlobalSettings(); });
    return CCfigNodePage::OnInitDialog();
}

void CCfigDnNodeTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_GLOBAL_ENABLE, m_globalEnable);
}
