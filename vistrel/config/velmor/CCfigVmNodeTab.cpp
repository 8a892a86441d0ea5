#include "vistrel/config/velmor/CCfigVmNodeTab.h"

#include "vistrel/common/CDescDlg.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/velmor/CCfigVmNode.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/XmlIdOnce.h"

namespace {

constexpr int kShortNet = kVmNetLengths[0];

constexpr const ValueMeaning& kVmNetLength = ValueNamed(kVmNodesValues, u"net_length");
constexpr const ValueMeaning& kVmTimeSync = ValueNamed(kVmNodesValues, u"time_sync");
constexpr const ValueMeaning& kVmOper = ValueNamed(kVmNodesValues, u"oper");
constexpr const ValueMeaning& kVmHold = ValueNamed(kVmNodesValues, u"hold");
constexpr const ValueMeaning& kVmElog = ValueNamed(kVmNodesValues, u"elog");
constexpr const ValueMeaning& kVmDesc = ValueNamed(kVmNodesValues, u"desc");
constexpr const ValueMeaning& kVmInvert = ValueNamed(kVmNodesValues, u"invert");
constexpr const ValueMeaning& kVmTrbl = ValueNamed(kVmNodesValues, u"trbl");
constexpr const ValueMeaning& kVmAudioText = ValueNamed(kVmNodesValues, u"AUDIO");

// A yes/no the record holds in a byte, by its row.
void TakeFlag(CXmlStream& xml, const ValueMeaning& m, QStringView text, uint8_t& flag)
{
    int on = flag;
    xml.Take(m, text, on);
    flag = uint8_t(on);
}

bool DriveHoldsAnything(const PntAsgn& d)
{
    return d.qv.pnt > 0 || d.bnType != 0 || d.onGPnt != 0 || !d.onText.IsEmpty() || !d.offText.IsEmpty() ||
           d.gtecPnt != 0;
}

QString BrannicWord(int type)
{
    return type == 1 || type == 2 ? LoadString(unsigned(324 + type)) : QString();
}

}  // namespace

CVmNodeTraits::CVmNodeTraits(CCfigVmNodeTab* page) : CIpNodeTraits(NETTYPE_VM), m_page(page)
{
    m_removalAction = REMOVAL_CLEAR_OUTPUTS;
    m_textsBeforeBrannic = true;
    m_inputSets = 3;  // the Horvik models have a pre-alarm set
    m_readWrappedNodeChildren = true;
}

void CVmNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    node.m_ip = node.m_bHasIp ? values.ip : 0;
    node.SetUserDesc(values.desc);
}

void CVmNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"userDesc")
        values.desc = value;
    else
        CIpNodeTraits::ReadNodeAttr(values, xml, name, value);
}

void CVmNodeTraits::WriteNodeAttrs(const CNode& node, CXmlStream& xml) const
{
    WriteIpAttr(xml, node.m_ip);
    if (!node.GetUserDesc().isEmpty())
        xml.Attr(u"userDesc", node.GetUserDesc());
}

void CVmNodeTraits::WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const
{
    xml.Attr(u"net_length", page.RowCount());
    xml.Attr(u"time_sync", m_page->m_timeSync);
    CIpNodeTraits::WriteNodesAttrs(page, xml);
}

void CVmNodeTraits::ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"net_length") {
        // A length the radio buttons do not offer is told with the one Save writes, the radio's; the
        // rows follow it as it stands, at most the 60 slots.
        int length = page.RowCount();
        xml.Take(kVmNetLength, value, length);
        page.SetReadRowCount(XmlDecimal(value));
    } else if (name == u"time_sync") {
        xml.Take(kVmTimeSync, value, m_page->m_timeSync);
    } else {
        CIpNodeTraits::ReadNodesAttr(page, xml, name, value);
    }
}

void CVmNodeTraits::WriteEmptySection(CCfigNodeTab& page, CXmlStream& xml) const
{
    xml.StartSection(u"NODES");
    xml.Attr(u"net_length", page.RowCount());
    xml.EndStartTag();
    xml.EndTag(u"NODES");
}

// ---- the family's children of the point elements

bool CVmNodeTraits::MayWritePointChildren(int group, int set) const
{
    return (group == TREEITEM_INPT && set == INPT_ALARM) || group == TREEITEM_OUTPT;
}

