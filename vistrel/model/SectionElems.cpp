#include "vistrel/model/SectionElems.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeRecords.h"

const CNodeDesc* QVOutputNode(const CNetDesc* descs, const QVPnt& ref)
{
    if (ref.pnt <= 0)
        return nullptr;
    const CNodeDesc* node = LookupNetNode(descs, ref.net, ref.node);
    return node && ref.pnt <= node->m_nOutpt ? node : nullptr;
}

QvRefFit QvRefFits(const CNetDesc* descs, const QVPnt& ref, int type)
{
    const CNodeDesc* node = LookupNetNode(descs, ref.net, ref.node);
    if (!node)
        return QVREF_NO_NODE;
    if (node->m_nType != type)
        return QVREF_OTHER_TYPE;
    return ref.pnt >= 1 && ref.pnt <= node->m_nOutpt ? QVREF_FITS : QVREF_NO_OUTPUT;
}

bool TakeOtherNetRef(CXmlStream& xml, const CNetDesc* descs, const QVPnt& ref, int type, bool* problem)
{
    switch (QvRefFits(descs, ref, type)) {
    case QVREF_FITS:
        return true;
    case QVREF_NO_OUTPUT:
        xml.MarkDamage();
        return false;
    default:
        *problem = true;
        xml.MarkLeftOut();
        return false;
    }
}

void DeferOwnNetRef(CXmlStream& xml, const CNetDesc* descs, const QVPnt& ref, int type, bool anyOutput)
{
    if (!descs)
        return;
    // One that names no type takes its node's, as Save writes it; one of another type is told at its type.
    const auto fit = [descs, ref, type] {
        const CNodeDesc* node = type < 0 ? LookupNetNode(descs, ref.net, ref.node) : nullptr;
        return QvRefFits(descs, ref, node ? node->m_nType : type);
    };
    xml.Defer([fit, anyOutput] {
        const QvRefFit f = fit();
        const bool held = f == QVREF_FITS || f == QVREF_OTHER_TYPE || (anyOutput && f == QVREF_NO_OUTPUT);
        return uint8_t(held ? XMLDEFER_HELD : XMLDEFER_LEFT_OUT);
    });
    xml.DeferValue(u"type", XMLWHY_NOT_NODES, [fit, descs, ref] {
        const CNodeDesc* node = fit() == QVREF_OTHER_TYPE ? LookupNetNode(descs, ref.net, ref.node) : nullptr;
        return node ? QString::number(node->m_nType) : QString();
    });
}

void WriteQvPntElem(CXmlStream& xml, const QVPnt& ref, int type)
{
    xml.StartTag(u"QV_PNT");
    xml.Attr(u"net", ref.net);
    xml.Attr(u"node", ref.node);
    xml.Attr(u"type", type);
    xml.Attr(u"pnt", ref.pnt);
    xml.EndEmptyTag();
}

void WriteBrannicElem(CXmlStream& xml, int pnt, int type)
{
    xml.StartTag(u"BRANNIC");
    xml.Attr(u"pnt", pnt);
    xml.Attr(u"type", type);
    xml.EndEmptyTag();
}

void WriteOnGElem(CXmlStream& xml, int pnl, int pnt, const int* type)
{
    xml.StartTag(u"OnG");
    xml.Attr(u"pnl", pnl);
    xml.Attr(u"pnt", pnt);
    if (type)
        xml.Attr(u"type", *type);
    xml.EndEmptyTag();
}

void WriteGenetecElem(CXmlStream& xml, int pnt)
{
    xml.StartTag(u"GENETEC");
    xml.Attr(u"pnt", pnt);
    xml.EndEmptyTag();
}

void WritePeerElems(CXmlStream& xml, const char16_t* element, const std::array<uint32_t, 2>& ip,
                    const std::array<int, 2>& port, const char16_t* portName)
{
    for (size_t k = 0; k < 2; ++k)
        if (ip[k] != 0) {
            xml.StartTag(element);
            xml.Attr(u"id", int(k) + 1);
            xml.Attr(u"ip", IpDwordToText(ip[k]));
            xml.Attr(portName, port[k]);
            xml.EndEmptyTag();
        }
}

void WriteServerElem(CXmlStream& xml, int port, const std::array<uint32_t, 2>& ip)
{
    if (ip[0] == 0 && ip[1] == 0)
        return;
    xml.StartTag(u"SERVER");
    xml.Attr(u"tcp", port);
    if (ip[0] != 0)
        xml.Attr(u"ip1", IpDwordToText(ip[0]));
    if (ip[1] != 0)
        xml.Attr(u"ip2", IpDwordToText(ip[1]));
    xml.EndEmptyTag();
}

void WriteBnPortElems(CXmlStream& xml, int com, int baud, uint32_t ip, int tcp)
{
    if (com != 0) {
        xml.StartTag(u"SERIAL");
        xml.Attr(u"com", com);
        xml.Attr(u"baud", baud);
        xml.EndEmptyTag();
    }
    if (ip != 0) {
        xml.StartTag(u"TCP");
        xml.Attr(u"ip", IpDwordToText(ip));
        xml.Attr(u"tcp", tcp);
        xml.EndEmptyTag();
    }
}

void TellPortWithoutAddress(CXmlStream& xml, bool addressSet, int port, int asNone, QStringView portName)
{
    if (addressSet || port == asNone)
        return;
    if (QString text; xml.Attribute(portName, text))
        xml.TellValueWhy(XMLWHY_NO_ADDRESS, portName, text, XMLOUT_NOT_WRITTEN);
    else
        xml.MarkDamage();
}
