#include "vistrel/config/snv/CCfigSvNodeTab.h"

#include "vistrel/config/snv/CCfigSvAudio.h"
#include "vistrel/config/snv/CCfigSvNode.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

CSvNodeTraits::CSvNodeTraits(SvAudioSetup* setup, CXmlIdOnce* channelsRead)
    : CIpNodeTraits(NETTYPE_SNV), m_setup(setup), m_channelsRead(channelsRead)
{
    m_pointDescOnScreen = true;
}

void CSvNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    CIpNodeTraits::ApplyNodeValues(node, values);
    node.m_bHasIp = 1;
}

void CSvNodeTraits::WriteEmptySection(CCfigNodeTab& page, CXmlStream& xml) const
{
    xml.StartSection(u"NODES");
    WriteNodesAttrs(page, xml);
    xml.EndStartTag();
    WriteSectionTail(page, xml);
    xml.EndTag(u"NODES");
}

void CSvNodeTraits::WriteSectionTail(CCfigNodeTab& /*page*/, CXmlStream& xml) const
{
    m_setup->WriteXml(xml);
}

bool CSvNodeTraits::ReadSectionChild(CCfigNodeTab& /*page*/, CXmlStream& xml, const QString& name) const
{
    if (name == u"AUDIO")
        m_setup->ReadAudio(xml, *m_channelsRead);
    else if (name == u"PA")
        m_setup->ReadPa(xml);
    else
        return false;
    return true;
}

CCfigSvNodeTab::CCfigSvNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CSvNodeTraits>(&m_audio, &m_audioRead), owner, parent)
{
    OnCommand(IDC_AUDIO_SETUP, [this] { OnAudioSetup(); });
}

int CCfigSvNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigSvNode dlg(GetNodeArray(), address, m_showIp, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.ip = dlg.m_ip;
    }
    return result;
}

void CCfigSvNodeTab::SetDefaults()
{
    m_audio.Reset();
    CCfigNodePage::SetDefaults();
}

int CCfigSvNodeTab::ReadXml(CXmlStream& xml)
{
    m_audio.Reset();
    m_audioRead.Begin();
    return CCfigNodePage::ReadXml(xml);
}

void CCfigSvNodeTab::OnAudioSetup()
{
    CCfigSvAudio dlg(m_audio, this);
    dlg.DoModal();
}
