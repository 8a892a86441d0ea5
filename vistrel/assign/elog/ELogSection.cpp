#include "vistrel/assign/elog/ELogSection.h"

#include <QString>

#include "vistrel/assign/redun/FixedSectionText.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlIdOnce.h"

void ReadELogSection(CXmlStream& xml, ELogData& data)
{
    QString name, value;
    for (const XmlPlace logging = xml.Element(); xml.NextChild(logging, name);) {
        if (name == u"ELOG" || name == u"EVAD") {
            const bool elog = name == u"ELOG";
            xml.CheckNames({u"days"});
            if (xml.Attribute(u"days", value)) {
                int& days = elog ? data.elogDays : data.evadDays;
                xml.Take(kELogDays, value, days);
                (elog ? data.keepELog : data.keepEvad) = true;
            }
        }
        xml.SkipElement();
    }
}

void WriteELogSection(CXmlStream& xml, const ELogData& data)
{
    xml.StartSection(u"LOGGING");
    xml.EndStartTag();
    if (data.keepELog) {
        xml.StartTag(u"ELOG");
        xml.Attr(u"days", data.elogDays);
        xml.EndEmptyTag();
    }
    if (data.keepEvad) {
        xml.StartTag(u"EVAD");
        xml.Attr(u"days", data.evadDays);
        xml.EndEmptyTag();
    }
    xml.EndTag(u"LOGGING");
}

void ReadDrkSection(CXmlStream& xml, DrkClients& clients)
{
    QString name, value;
    CXmlIdOnce read;
    for (const XmlPlace drk = xml.Element(); xml.NextChild(drk, name);) {
        if (name != u"CLIENT")
            continue;
        // The client by its id wherever it stands; one without an id is client 1, as ever, but one whose
        // id cannot be read is no client.
        int client = 1;
        const bool hasId = xml.Attribute(u"id", value);
        if ((hasId && !xml.KeyAttribute(u"id", 1, DRK_CLIENTS, client)) || xml.CheckNames({u"id", u"ip"}))
            client = 0;
        static constexpr const ValueMeaning& kIp = ValueNamed(kDrkValues, u"ip");
        if (client >= 1)
            read.Once(xml, client);
        if (client >= 1 && xml.Attribute(u"ip", value))
            xml.TakeAddress(kIp, value, clients[size_t(client - 1)]);
        xml.SkipElement();
    }
}

void WriteDrkSection(CXmlStream& xml, const DrkClients& clients)
{
    xml.StartSection(u"DRK");
    xml.EndStartTag();
    for (int n = 1; n <= DRK_CLIENTS; ++n)
        if (const uint32_t ip = clients[size_t(n - 1)]) {
            xml.StartTag(u"CLIENT");
            xml.Attr(u"id", n);
            xml.Attr(u"ip", IpDwordToText(ip));
            xml.EndEmptyTag();
        }
    xml.EndTag(u"DRK");
}