void CVmNodeTraits::WritePointChildren(const CNode& node, int group, int point, int set, CXmlStream& xml) const
{
    if (group == TREEITEM_INPT && set == INPT_ALARM) {
        LogicElem e;
        if (node.GetLogicElem(point, e) && e.IsDefined()) {
            xml.StartTag(u"LOGIC");
            // No operation (an element defined by its description alone) is written empty.
            const bool named = e.oper >= 0 && e.oper < int(std::size(kLogicOperWords));
            xml.Attr(u"oper", named ? QStringView(kLogicOperWords[size_t(e.oper)]) : QStringView());
            xml.Attr(u"hold", e.hold ? 1 : 0);
            xml.Attr(u"elog", e.elog ? 1 : 0);
            xml.Attr(u"var1", e.var1);
            xml.Attr(u"var2", e.var2);
            xml.Attr(u"desc", e.desc.Str());
            xml.EndStartTag(XMLCHILDREN_ONE_LINE_TIGHT);
            for (int i = 0; i < LOGIC_SRC_COUNT; ++i) {
                const LogicSrc& src = e.src[i];
                if (src.pnt <= 0)
                    continue;
                if (int type; m_page->RefWrittenType(QVPnt{src.net, src.node, src.pnt, src.docType}, type)) {
                    xml.StartTag(u"QV_PNT");
                    xml.Attr(u"id", i + 1);
                    xml.Attr(u"net", src.net);
                    xml.Attr(u"node", src.node);
                    xml.Attr(u"type", type);
                    xml.Attr(u"pnt", src.pnt);
                    xml.Attr(u"invert", src.invert ? 1 : 0);
                    xml.Attr(u"trbl", src.onTrbl);
                    xml.EndEmptyTag();
                }
            }
            xml.EndTag(u"LOGIC");
        }
    } else if (group == TREEITEM_OUTPT) {
        AudioChan chan;
        if (node.GetAudioChan(point, chan) && chan.src.pnt > 0)
            if (int type; m_page->RefWrittenType(chan.src, type)) {
                xml.StartTag(u"AUDIO");
                xml.Attr(u"node", chan.src.node);
                xml.Attr(u"type", type);
                xml.Attr(u"pnt", chan.src.pnt);
                xml.EndWithText(u"AUDIO", chan.desc.Str());
            }
        Fanout f;
        if (node.GetFanout(point, f) && f.IsDefined()) {
            xml.StartTag(u"FANOUT");
            xml.Attr(u"desc", f.desc.Str());
            xml.EndStartTag(XMLCHILDREN_ONE_LINE_TIGHT);
            for (int i = 0; i < FANOUT_DRIVE_COUNT; ++i)
                if (DriveHoldsAnything(f.drive[i])) {
                    xml.StartTag(u"DRIVE");
                    xml.Attr(u"id", i + 1);
                    xml.EndStartTag(XMLCHILDREN_ONE_LINE_TIGHT);
                    m_page->WriteAsgnElems(xml, f.drive[i], TREEITEM_SMRY);
                    xml.EndTag(u"DRIVE");
                }
            xml.EndTag(u"FANOUT");
        }
    }
}

void CVmNodeTraits::BeginPointElem(int group, int /*point*/, int /*set*/)
{
    // Only the records this group's end takes are reset: a fan-out is 2.5 KB, and every point element
    // of a document passes here.
    if (group == TREEITEM_INPT)
        m_logic = LogicElem();
    if (group == TREEITEM_OUTPT) {
        m_audio = AudioChan();
        m_fanout = Fanout();
    }
}

bool CVmNodeTraits::ReadPointChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name)
{
    if (XmlNameIs(name, u"AUDIO")) {
        int type = -1;  // the source's: only what it is written back with while no node stands there
        xml.CheckNames({u"node", u"type", u"pnt"});
        xml.NumberAttribute(u"node", m_audio.src.node, XMLNUM_UNSIGNED);
        xml.NumberAttribute(u"type", type, XMLNUM_UNSIGNED);
        xml.NumberAttribute(u"pnt", m_audio.src.pnt, XMLNUM_UNSIGNED);
        if (m_audio.src.pnt <= 0)
            xml.MarkDropped();  // a channel without its source input is never written
        // A source on this service, kept unchecked as every own reference is.
        m_audio.src.net = page.Owner() ? page.Owner()->ServiceNo() : 0;
        page.CheckReadRef(xml, m_audio.src, type, true);
        QString text, desc;
        xml.ReadText(text);
        xml.TakeText(kVmAudioText, text, desc);
        m_audio.desc = desc;
        return true;
    }
    if (XmlNameIs(name, u"LOGIC")) {
        ReadLogic(page, xml);
        return true;
    }
    if (XmlNameIs(name, u"FANOUT")) {
        ReadFanout(page, xml);
        return true;
    }
    return false;
}

