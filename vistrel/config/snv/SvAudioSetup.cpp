#include "vistrel/config/snv/SvAudioSetup.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

void SvAudioSetup::WriteXml(CXmlStream& xml) const
{
    xml.SetDepth(2);  // inside NODES
    for (int i = 0; i < kSvAudioChans; ++i) {
        const SvAudioChan& c = m_audioChans[size_t(i)];
        xml.StartTag(u"AUDIO");
        xml.Attr(u"channel", i + 1);
        xml.Attr(u"ptt", c.ptt);
        xml.Attr(u"tone", int(c.tone));
        if (!c.label.IsEmpty())
            xml.Attr(u"label", c.label.Str());
        if (!c.folder.IsEmpty())
            xml.Attr(u"folder", c.folder.Str());
        xml.TagBlanks(2);
        xml.EndEmptyTag();
    }
    xml.StartTag(u"PA");
    xml.Attr(u"channel", m_paChannel);
    xml.EndStartTag();
    for (const SvPaRelay& r : m_paRelays) {
        xml.StartTag(u"RELAY");
        xml.Attr(u"prim_ip", IpDwordToText(r.primIp));
        xml.Attr(u"secd_ip", IpDwordToText(r.secdIp));
        xml.Attr(u"id", r.id);
        xml.EndEmptyTag();
    }
    xml.EndTag(u"PA");
}

void SvAudioSetup::ReadAudio(CXmlStream& xml)
{
    SvAudioChan c;
    int channel = 0;
    QString name, value;
    const bool keyed = xml.KeyAttribute(u"channel", 1, kSvAudioChans, channel);
    while (xml.NextAttribute(name, value)) {
        if (name == QLatin1String("label"))
            c.label = value;
        else if (name == QLatin1String("ptt"))
            c.ptt = xml.Number(value);
        else if (name == QLatin1String("tone"))
            c.tone = xml.Number(value) != 0;
        else if (name == QLatin1String("folder"))
            c.folder = value;
    }
    if (keyed)
        m_audioChans[size_t(channel - 1)] = c;
    xml.SkipElement();
}

void SvAudioSetup::ReadPa(CXmlStream& xml)
{
    QString name, value;
    xml.CheckNames({u"channel"});
    while (xml.NextAttribute(name, value))
        if (name == QLatin1String("channel"))
            m_paChannel = xml.Number(value);
    for (const XmlPlace pa = xml.Element(); xml.NextChild(pa, name);) {
        if (name == QLatin1String("RELAY")) {
            SvPaRelay r;
            xml.CheckNames({u"prim_ip", u"secd_ip", u"id"});
            while (xml.NextAttribute(name, value)) {
                if (name == QLatin1String("prim_ip"))
                    r.primIp = IpTextToDword(value);
                else if (name == QLatin1String("secd_ip"))
                    r.secdIp = IpTextToDword(value);
                else if (name == QLatin1String("id"))
                    r.id = xml.Number(value);
            }
            m_paRelays.push_back(r);
        }
        xml.SkipElement();
    }
}
