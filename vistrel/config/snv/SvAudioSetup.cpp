#include "vistrel/config/snv/SvAudioSetup.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

void SvAudioSetup::WriteXml(CXmlStream& xml) const
{
    for (int i = 0; i < kSvAudioChans; ++i) {
        const SvAudioChan& c = m_audioChans[size_t(i)];
        QString line = QStringLiteral("  <AUDIO channel=\"%1\" ptt=\"%2\" tone=\"%3\"").arg(i + 1).arg(c.ptt).arg(int(c.tone));
        if (!c.label.IsEmpty())
            line += QStringLiteral(" label=\"%1\"").arg(XmlEscape(c.label.Str()));
        if (!c.folder.IsEmpty())
            line += QStringLiteral(" folder=\"%1\"").arg(XmlEscape(c.folder.Str()));
        xml.WriteLine(line + QStringLiteral("  />"));
    }
    xml.WriteLine(QStringLiteral("  <PA channel=\"%1\">").arg(m_paChannel));
    for (const SvPaRelay& r : m_paRelays)
        xml.WriteLine(QStringLiteral("   <RELAY prim_ip=\"%1\" secd_ip=\"%2\" id=\"%3\"/>")
                          .arg(IpDwordToText(r.primIp), IpDwordToText(r.secdIp))
                          .arg(r.id));
    xml.WriteLine(QStringLiteral("  </PA>"));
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
    int kind;
    while ((kind = xml.NextTag(name)) != XMLTAG_EOF) {
        if (kind == XMLTAG_END && name == QLatin1String("PA"))
            return;
        if (kind != XMLTAG_START)
            continue;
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
