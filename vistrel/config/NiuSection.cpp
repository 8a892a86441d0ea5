#include "vistrel/config/NiuSection.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/SectionElems.h"
#include "vistrel/model/XmlIdOnce.h"

namespace {
constexpr const ValueMeaning& kChanCom = ValueNamed(kNiuChannelValues, u"com");
constexpr const ValueMeaning& kChanIp = ValueNamed(kNiuChannelValues, u"ip");
}  // namespace

void SkipNiuContent(CXmlStream& xml)
{
    QString name;
    for (const XmlPlace niu = xml.Element(); xml.NextChild(niu, name);) {
    }
}

void TakeNiuPort(CXmlStream& xml, const ValueMeaning& m, QStringView text, unsigned& port)
{
    int value = int(port);
    xml.Take(m, text, value);
    port = unsigned(value);
}

NiuChannel DefaultNiuChannel()
{
    NiuChannel c;
    c.comText = LoadString(125);
    c.usbText = c.comText;
    return c;
}

void ReadNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels)
{
    QString name, attr, value;
    CXmlIdOnce read;
    for (const XmlPlace niu = xml.Element(); xml.NextChild(niu, name);) {
        if (name != u"CHANNEL")
            continue;
        // The channel by its id, wherever the id stands.
        int id = 0;
        if (xml.KeyAttribute(form.id.name, int(form.id.lo), int(form.id.hi), id)) {
            read.Once(xml, id);
            NiuChannel& c = channels[id - int(form.id.lo)];
            while (xml.NextAttribute(attr, value)) {
                if (attr == QStringView(kChanCom.name)) {
                    if (xml.Take(kChanCom, value, c.comPort))
                        c.comText = ComTextOfPort(c.comPort);
                } else if (attr == u"usb" && form.usb) {
                    c.usbText = value;
                } else if (attr == QStringView(kChanIp.name)) {
                    xml.TakeAddress(kChanIp, value, c.ip);
                } else if (attr == QStringView(kNiuChannelTcp.name)) {
                    TakeNiuPort(xml, kNiuChannelTcp, value, c.tcpPort);
                }
            }
            TellPortWithoutAddress(xml, c.ip != 0, int(c.tcpPort), int(NiuChannel().tcpPort), kNiuChannelTcp.name);
        }
        xml.SkipElement();
    }
}

void WriteNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels)
{
    const QString notUsed = LoadString(125);
    for (int i = 0; i < int(form.id.hi - form.id.lo + 1); ++i) {
        NiuChannel& c = channels[i];
        c.comPort = ComPortOfText(c.comText);
        QString usb = form.usb ? c.usbText : QString();
        if (usb == notUsed) {
            usb.clear();
            if (form.clearUsbNotUsed)
                c.usbText.clear();
        }
        if (c.comPort == 0 && usb.isEmpty() && c.ip == 0)
            continue;
        xml.StartTag(u"CHANNEL");
        xml.Attr(form.id.name, int(form.id.lo) + i);
        if (c.comPort != 0)
            xml.Attr(kChanCom.name, c.comPort);
        if (!usb.isEmpty())
            xml.Attr(u"usb", usb);
        if (c.ip != 0) {
            xml.Attr(kChanIp.name, IpDwordToText(c.ip));
            xml.Attr(kNiuChannelTcp.name, int(c.tcpPort));
            xml.TagBlanks(form.blankAfterTcp ? 1 : 0);
        }
        xml.EndEmptyTag();
    }
    xml.EndTag(u"NIU");
}
