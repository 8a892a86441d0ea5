#include "vistrel/config/NiuSection.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

bool IsNiuBaudRate(int baud)
{
    for (int b : kNiuBaudRates)
        if (b == baud)
            return true;
    return false;
}

void SkipNiuContent(CXmlStream& xml)
{
    QString name;
    for (const XmlPlace niu = xml.Element(); xml.NextChild(niu, name);) {
    }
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
    for (const XmlPlace niu = xml.Element(); xml.NextChild(niu, name);) {
        if (name != u"CHANNEL")
            continue;
        // The channel by its id, wherever the id stands.
        int id = 0;
        if (xml.KeyAttribute(u"id", 1, form.count, id)) {
            NiuChannel& c = channels[id - 1];
            while (xml.NextAttribute(attr, value)) {
                if (attr == u"com") {
                    c.comPort = xml.Number(value);
                    c.comText = ComTextOfPort(c.comPort);
                } else if (attr == u"usb" && form.usb) {
                    c.usbText = value;
                } else if (attr == u"ip") {
                    c.ip = IpTextToDword(value);
                } else if (attr == u"tcp") {
                    c.tcpPort = unsigned(xml.Number(value, XMLNUM_UNSIGNED));
                }
            }
        }
        xml.SkipElement();
    }
}

void WriteNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels)
{
    const QString notUsed = LoadString(125);
    for (int i = 0; i < form.count; ++i) {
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
        xml.Attr(u"id", i + 1);
        if (c.comPort != 0)
            xml.Attr(u"com", c.comPort);
        if (!usb.isEmpty())
            xml.Attr(u"usb", usb);
        if (c.ip != 0) {
            xml.Attr(u"ip", IpDwordToText(c.ip));
            xml.Attr(u"tcp", int(c.tcpPort));
            xml.TagBlanks(form.blankAfterTcp ? 1 : 0);
        }
        xml.EndEmptyTag();
    }
    xml.EndTag(u"NIU");
}