void CVmNodeTraits::ReadLogic(CCfigNodeTab& page, CXmlStream& xml)
{
    QString name, attr, value;
    QString vars[2];
    bool hasVar[2] = {false, false};
    while (xml.NextAttribute(attr, value)) {
        if (attr == u"oper") {
            // No operation is written empty; a word that is none of them is told, and none.
            m_logic.oper = LOGIC_NONE;
            if (!QStringView(value).trimmed().isEmpty())
                xml.TakeWord(kVmOper, value, m_logic.oper);
        } else if (attr == u"hold") {
            TakeFlag(xml, kVmHold, value, m_logic.hold);
        } else if (attr == u"elog") {
            TakeFlag(xml, kVmElog, value, m_logic.elog);
        } else if (attr == u"var1" || attr == u"var2") {
            const int i = attr == u"var1" ? 0 : 1;
            (i == 0 ? m_logic.var1 : m_logic.var2) = xml.Number(value);
            vars[i] = value;
            hasVar[i] = true;
        } else if (attr == u"desc") {
            QString desc;
            xml.TakeText(kVmDesc, value, desc);
            m_logic.desc = desc;
        }
    }
    // The parameters are kept as written; the operation, which may stand after them, says which row
    // its dialog holds them to.
    for (int i = 0; i < 2; ++i) {
        const ValueMeaning* row = LogicVarRow(m_logic.oper, i);
        if (row && hasVar[i] && XmlIsNumber(vars[i]) && !ValueHolds(*row, i == 0 ? m_logic.var1 : m_logic.var2))
            xml.TellValue(row, i == 0 ? u"var1" : u"var2", vars[i], XMLOUT_AS_READ);
    }
    CXmlIdOnce sources;
    for (const XmlPlace logic = xml.Element(); xml.NextChild(logic, name);) {
        if (name != u"QV_PNT")
            continue;  // nothing else is written inside
        int id = 0, type = -1;
        LogicSrc src;
        // The source by its number; one that cannot be read is told, and the others are still read.
        const bool keyed = xml.KeyAttribute(u"id", 1, LOGIC_SRC_COUNT, id);
        if (keyed)
            sources.Once(xml, id);
        xml.CheckNames({u"invert", u"trbl"});
        QVPnt ref = ReadQvPnt(xml, &type);
        if (xml.Attribute(u"invert", value))
            TakeFlag(xml, kVmInvert, value, src.invert);
        // One of the three choices; another is read as it always was: on when not 0.
        if (xml.Attribute(u"trbl", value))
            xml.Take(kVmTrbl, value, src.onTrbl);
        if (!page.CheckReadRef(xml, ref, type, true))
            src = LogicSrc();
        src.net = ref.net;
        src.node = ref.node;
        src.pnt = ref.pnt;
        src.docType = ref.docType;
        if (keyed)
            m_logic.src[id - 1] = src;
        xml.SkipElement();  // to its end
    }
    // An element that is not defined is not stored, and Save leaves it out with all it holds.
    if (!m_logic.IsDefined())
        xml.MarkDropped();
}

void CVmNodeTraits::ReadFanout(CCfigNodeTab& page, CXmlStream& xml)
{
    QString name, attr, value;
    while (xml.NextAttribute(attr, value))
        if (attr == u"desc") {
            QString desc;
            xml.TakeText(kVmDesc, value, desc);
            m_fanout.desc = desc;
        }
    CXmlIdOnce drives;
    for (const XmlPlace fanout = xml.Element(); xml.NextChild(fanout, name);) {
        int id = 0;
        if (name != u"DRIVE" || !xml.KeyAttribute(u"id", 1, FANOUT_DRIVE_COUNT, id)) {
            xml.SkipElement();
            continue;
        }
        drives.Once(xml, id);
        PntAsgn drive;
        int qvType = -1;
        for (const XmlPlace in = xml.Element(); xml.NextChild(in, name);)
            if (!page.ReadAsgnChild(xml, name, drive, qvType))
                xml.SkipElement();
        page.CheckReadRef(xml, drive.qv, qvType);
        m_fanout.drive[id - 1] = drive;
    }
}

bool CVmNodeTraits::EndPointElem(CNode& node, int group, int point, int /*set*/)
{
    if (group == TREEITEM_INPT && m_logic.IsDefined())
        return node.SetLogicElem(point, m_logic);
    if (group == TREEITEM_OUTPT) {
        if (m_audio.src.pnt > 0 && !node.SetAudioChan(point, m_audio))
            return false;
        if (m_fanout.IsDefined() && !node.SetFanout(point, m_fanout))
            return false;
    }
    return true;
}

