#include "vistrel/config/brannic/CCfigBnNodeTab.h"

#include <algorithm>

#include "vistrel/config/brannic/CCfigBnNode.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CBnNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

namespace {
constexpr const ValueMeaning& kBnTimeSync = ValueNamed(kBnNodesValues, u"time_sync");

int Count(const QVariant& v)
{
    return std::clamp(v.isValid() ? v.toInt() : CBnNodeTraits::kMaxCount, 0, CBnNodeTraits::kMaxCount);
}
}  // namespace

CBnNodeTraits::CBnNodeTraits(CCfigBnNodeTab* page) : CCfigNodeTraits(NETTYPE_BN), m_page(page)
{
    m_showRule = SHOW_REFRESH;
    m_inputSets = 2;
}

void CBnNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    if (auto* dev = dynamic_cast<CBnDevNode*>(&node)) {
        dev->m_nInptUsed = Count(values.extra.value(QStringLiteral("inputs")));
        dev->m_nOutptUsed = Count(values.extra.value(QStringLiteral("outputs")));
    }
}

CfigNodeValues CBnNodeTraits::NodeValues(const CNode& node) const
{
    CfigNodeValues v;
    v.type = node.m_nType;
    if (const auto* dev = dynamic_cast<const CBnDevNode*>(&node)) {
        v.extra[QStringLiteral("inputs")] = dev->m_nInptUsed;
        v.extra[QStringLiteral("outputs")] = dev->m_nOutptUsed;
    }
    return v;
}

int CBnNodeTraits::ShownPoints(const CNode& node, int group) const
{
    const auto* dev = dynamic_cast<const CBnDevNode*>(&node);
    if (dev && group == TREEITEM_INPT)
        return std::clamp(dev->m_nInptUsed, 0, node.m_nInpt);
    if (dev && group == TREEITEM_OUTPT)
        return std::clamp(dev->m_nOutptUsed, 0, node.m_nOutpt);
    return CCfigNodeTraits::ShownPoints(node, group);
}

void CBnNodeTraits::WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const
{
    xml.Attr(u"time_sync", m_page->m_timeSync);
    CCfigNodeTraits::WriteNodesAttrs(page, xml);
}

void CBnNodeTraits::ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"time_sync") {
        xml.Take(kBnTimeSync, value, m_page->m_timeSync);
    } else
        CCfigNodeTraits::ReadNodesAttr(page, xml, name, value);
}

void CBnNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const
{
    // A count beyond the device's points is told, and held at the row's bound.
    const bool inputs = name == u"actv_inp";
    if (inputs || name == u"actv_outp") {
        int count = XmlDecimal(value);
        xml.Take(inputs ? kBnActvInp : kBnActvOutp, value, count);
        values.extra[inputs ? QStringLiteral("inputs") : QStringLiteral("outputs")] = count;
    }
}

void CBnNodeTraits::WriteNodeAttrs(const CNode& node, CXmlStream& xml) const
{
    const auto* dev = dynamic_cast<const CBnDevNode*>(&node);
    xml.Attr(u"actv_inp", dev ? dev->m_nInptUsed : 0);
    xml.Attr(u"actv_outp", dev ? dev->m_nOutptUsed : 0);
}

CCfigBnNodeTab::CCfigBnNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CBnNodeTraits>(this), owner, parent)
{
}

int CCfigBnNodeTab::RunNodeDlg(int slot, int /*address*/, CfigNodeValues& values)
{
    CCfigBnNode dlg(GetNodeArray(), slot, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.extra[QStringLiteral("inputs")] = dlg.m_inputs;
        values.extra[QStringLiteral("outputs")] = dlg.m_outputs;
    }
    return result;
}

void CCfigBnNodeTab::SetDefaults()
{
    CCfigNodePage::SetDefaults();
    m_timeSync = 0;
}

void CCfigBnNodeTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_TIME_SYNC, m_timeSync);
}
