#include "vistrel/assign/redun/RedunSection.h"

#include <QtEndian>

#include "vistrel/assign/CAsgnBnPnt.h"
#include "vistrel/assign/CAsgnGTecPnt.h"
#include "vistrel/assign/CAsgnOnGPnt.h"
#include "vistrel/assign/redun/FixedSectionText.h"
#include "vistrel/model/SectionElems.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigReports.h"

namespace {

const QString kMateOffline = QStringLiteral("Mate Offline");

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}

// A QV output of another service needs a node of the named type at that address.
bool OtherNetTargetOk(const RedunReadContext& ctx, const QVPnt& qv, int type)
{
    const CNodeDesc* node = LookupNetNode(ctx.netDescs, qv.net, qv.node);
    return node && node->m_nType == type;
}

// The pages show a point only within their range and refuse Save over any other: one beyond it (a
// negative number, digits past the field) is told at its line and not taken, so that Save writes the
// rest while the file as read is kept.
bool PageHolds(CXmlStream& xml, int value, int lo, int hi)
{
    if (value >= lo && value <= hi)
        return true;
    xml.MarkDamage();
    return false;
}

}  // namespace

uint32_t OwnAddressOnSubnet(const std::vector<IpAddrRow>* table, uint32_t mateIp)
{
    if (!table)
        return 0;
    const uint32_t mateNet = qToBigEndian<quint32>(mateIp);
    for (const IpAddrRow& row : *table)
        if ((row.dwAddr & row.dwMask) == (mateNet & row.dwMask))
            return qFromBigEndian<quint32>(row.dwAddr);
    return 0;
}

RedunReadResult ReadRedunSection(CXmlStream& xml, const RedunReadContext& ctx, RedunData& data)
{
    RedunReadResult result;
    QString name, value;
    bool primary = false;
    uint32_t mateIp = 0;
    while (xml.NextAttribute(name, value)) {
        if (name == u"primary")
            primary = xml.Number(value) != 0;
        else if (name == u"ip")
            mateIp = IpTextToDword(value);
        else if (name == u"ip1")
            data.primaryIp = IpTextToDword(value);
        else if (name == u"ip2")
            data.alternateIp = IpTextToDword(value);
        else if (name == u"mate_time")
            data.mateTime = xml.Number(value);
    }
    // The older form names only the mate; this service's own address on that subnet fills the other slot.
    if (mateIp != 0) {
        const uint32_t own = OwnAddressOnSubnet(ctx.ipAddrTable, mateIp);
        data.primaryIp = primary ? own : mateIp;
        data.alternateIp = primary ? mateIp : own;
    }

    RedunAsgn& a = data.mateOffline;
    for (const XmlPlace redun = xml.Element(); xml.NextChild(redun, name);) {
        if (name == u"GTXT_ON" || name == u"GTXT_OFF") {
            QString text;
            xml.ReadText(text);
            (name == u"GTXT_ON" ? a.onText : a.offText) = text;
            continue;
        }
        if (name == u"QV_PNT") {
            int type = -1;
            QVPnt qv = ReadQvPnt(xml, &type);
            if (qv.pnt > 0 && qv.net != ctx.serviceNo && !OtherNetTargetOk(ctx, qv, type)) {
                qv = QVPnt();
                result.problem = IDS_REDUN_ASGN_DELETED;
            } else if (qv.pnt > 0 && ctx.netDescs) {
                // The own network's nodes come later in the document; Save writes only a node that is there.
                xml.Defer([descs = ctx.netDescs, qv] { return QVOutputTarget(descs, qv) != nullptr; });
            }
            a.SetQv(qv);
        } else if (name == u"BRANNIC") {
            ReadBrannic(xml, a.bnPnt, a.bnType);
            if (a.bnType != 0 && !PageHolds(xml, a.bnPnt, 0, CAsgnBnPnt::kMaxPoint - 1))
                a.bnPnt = a.bnType = 0;
        } else if (name == u"OnG") {
            ReadOnG(xml, a.onGPnl, a.onGPnt, a.onGType);
            if (a.onGPnt != 0 && !PageHolds(xml, a.onGPnt, 1, CAsgnOnGPnt::kMaxPoint))
                a.onGPnt = 0;
        } else if (name == u"GENETEC") {
            ReadGenetec(xml, a.gtecPnt);
            if (a.gtecPnt != 0 && !PageHolds(xml, a.gtecPnt, 1, CAsgnGTecPnt::kMaxAlarm))
                a.gtecPnt = 0;
        }
        xml.SkipElement();
    }
    // Also at a cut-off end of file: what was read reaches the pages, so the next save keeps it.
    result.children = true;
    return result;
}

void WriteRedunSection(CXmlStream& xml, const RedunData& data, const CNetDesc* netDescs)
{
    if (data.primaryIp == 0 && data.alternateIp == 0)
        return;
    xml.StartSection(u"REDUN");
    xml.Attr(u"ip1", IpDwordToText(data.primaryIp));
    xml.Attr(u"ip2", IpDwordToText(data.alternateIp));
    xml.Attr(u"mate_time", data.mateTime);
    xml.EndStartTag(XMLCHILDREN_NEXT_LINE);
    const RedunAsgn& a = data.mateOffline;
    if (const CNodeDesc* target = QVOutputTarget(netDescs, a.Qv()))
        WriteQvPntElem(xml, a.Qv(), target->m_nType);
    if (!a.onText.IsEmpty())
        xml.TextElement(u"GTXT_ON", a.onText.Str());
    if (!a.offText.IsEmpty())
        xml.TextElement(u"GTXT_OFF", a.offText.Str());
    if (a.bnType != 0)
        WriteBrannicElem(xml, a.bnPnt, a.bnType);
    if (a.onGPnt != 0)
        WriteOnGElem(xml, a.onGPnl, a.onGPnt, &a.onGType);
    if (a.gtecPnt != 0)
        WriteGenetecElem(xml, a.gtecPnt);
    xml.EndTag(u"REDUN");
}

void ExportRedunLine(QIODevice& file, int report, const RedunAsgn& a, const CNetDesc* netDescs)
{
    switch (report) {
    case REPORT_QV_OUTPUTS:
        if (const CNodeDesc* target = QVOutputTarget(netDescs, a.Qv()))
            WriteReportLine(file, QVOutputReportFields(a.Qv(), *target, kMateOffline));
        break;
    case REPORT_BRANNIC:
        if (a.bnType != 0)
            WriteReportLine(file, {QStringLiteral("Point ") + Pad(a.bnPnt, 4) +
                                       (a.bnType == 1 ? QStringLiteral(" Detn") : QStringLiteral(" Tamper")),
                                   QStringLiteral("<-"), kMateOffline});
        break;
    case REPORT_TEXT:
        if (!a.onText.IsEmpty() || !a.offText.IsEmpty())
            WriteReportLine(file, {a.onText.Str(), a.offText.Str(), QStringLiteral("<-"), kMateOffline});
        break;
    case REPORT_ONGUARD:
        if (a.onGPnt != 0)
            WriteReportLine(file, {QStringLiteral("Panel %1").arg(a.onGPnl),
                                   QStringLiteral("Zone ") + Pad(a.onGPnt, 4) +
                                       (a.onGType == 1 ? QStringLiteral(" Fail") : QStringLiteral(" Fault")),
                                   QStringLiteral("<-"), kMateOffline});
        break;
    case REPORT_GENETEC:
        if (a.gtecPnt != 0)
            WriteReportLine(file, {QStringLiteral("Alarm %1").arg(a.gtecPnt), QStringLiteral("<-"), kMateOffline});
        break;
    default:
        break;
    }
}
