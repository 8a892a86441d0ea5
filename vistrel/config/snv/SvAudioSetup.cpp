#include "vistrel/config/snv/SvAudioSetup.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlIdOnce.h"

namespace {
constexpr const ValueMeaning& kSvAuTone = ValueNamed(kSvAudioValues, u"tone");
constexpr const ValueMeaning& kSvAuPrimIp = ValueNamed(kSvAudioValues, u"prim_ip");
constexpr const ValueMeaning& kSvAuSecdIp = ValueNamed(kSvAudioValues, u"secd_ip");
}  // namespace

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

void SvAudioSetup::ReadAudio(CXmlStream& xml, CXmlIdOnce& channelsRead)
{
    SvAudioChan c;
    int channel = 0;
    QString name, value;
    const bool keyed = xml.KeyAttribute(u"channel", 1, kSvAudioChans, channel);
    if (keyed)
        channelsRead.Once(xml, channel);
    QString text;
    while (xml.NextAttribute(name, value)) {
        if (name == QLatin1String("label")) {
            xml.TakeText(kSvAudioLabel, value, text);
            c.label = text;
        } else if (name == QLatin1String("ptt")) {
            c.ptt = xml.Number(value);  // as written: the dialog checks it
        } else if (name == QLatin1String("tone")) {
            int on = c.tone;
            xml.Take(kSvAuTone, value, on);
            c.tone = uint8_t(on);
        } else if (name == QLatin1String("folder")) {
            xml.TakeText(kSvAudioFolder, value, text);
            c.folder = text;
        }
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
                // An address read whole: another text is told, and no address.
                if (name == QLatin1String("prim_ip"))
                    xml.TakeAddress(kSvAuPrimIp, value, r.primIp);
                else if (name == QLatin1String("secd_ip"))
                    xml.TakeAddress(kSvAuSecdIp, value, r.secdIp);
                else if (name == QLatin1String("id"))
                    r.id = xml.Number(value);
            }
            m_paRelays.push_back(r);
        }
        xml.SkipElement();
    }
}
