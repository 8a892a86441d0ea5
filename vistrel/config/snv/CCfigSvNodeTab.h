#pragma once
// The Snv Nodes page (dialog 168): addresses 1 to 200 of VXLT units, and the network's audio setup, which
// follows the nodes in the NODES section (always written, also without nodes) and is edited in the
// "Configure Audio" dialog behind the "Audio Setup" button.
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CIpNodeTraits.h"
#include "vistrel/config/snv/SvAudioSetup.h"
#include "vistrel/model/XmlIdOnce.h"

class CSvNodeTraits : public CIpNodeTraits
{
public:
    // The section's audio lines go to and come from setup (the page's), its channels read once each
    // in the section (channelsRead, the page's).
    CSvNodeTraits(SvAudioSetup* setup, CXmlIdOnce* channelsRead);

    // The IP address, with the IP text on.
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    // The start line, the audio setup and the end line.
    void WriteEmptySection(CCfigNodeTab& page, CXmlStream& xml) const override;
    // It writes the section as with nodes.
    bool EmptySectionWrites(QStringView /*attr*/) const override { return true; }
    void WriteSectionTail(CCfigNodeTab& page, CXmlStream& xml) const override;
    // AUDIO and PA.
    bool ReadSectionChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name) const override;

private:
    SvAudioSetup* m_setup;
    CXmlIdOnce* m_channelsRead;
};

class CCfigSvNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 168, IDC_AUDIO_SETUP = 1093 };
    explicit CCfigSvNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigSvNode: the type and the IP address.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
    // A new document, or the defaults, start from a fresh audio setup (its relays are not added to the
    // ones already held).
    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;

    // "Audio Setup": the dialog stores into m_audio on Save; nothing is stamped.
    void OnAudioSetup();

    SvAudioSetup m_audio;

private:
    CXmlIdOnce m_audioRead;
};
