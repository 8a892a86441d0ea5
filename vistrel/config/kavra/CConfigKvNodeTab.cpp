#include "vistrel/config/kavra/CConfigKvNodeTab.h"

#include "vistrel/framework/WaitCursor.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/config/kavra/CCfigKvNode.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

namespace {
constexpr const ValueMeaning& kKvLogging = ValueNamed(kKvNodeValues, u"logging");
constexpr const ValueMeaning& kKvImages = ValueNamed(kKvNodeValues, u"images");
}  // namespace

CKvNodeTraits::CKvNodeTraits() : CIpNodeTraits(NETTYPE_KV)
{
    m_pointDescOnScreen = true;
}

void CKvNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    CIpNodeTraits::ApplyNodeValues(node, values);
    node.m_bLogging = values.logging;
    node.m_bImages = values.images;
}

CfigNodeValues CKvNodeTraits::NodeValues(const CNode& node) const
{
    CfigNodeValues v = CIpNodeTraits::NodeValues(node);
    v.logging = node.m_bLogging;
    v.images = node.m_bImages;
    return v;
}

bool CKvNodeTraits::DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const
{
    copy.logging = 0;
    copy.images = 0;
    return CIpNodeTraits::DroppedNodeValues(source, copy);
}

void CKvNodeTraits::ReadNodesAttr(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/, const QString& /*name*/, const QString& /*value*/) const {}

void CKvNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"logging")
        xml.Take(kKvLogging, value, values.logging);
    else if (name == u"images")
        xml.Take(kKvImages, value, values.images);
    else
        CIpNodeTraits::ReadNodeAttr(values, xml, name, value);
}

void CKvNodeTraits::WriteNodeAttrs(const CNode& node, CXmlStream& xml) const
{
    WriteIpAttr(xml, node.m_ip);
    xml.Attr(u"logging", node.m_bLogging);
    xml.Attr(u"images", node.m_bImages);
    xml.TagBlanks(1);
}

CConfigKvNodeTab::CConfigKvNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CKvNodeTraits>(), owner, parent)
{
    // Rows built before the page is first shown (the dialog's first read) carry the IP text.
    m_showIp = true;
    // A camera is written with the address it has, 0.0.0.0 too; its dialog shows the address while the
    // network reaches the cameras over IP.
    for (int slot = 0; slot < m_nodeCapacity; ++slot)
        AddAddressPair({CfigAddressPair::WRITES_ZERO,
                        EntryOnPage(QStringLiteral("Camera %1").arg(slot + FirstAddr()), LoadString(204)),
                        [this, slot] {
                            const CNode* node = GetNode(slot);
                            return node && node->m_ip == 0 && m_pOwner && m_pOwner->NetCommType() == 3;
                        },
                        nullptr, [this, slot] { ShowCameraAddress(slot); }});
}

void CConfigKvNodeTab::ShowCameraAddress(int slot)
{
    const CfigTreeItem row = NodeRow(slot);
    if (!row)
        return;
    if (TreeCtrl())
        RevealControl(TreeCtrl());
    Tree().SelectItem(row);
    m_focusIp = true;
    OnDblClk(row);
    m_focusIp = false;
}

int CConfigKvNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigKvNode dlg(GetNodeArray(), address, m_showIp, this);
    dlg.m_focusIp = m_focusIp;
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.ip = dlg.m_ip;
        values.logging = dlg.m_logging;
        values.images = dlg.m_imageSave;
    }
    return result;
}

std::vector<RelayFeedNode> CConfigKvNodeTab::FeedNodes()
{
    std::vector<RelayFeedNode> nodes;
    for (int slot = 0; slot < m_nodeCapacity; ++slot)
        if (const CNode* node = GetNode(slot))
            nodes.push_back(RelayFeedNode{node->m_nAddr, node->m_ip});
    return nodes;
}

bool CConfigKvNodeTab::AfterDocumentWritten()
{
    if (LoadRtspConfig())
        SaveRtspConfig();
    if (!m_rtspOutcome.Failed())
        return true;
    MessageBox(m_rtspOutcome.Message(), std::nullopt, MB_ICONEXCLAMATION);
    return false;
}

bool CConfigKvNodeTab::LoadRtspConfig()
{
    m_rtspConfig = ReadRelayFeedList(g_RootDir, RelayFeedListFiles(), m_rtspOutcome);
    return m_rtspConfig.has_value();
}

void CConfigKvNodeTab::SaveRtspConfig()
{
    if (!m_rtspConfig)
        return;
    {
        const CWaitCursor wait;
        SaveRelayFeedList(g_RootDir, *m_rtspConfig, m_serviceNo, FeedNodes(), RelayFeedListFiles(),
                          RelayServiceManager(), m_rtspOutcome);
    }
    m_rtspConfig.reset();
}
