#include "vistrel/assign/redun/FixedSectionText.h"

#include <limits>

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"

int XmlDecimal(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        neg = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > std::numeric_limits<int>::max())
            return neg ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(neg ? -v : v);
}

QString IpDwordToText(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

const CNodeDesc* QVOutputTarget(const CNetDesc* netDescs, const QVPnt& qv)
{
    if (qv.pnt <= 0 || qv.net == 0)
        return nullptr;
    return LookupNetNode(netDescs, qv.net, qv.node);
}

QStringList QVOutputReportFields(const QVPnt& qv, const CNodeDesc& target, const QString& driver)
{
    return {QStringLiteral("Net %1").arg(qv.net), QStringLiteral("Node ") + target.GetTitleBuiltIn(),
            QStringLiteral("O/P %1").arg(qv.pnt), QStringLiteral("<-"), driver};
}

QString QVPntElement(const QVPnt& qv, int type)
{
    return QStringLiteral(" <QV_PNT net=\"%1\" node=\"%2\" type=\"%3\" pnt=\"%4\"/>")
        .arg(qv.net)
        .arg(qv.node)
        .arg(type)
        .arg(qv.pnt);
}
