#include "vistrel/assign/redun/RedunSection.h"

#include <QtEndian>
#include <algorithm>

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

consteval const ValueMeaning& RedunRow(std::u16string_view name)
{
    return ValueNamed(kRedunValues, name);
}

// The pages show a part only within its meanings and refuse Save over any other: a part with a value
// beyond them (a negative number, digits past the field, a type of no radio) is told at its line and
// not taken, so that Save writes the rest while the file as read is kept.
bool PageHolds(CXmlStream& xml, std::span<const ValueMeaning> rows, std::initializer_list<int> values)
{
    if (ValuesHold(rows, values))
        return true;
    // Each value outside its row is told with its text, and the part goes.
    size_t i = 0;
    QString text;
    for (const int v : values) {
        const ValueMeaning& m = rows[std::min(i++, rows.size() - 1)];
        const QStringView name(m.name.data(), qsizetype(m.name.size()));
        if (!ValueHolds(m, v) && xml.Attribute(name, text))
            xml.TellValue(&m, name, text, XMLOUT_LEFT_OUT);
    }
    xml.MarkDropped();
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
    const qsizetype redunAt = xml.TagPlace();
    QString name, value, ip1Text, ip2Text, mateText;
    bool primary = false;
    uint32_t mateIp = 0;
    while (xml.NextAttribute(name, value)) {
        if (name == u"primary") {
            xml.Take(RedunRow(u"primary"), value, primary);
        } else if (name == u"ip") {
            xml.TakeAddress(RedunRow(u"ip"), value, mateIp);
            mateText = value;
        } else if (name == u"ip1") {
            xml.TakeAddress(RedunRow(u"ip1"), value, data.primaryIp);
            ip1Text = value;
        } else if (name == u"ip2") {
            xml.TakeAddress(RedunRow(u"ip2"), value, data.alternateIp);
            ip2Text = value;
        } else if (name == u"mate_time") {
            xml.Take(RedunRow(u"mate_time"), value, data.mateTime);
        }
    }
    // The older form names only the mate; this service's own address on that subnet fills the other slot.
    if (mateIp != 0) {
        const uint32_t own = OwnAddressOnSubnet(ctx.ipAddrTable, mateIp);
        const uint32_t readIp[2] = {data.primaryIp, data.alternateIp};
        data.primaryIp = primary ? own : mateIp;
        data.alternateIp = primary ? mateIp : own;
        // An ip1 or ip2 beside it is replaced: told where Save writes another address.
        const QString by = QStringLiteral("ip=\"%1\"").arg(XmlFindingElided(mateText));
        const QString* texts[2] = {&ip1Text, &ip2Text};
        const uint32_t now[2] = {data.primaryIp, data.alternateIp};
        for (int k = 0; k < 2; ++k)
            if (!texts[k]->isNull() && readIp[k] != now[k])
                xml.TellValueWhy(XMLWHY_AGAIN, k == 0 ? u"ip1" : u"ip2", *texts[k], XMLOUT_WRITES, IpDwordToText(now[k]), by);
    }

    RedunAsgn& a = data.mateOffline;
    for (const XmlPlace redun = xml.Element(); xml.NextChild(redun, name);) {
        if (name == u"GTXT_ON" || name == u"GTXT_OFF") {
            const bool on = name == u"GTXT_ON";
            QString text, kept;
            xml.ReadText(text);
            xml.TakeText(ValueNamed(kGTxtValues, on ? u"GTXT_ON" : u"GTXT_OFF"), text, kept);
            (on ? a.onText : a.offText) = kept;
            continue;
        }
        if (name == u"QV_PNT") {
            int type = -1;
            QVPnt qv = ReadQvPnt(xml, &type);
            bool problem = false;
            if (qv.pnt > 0 && qv.net != ctx.serviceNo) {
                if (!TakeOtherNetRef(xml, ctx.netDescs, qv, type, &problem))
                    qv = QVPnt();
                if (problem)
                    result.problem = IDS_REDUN_ASGN_DELETED;
            } else if (qv.pnt > 0) {
                // The own network's nodes come later in the document; Save writes only an output that is there.
                DeferOwnNetRef(xml, ctx.netDescs, qv, type);
            }
            a.SetQv(qv);
        } else if (name == u"BRANNIC") {
            ReadBrannic(xml, a.bnPnt, a.bnType);
            if (a.bnType != 0 && !PageHolds(xml, kBrannicValues, {a.bnPnt, a.bnType}))
                a.bnPnt = a.bnType = 0;
        } else if (name == u"OnG") {
            ReadOnG(xml, a.onGPnl, a.onGPnt, a.onGType);
            if (a.onGPnt != 0 && !PageHolds(xml, kOnGValues, {a.onGPnl, a.onGPnt, a.onGType}))
                a.onGPnt = 0;
        } else if (name == u"GENETEC") {
            ReadGenetec(xml, a.gtecPnt);
            if (a.gtecPnt != 0 && !PageHolds(xml, kGenetecValues, {a.gtecPnt}))
                a.gtecPnt = 0;
        }
        xml.SkipElement();
    }
    // Save writes no REDUN without a partner address: what else it holds is told, unless it is what a
    // document without the section reads. Written back, the service would have a mate it has not now.
    const bool holds = a.pnt > 0 || !a.onText.IsEmpty() || !a.offText.IsEmpty() || a.bnType != 0 || a.onGPnt != 0 ||
                       a.gtecPnt != 0 || data.mateTime != REDUN_MATE_TIME_DEFAULT;
    if (data.primaryIp == 0 && data.alternateIp == 0 && holds) {
        // Told at the first partner as written, beside the second; an element with neither is told whole.
        const auto told = [] { return QStringLiteral("told"); };
        if (!ip1Text.isNull())
            xml.DeferValue(u"ip1", XMLWHY_BESIDE_OFF, told, redunAt, XMLOUT_LEFT_OUT,
                           ip2Text.isNull() ? QStringLiteral("no ip2")
                                            : QStringLiteral("ip2=\"%1\"").arg(XmlFindingElided(ip2Text)));
        else if (!ip2Text.isNull())
            xml.DeferValue(u"ip2", XMLWHY_BESIDE_OFF, told, redunAt, XMLOUT_LEFT_OUT, QStringLiteral("no ip1"));
        else
            xml.MarkDropped();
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
    if (const CNodeDesc* target = QVOutputNode(netDescs, a.Qv()))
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

QStringList RedunSettingsBeside(const RedunData& data, const CNetDesc* netDescs)
{
    QStringList settings;
    if (data.mateTime != REDUN_MATE_TIME_DEFAULT)
        settings << QStringLiteral("timeout of %1 s").arg(data.mateTime);
    const RedunAsgn& a = data.mateOffline;
    const std::pair<bool, const char*> parts[] = {
        {QVOutputNode(netDescs, a.Qv()) != nullptr, "QV output"},
        {!a.onText.IsEmpty() || !a.offText.IsEmpty(), "text"},
        {a.bnType != 0, "Brannic output"},
        {a.onGPnt != 0, "OnGuard zone"},
        {a.gtecPnt != 0, "Genetec alarm"},
    };
    for (const auto& [set, part] : parts)
        if (set)
            settings << QStringLiteral("Offline ") + QLatin1String(part);
    return settings;
}

void ExportRedunLine(QIODevice& file, int report, const RedunAsgn& a, const CNetDesc* netDescs)
{
    switch (report) {
    case REPORT_QV_OUTPUTS:
        if (const CNodeDesc* target = QVOutputNode(netDescs, a.Qv()))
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