int CVmNodeTraits::FamilyRecordKey(const CNode& /*node*/, int group, int point) const
{
    return group == TREEITEM_INPT && m_logic.IsDefined() ? point - 1 : -1;
}

// ---- rows

QString CVmNodeTraits::LogicText(const CNode& node, int point) const
{
    LogicElem e;
    node.GetLogicElem(point, e);
    QString text = QStringLiteral("%1 : %2").arg(point).arg(e.desc.IsEmpty() ? node.GetInptName(point) : e.desc.Str());
    if (e.IsDefined()) {
        text += QStringLiteral(" (");
        // An element defined by its description alone names no operation.
        if (e.oper >= LOGIC_AND && e.oper <= LOGIC_LOOP)
            text += LoadString(unsigned(361 + e.oper));
        if (e.oper == LOGIC_LOOP) {
            text += LoadFormatMessage(316, m_page->Owner() ? m_page->Owner()->ServiceNo() : 0, node.m_nAddr, point);
        } else {
            QStringList srcs;
            for (const LogicSrc& s : e.src)
                if (s.pnt > 0)
                    srcs << (s.invert ? QStringLiteral("~") : QString()) +
                                QStringLiteral("%1.%2.%3").arg(s.net).arg(s.node).arg(s.pnt);
            text += srcs.join(QStringLiteral(", "));
        }
        text += u')';
    }
    return text + m_page->AsgnGroups(node, TREEITEM_INPT, point);
}

QString CVmNodeTraits::FanoutText(const CNode& node, int point) const
{
    Fanout f;
    node.GetFanout(point, f);
    QString text = QStringLiteral("%1 : %2").arg(point).arg(f.desc.IsEmpty() ? node.GetOutptName(point) : f.desc.Str());
    text += m_page->AsgnGroups(node, TREEITEM_OUTPT, point);
    if (!f.IsDefined())
        return text;
    QString qv, on, off, bn, onG, gtec;
    auto add = [](QString& list, const QString& first, const QString& further) {
        list += list.isEmpty() ? first : further;
    };
    for (const PntAsgn& d : f.drive) {
        if (d.qv.pnt > 0)
            add(qv, LoadFormatMessage(316, d.qv.net, d.qv.node, d.qv.pnt),
                QStringLiteral(", %1:%2:%3").arg(d.qv.net).arg(d.qv.node).arg(d.qv.pnt));
        if (!d.onText.IsEmpty())
            add(on, LoadFormatMessage(309, d.onText.Str()), QStringLiteral(", \"%1\"").arg(d.onText.Str()));
        if (!d.offText.IsEmpty())
            add(off, LoadFormatMessage(311, d.offText.Str()), QStringLiteral(", \"%1\"").arg(d.offText.Str()));
        if (d.bnType != 0)
            add(bn, LoadFormatMessage(307, qint64(d.bnPnt) + 1, BrannicWord(d.bnType)),
                QStringLiteral(", %1 %2").arg(qint64(d.bnPnt) + 1).arg(BrannicWord(d.bnType)));
        if (d.onGPnt != 0)
            add(onG, LoadFormatMessage(312, d.onGPnl, d.onGPnt), QStringLiteral(", %1:%2").arg(d.onGPnl).arg(d.onGPnt));
        if (d.gtecPnt != 0)
            add(gtec, LoadFormatMessage(313, d.gtecPnt), QStringLiteral(", %1").arg(d.gtecPnt));
    }
    QStringList lists;
    for (const QString* l : {&qv, &on, &off, &bn, &onG, &gtec})
        if (!l->isEmpty())
            lists << *l;
    return text + QStringLiteral(" (") + lists.join(QStringLiteral(", ")) + u')';
}

bool CVmNodeTraits::FamilyPointText(const CCfigNodeTab& /*page*/, const CNode& node, int kind, int point,
                                    QString& text) const
{
    switch (kind) {
    case TREEITEM_AUDIO: {
        AudioChan chan;
        node.GetAudioChan(point, chan);
        text = QStringLiteral("%1 : %2").arg(point).arg(chan.desc.IsEmpty() ? node.GetOutptName(point) : chan.desc.Str());
        if (chan.src.pnt > 0)
            text += QStringLiteral(" (") + LoadFormatMessage(315, chan.src.node, chan.src.pnt) + u')';
        text += m_page->AsgnGroups(node, TREEITEM_OUTPT, point);
        return true;
    }
    case TREEITEM_LOGIC: text = LogicText(node, point); return true;
    case TREEITEM_FANOUT: text = FanoutText(node, point); return true;
    default: return false;
    }
}

