#include "vistrel/assign/elog/ELogSection.h"

#include <QString>

#include "vistrel/assign/redun/FixedSectionText.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

void ReadELogSection(CXmlStream& xml, ELogData& data)
{
    QString name, attr, value;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"LOGGING"))
            return;
        if (kind == XMLTAG_START) {
            xml.SkipElement();
            continue;
        }
        if (kind != XMLTAG_EMPTY || (name != u"ELOG" && name != u"EVAD"))
            continue;
        const bool elog = name == u"ELOG";
        while (xml.NextAttribute(attr, value)) {
            if (attr != u"days")
                continue;
            (elog ? data.elogDays : data.evadDays) = XmlDecimal(value);
            (elog ? data.keepELog : data.keepEvad) = true;
        }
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
    QString name, attr, value;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"DRK"))
            return;
        if (kind != XMLTAG_EMPTY || name != u"CLIENT")
            continue;
        int client = 1;
        while (xml.NextAttribute(attr, value)) {
            if (attr == u"id")
                client = XmlDecimal(value);
            else if (attr == u"ip" && client >= 1 && client <= DRK_CLIENTS)
                clients[size_t(client - 1)] = IpTextToDword(value);
        }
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
