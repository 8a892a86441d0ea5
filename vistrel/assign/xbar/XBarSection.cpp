#include "vistrel/assign/xbar/XBarSection.h"

#include "vistrel/assign/redun/FixedSectionText.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/model/SectionElems.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlIdOnce.h"
#include "vistrel/model/ConfigReports.h"

namespace {

// The node an entry's output is on; the link writes and reports the output by its numbers.
const CNodeDesc* EntryNode(const CNetDesc* netDescs, const QVPnt& e)
{
    return e.pnt > 0 ? LookupNetNode(netDescs, e.net, e.node) : nullptr;
}

// One QVS element from just behind its start tag up to its end tag.
void ReadQvs(CXmlStream& xml, int serviceNo, const CNetDesc* netDescs, QVPnt& entry)
{
    QVPnt qv;
    QString name;
    for (const XmlPlace qvs = xml.Element(); xml.NextChild(qvs, name);) {
        if (name == u"QV_PNT") {
            int type = -1;
            qv = ReadQvPnt(xml, &type);
            // The link drives outputs of the own network only, and Save writes one whose node is there
            // (with that node's type).
            if (qv.pnt > 0 && qv.net != serviceNo)
                xml.MarkDropped();
            else if (qv.pnt > 0)
                DeferOwnNetRef(xml, netDescs, qv, type, true);
        }
        xml.SkipElement();
    }
    entry = qv.pnt > 0 && qv.net == serviceNo ? qv : QVPnt{serviceNo, 0, 0};
}

}  // namespace

void ReadXBarSection(CXmlStream& xml, int serviceNo, XBarEntries& entries, const CNetDesc* netDescs)
{
    QString name;
    CXmlIdOnce read;
    for (const XmlPlace xbar = xml.Element(); xml.NextChild(xbar, name);) {
        if (name != u"QVS") {
            xml.SkipElement();
            continue;
        }
        int id = 0;
        if (!xml.KeyAttribute(u"id", 1, 10, id)) {
            xml.SkipElement();
            continue;
        }
        read.Once(xml, id);
        ReadQvs(xml, serviceNo, netDescs, entries[size_t(id - 1)]);
    }
}

void WriteXBarSection(CXmlStream& xml, const XBarEntries& entries, const CNetDesc* netDescs)
{
    xml.StartSection(u"XBAR");
    xml.EndStartTag();
    for (int s = 1; s <= 10; ++s) {
        const QVPnt& e = entries[size_t(s - 1)];
        const CNodeDesc* target = EntryNode(netDescs, e);
        if (!target)
            continue;
        xml.StartTag(u"QVS");
        xml.Attr(u"id", s);
        xml.EndStartTag(XMLCHILDREN_ONE_LINE);
        WriteQvPntElem(xml, e, target->m_nType);
        xml.EndTag(u"QVS");
    }
    xml.EndTag(u"XBAR");
}

void ExportXBarLines(QIODevice& file, const XBarEntries& entries, const CNetDesc* netDescs)
{
    for (int s = 1; s <= 10; ++s) {
        const QVPnt& e = entries[size_t(s - 1)];
        if (const CNodeDesc* target = EntryNode(netDescs, e))
            WriteReportLine(file, QVOutputReportFields(e, *target, QStringLiteral("QVS %1 Offline").arg(s)));
    }
}

QString XBarEntryText(const QVPnt& entry)
{
    return entry.pnt > 0 ? LoadFormatMessage(316, entry.net, entry.node, entry.pnt) : QString();
}
