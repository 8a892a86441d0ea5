#include "vistrel/assign/elog/ELogSection.h"

#include <QString>

#include "vistrel/assign/redun/FixedSectionText.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

void ReadELogSection(CXmlStream& xml, ELogData& data)
{
    QString name, value;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"LOGGING"))
            return;
        if (kind != XMLTAG_START)
            continue;
        if (name == u"ELOG" || name == u"EVAD") {
            const bool elog = name == u"ELOG";
            xml.CheckNames({u"days"});
            if (xml.Attribute(u"days", value)) {
                (elog ? data.elogDays : data.evadDays) = xml.Number(value);
                (elog ? data.keepELog : data.keepEvad) = true;
            }
        }
        xml.SkipElement();
    }
}

void WriteELogSection(CXmlStream& xml, const ELogData& data)
{
    xml.WriteLine(u" <LOGGING>");
    if (data.keepELog)
        xml.WriteLine(QStringLiteral("  <ELOG days=\"%1\"/>").arg(data.elogDays));
    if (data.keepEvad)
        xml.WriteLine(QStringLiteral("  <EVAD days=\"%1\"/>").arg(data.evadDays));
    xml.WriteLine(u" </LOGGING>");
}

void ReadDrkSection(CXmlStream& xml, DrkClients& clients)
{
    QString name, value;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"DRK"))
            return;
        if (kind != XMLTAG_START || name != u"CLIENT")
            continue;
        // The client by its id wherever it stands; one without an id is client 1, as ever, but one whose
        // id cannot be read is no client.
        int client = 1;
        const bool hasId = xml.Attribute(u"id", value);
        if ((hasId && !xml.KeyAttribute(u"id", 1, DRK_CLIENTS, client)) || xml.CheckNames({u"id", u"ip"}))
            client = 0;
        if (client >= 1 && xml.Attribute(u"ip", value))
            clients[size_t(client - 1)] = IpTextToDword(value);
        xml.SkipElement();
    }
}

void WriteDrkSection(CXmlStream& xml, const DrkClients& clients)
{
    xml.WriteLine(u" <DRK>");
    for (int n = 1; n <= DRK_CLIENTS; ++n)
        if (const uint32_t ip = clients[size_t(n - 1)])
            xml.WriteLine(QStringLiteral("  <CLIENT id=\"%1\" ip=\"%2\"/>").arg(n).arg(IpDwordToText(ip)));
    xml.WriteLine(u" </DRK>");
}