bool CVmNodeTraits::DropFamilyPoint(CCfigNodeTab& page, CNode& node, int kind, int from, int to, bool countOn) const
{
    AudioChan chan;
    LogicElem elem;
    Fanout fan;
    QString desc;
    switch (kind) {
    case TREEITEM_AUDIO:
        if (!node.GetAudioChan(from, chan) || !node.OutptAsgnRec(to))
            return false;
        desc = chan.desc.Str();
        break;
    case TREEITEM_LOGIC:
        if (!node.GetLogicElem(from, elem) || !node.InptAsgn(to, INPT_ALARM))
            return false;
        desc = elem.desc.Str();
        break;
    case TREEITEM_FANOUT:
        if (!node.GetFanout(from, fan) || !node.OutptAsgnRec(to))
            return false;
        desc = fan.desc.Str();
        break;
    default: return false;
    }
    // The copy's description is asked for first; Cancel keeps the dragged one.
    const ValueMeaning& row = kind == TREEITEM_AUDIO ? kAudioDesc : kAsgnDesc;
    CDescDlg dlg(node.GetTitle(), desc, m_page, int(row.hi));
    if (dlg.DoModal() == IDOK)
        desc = TextCut(dlg.m_desc, row.hi);
    switch (kind) {
    case TREEITEM_AUDIO: {
        chan.desc = desc;
        OutptAsgn o = *node.OutptAsgnRec(from);
        if (countOn)
            page.CountOnAsgn(o);
        node.SetAudioChan(to, chan);
        *node.OutptAsgnRec(to) = o;
        break;
    }
    case TREEITEM_LOGIC: {
        elem.desc = desc;
        PntAsgn a = *node.InptAsgn(from, INPT_ALARM);
        if (countOn)
            page.CountOnAsgn(a);
        node.SetLogicElem(to, elem);
        *node.InptAsgn(to, INPT_ALARM) = a;
        break;
    }
    default: {
        fan.desc = desc;
        if (countOn)
            for (PntAsgn& d : fan.drive) {
                // A drive counts on as an output does (relays below 512), its QV output by the target's
                // outputs; its Genetec number stays.
                OutptAsgn o;
                o.bnPnt = d.bnPnt;
                o.bnType = d.bnType;
                o.onGPnt = d.onGPnt;
                page.CountOnAsgn(o);
                d.bnPnt = o.bnPnt;
                d.onGPnt = o.onGPnt;
                if (d.qv.pnt > 0)
                    d.qv.pnt = page.GetNextOutpt(d.qv);
            }
        OutptAsgn o = *node.OutptAsgnRec(from);
        if (countOn)
            page.CountOnAsgn(o);
        node.SetFanout(to, fan);
        *node.OutptAsgnRec(to) = o;
        break;
    }
    }
    return true;
}

// ---- the page

CCfigVmNodeTab::CCfigVmNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CVmNodeTraits>(this), owner, parent)
{
    SetRowCount(kShortNet);
}

int CCfigVmNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigVmNode dlg(GetNodeArray(), address, m_showIp, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.ip = dlg.m_ip;
        values.desc = dlg.m_desc;
    }
    return result;
}

void CCfigVmNodeTab::SetDefaults()
{
    SetReadRowCount(kShortNet);
    CCfigNodePage::SetDefaults();
    m_netLengthRadio = 0;
    m_timeSync = 1;
}

void CCfigVmNodeTab::WriteXml(CXmlStream& xml)
{
    const int length = kVmNetLengths[m_netLengthRadio != 0 ? 1 : 0];
    if (length != RowCount())
        SetRowCount(length);
    CCfigNodePage::WriteXml(xml);
}

void CCfigVmNodeTab::OnNetLength()
{
    if (IsCreated())
        UpdateAll(true);
    const int length = kVmNetLengths[m_netLengthRadio != 0 ? 1 : 0];
    if (length == RowCount())
        return;
    SetRowCount(length);
    StampDbVer();
}

bool CCfigVmNodeTab::OnInitDialog()
{
    OnCommand(IDC_NET_32, [this] { OnNetLength(); });
    OnCommand(IDC_NET_60, [this] { OnNetLength(); });
    return CCfigNodePage::OnInitDialog();
}

void CCfigVmNodeTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_NET_32, m_netLengthRadio);
    DDX_Check(pDX, IDC_TIME_SYNC, m_timeSync);
}

void CCfigVmNodeTab::OnSectionRead()
{
    m_netLengthRadio = RowCount() > kShortNet ? 1 : 0;
    CCfigNodePage::OnSectionRead();
}
