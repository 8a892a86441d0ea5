#include "vistrel/model/CConfigDoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QtEndian>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <limits>

#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/DocAccess.h"
#include "vistrel/model/CfigPages.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

int CfigFamilyIndex(int netType)
{
    for (size_t i = 0; i < kCfigFamilies.size(); ++i)
        if (kCfigFamilies[i] == netType)
            return int(i);
    return -1;
}


std::vector<IpAddrRow> LocalIpAddrTable()
{
    std::vector<IpAddrRow> rows;
    for (const QNetworkInterface& itf : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& e : itf.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            IpAddrRow row;
            row.dwAddr = qToBigEndian<quint32>(e.ip().toIPv4Address());
            row.dwMask = qToBigEndian<quint32>(e.netmask().toIPv4Address());
            rows.push_back(row);
        }
    }
    return rows;
}

CConfigDoc::CConfigDoc(int serviceNo) : m_serviceNo(serviceNo) {}

CConfigDoc::~CConfigDoc()
{
    // The descriptors never own their arrays; drop the pointers before the arrays go.
    for (CNetDesc& d : m_netDesc)
        d.SetNone();
}

QString CConfigDoc::ServiceFolder(int serviceNo)
{
    return QDir(g_RootDir).filePath(QStringLiteral("Network %1").arg(serviceNo));
}

QString CConfigDoc::ServiceDocPath(int serviceNo)
{
    return QDir(ServiceFolder(serviceNo)).filePath(QStringLiteral("QV.xml"));
}

QString CConfigDoc::NetTypeDocText(int netType)
{
    const NetFamilyInfo* f = FamilyByNetType(netType);
    return f ? QString::fromLatin1(f->docText) : QString();
}

void CConfigDoc::SetFixedPage(int which, CCfigTab* page)
{
    if (which >= 0 && which < CFIG_FIXED_COUNT)
        m_fixed[size_t(which)] = page;
}

void CConfigDoc::SetFamilyPages(int netType, CCfigTab* netTab, CCfigNodeTab* nodeTab)
{
    const int i = CfigFamilyIndex(netType);
    if (i < 0)
        return;
    m_netTabs[size_t(i)] = netTab;
    m_nodeTabs[size_t(i)] = nodeTab;
}

CCfigTab* CConfigDoc::FixedPage(int which) const
{
    return which >= 0 && which < CFIG_FIXED_COUNT ? m_fixed[size_t(which)] : nullptr;
}

CCfigTab* CConfigDoc::FamilyNetTab(int netType) const
{
    const int i = CfigFamilyIndex(netType);
    return i < 0 ? nullptr : m_netTabs[size_t(i)];
}

CCfigNodeTab* CConfigDoc::FamilyNodeTab(int netType) const
{
    const int i = CfigFamilyIndex(netType);
    return i < 0 ? nullptr : m_nodeTabs[size_t(i)];
}

ICfigSmsPage* CConfigDoc::SmsPage() const { return dynamic_cast<ICfigSmsPage*>(m_fixed[CFIG_SMS]); }
ICfigRedunPage* CConfigDoc::RedunPage() const { return dynamic_cast<ICfigRedunPage*>(m_fixed[CFIG_REDUN]); }
ICfigXBarPage* CConfigDoc::XBarPage() const { return dynamic_cast<ICfigXBarPage*>(m_fixed[CFIG_XBAR]); }

void CConfigDoc::ClearOwnedNodes(int index)
{
    m_netDesc[index].SetNone();
    m_netArrays[size_t(index)].clear();
    m_netNodes[size_t(index)].clear();
}

// ---------------------------------------------------------------------------------------------------

void CConfigDoc::LoadNetDescs()
{
    for (int n = 1; n <= 10; ++n) {
        // The own document is read once, by ReadConfigFile, which sets the own descriptor.
        if (n == m_serviceNo)
            continue;
        const int index = n - 1;
        const QString path = ServiceDocPath(n);
        const FileRead read = ReadFileChecked(path);
        m_peerRefused[size_t(index)].clear();
        if (!read.Ok()) {
            // Not read as one state (another program writing it, a failed read): nothing of it is used,
            // and nothing is written over it.
            if (read.result != FileRead::Missing) {
                m_peerRefused[size_t(index)] = read.Reason();
                ShowLoadNote(IDS_DOC_UNREADABLE, 0, n, QDir::toNativeSeparators(path) + u'\n' + read.Reason());
            }
            continue;
        }
        QBuffer file;
        file.setData(read.bytes);
        file.open(QIODevice::ReadOnly);
        CXmlStream xml(&file, XMLSTREAM_READ, &ConfigDocStructure());
        // Only what this dialog uses of it is looked at: Save never writes another service's document.
        xml.SetNameCheck(false);
        QString name;
        const int rootKind = xml.NextTag(name);
        if (name != ConfigDocRootName() || rootKind != XMLTAG_START)
            continue;
        QString attr, value;
        while (xml.NextAttribute(attr, value)) {
            if (attr != u"type")
                continue;
            CNetDesc& desc = m_netDesc[index];
            desc.m_nSvc = n;
            const NetFamilyInfo* family = FamilyByDocText(value);
            if (!family) {
                ClearOwnedNodes(index);
                continue;
            }
            xml.SetStructure(&ConfigDocStructure(family->netType));
            int capacity = 0;
            CNetDesc::NetGeometry(family->netType, &capacity, nullptr, nullptr);
            m_netNodes[size_t(index)].clear();
            m_netArrays[size_t(index)].assign(size_t(capacity), nullptr);
            desc.SetNet(family->netType, m_netArrays[size_t(index)].data());
        }
        for (;;) {
            const int kind = xml.NextTag(name);
            if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"QV_Serv"))
                break;
            if (kind == XMLTAG_START && name == u"NODES") {
                ReadNetDescNodes(xml, index);
                break;
            }
            if (kind == XMLTAG_START)
                xml.SkipElement();
        }
        // Another service's slip is named with its file.
        xml.ReadToEnd();
        if (const int line = xml.DamageLine())
            ShowLoadNote(IDS_DOC_PEER_DAMAGED, line, n, QDir::toNativeSeparators(path));
    }
}

// From the NODES start tag to the end of the file: every NODE with its custom point names.
void CConfigDoc::ReadNetDescNodes(CXmlStream& xml, int index)
{
    CNetDesc& desc = m_netDesc[index];
    QString name, attr, value;
    for (;;) {
        int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF)
            return;
        if (kind != XMLTAG_START || name != u"NODE")
            continue;
        // A node whose address or type cannot be read is told with its document's other slips.
        int id = -1, type = -1;
        const qint64 last = qint64(desc.m_nFirstAddr) + qint64(m_netArrays[size_t(index)].size()) - 1;
        if (last >= desc.m_nFirstAddr && xml.KeyAttribute(u"id", desc.m_nFirstAddr, int(last), id))
            xml.KeyAttribute(u"type", 0, std::numeric_limits<int>::max(), type);
        CNodeDesc* node = nullptr;
        const qint64 slot = qint64(id) - desc.m_nFirstAddr;
        if (type != -1 && slot >= 0 && slot < desc.m_nCapacity &&
            size_t(slot) < m_netArrays[size_t(index)].size()) {
            std::unique_ptr<CNodeDesc> made = CreateNetNodeDesc(id, type);
            node = made.get();
            m_netArrays[size_t(index)][size_t(slot)] = node;
            m_netNodes[size_t(index)].push_back(std::move(made));
        }
        // The node's children up to its end tag (the stream ends a node that lost it); a node that was
        // not stored is read past the same way.
        for (const XmlPlace in = xml.Element(); xml.NextChild(in, name);) {
            if (name != u"INPT" && name != u"OUTPT") {
                xml.SkipElement();
                continue;
            }
            int pnt = 0;
            while (xml.NextAttribute(attr, value))
                if (attr == u"id")
                    pnt = xml.Number(value);
            for (const XmlPlace point = xml.Element(); xml.NextChild(point, name);) {
                if (name == u"LOGIC" || name == u"FANOUT") {
                    QString desc;
                    while (xml.NextAttribute(attr, value))
                        if (attr == u"desc")
                            desc = value;
                    // The custom name arrays exist only on the models that carry them; the setters
                    // refuse a number outside the group.
                    if (node && !desc.isEmpty()) {
                        if (name == u"LOGIC")
                            node->SetInptCustom(pnt, desc);
                        else
                            node->SetOutptCustom(pnt, desc);
                    }
                    xml.SkipElement();
                } else if (name == u"AUDIO") {
                    QString text;
                    xml.ReadText(text);
                    if (node && !text.isEmpty())
                        node->SetOutptCustom(pnt, text);
                } else {
                    xml.SkipElement();
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------

void CConfigDoc::SelectFamily(int netType, bool withNodeArray)
{
    if (m_serviceNo < 1 || m_serviceNo > 10)
        return;
    CNetDesc& own = m_netDesc[m_serviceNo - 1];
    if (CfigFamilyIndex(netType) < 0) {
        m_pNetTab = nullptr;
        m_pNodeTab = nullptr;
        m_netType = NETTYPE_NONE;
        own.SetNone();
        return;
    }
    OnFamilyPagesNeeded(netType);
    m_pNetTab = FamilyNetTab(netType);
    m_pNodeTab = FamilyNodeTab(netType);
    m_netType = netType;
    // The combos title the edited network with its number, also before its document has one.
    own.m_nSvc = m_serviceNo;
    own.SetNet(netType, withNodeArray && m_pNodeTab ? m_pNodeTab->GetNodeArray() : static_cast<CNode**>(nullptr));
    if (netType == NETTYPE_KV)
        if (auto* kv = dynamic_cast<ICfigKvNodePage*>(m_pNodeTab))
            kv->SetServiceNo(m_serviceNo);
}

void CConfigDoc::BindOwnNodes()
{
    if (m_pNodeTab) {
        CNetDesc& own = m_netDesc[m_serviceNo - 1];
        own.SetNet(own.m_nNetType, m_pNodeTab->GetNodeArray());
    }
}

bool CConfigDoc::SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool CConfigDoc::IsOwnDoc(const QString& path) const
{
    return m_serviceNo >= 1 && m_serviceNo <= 10 && SameFile(path, ServiceDocPath(m_serviceNo));
}

void CConfigDoc::NoteDamagedRead(const QString& path, const QByteArray& bytes, bool damaged)
{
    // Save writes the own document, never another file: that one stays as it was read.
    if (!IsOwnDoc(path))
        return;
    // The very bytes the read took (shared, not copied), whatever happens to the file before Save.
    m_damagedBytes = bytes;
    m_damagedDoc = path;
    m_keptDamaged = damaged;
}

void CConfigDoc::RefuseSave(const QString& path, const QString& why)
{
    m_saveRefused = why;
    m_refusedPath = path;
}

void CConfigDoc::RefreshFixedPages()
{
    if (ICfigSmsPage* sms = SmsPage()) {
        sms->RefreshQVOutputs();
        sms->UpdateControls();
    }
    if (ICfigRedunPage* redun = RedunPage())
        redun->RefillQVOutput();
    if (ICfigXBarPage* xbar = XBarPage())
        xbar->RefreshList();
}

bool CConfigDoc::ValidatePages()
{
    for (CCfigTab* page : m_fixed)
        if (page && !page->UpdateAll(true))
            return false;
    if (m_pNetTab && !m_pNetTab->UpdateAll(true))
        return false;
    if (m_pNodeTab && !m_pNodeTab->UpdateAll(true))
        return false;
    return true;
}

void CConfigDoc::ChangeNetType(int netType)
{
    if (CfigFamilyIndex(netType) < 0)
        netType = NETTYPE_NONE;
    if (netType == m_netType)
        return;
    CCfigTab* oldNet = m_pNetTab;
    CCfigNodeTab* oldNode = m_pNodeTab;
    SelectFamily(netType, true);
    OnCurrentPagesChanged(oldNet, oldNode);
    if (ICfigSmsPage* sms = SmsPage()) {
        sms->RefreshQVOutputs();
        sms->UpdateControls();
    }
    if (ICfigRedunPage* redun = RedunPage())
        redun->ClearQVOutputsToNet(m_serviceNo);
    if (CCfigTab* xbarTab = m_fixed[CFIG_XBAR]) {
        xbarTab->SetDefaults();
        if (ICfigXBarPage* xbar = XBarPage())
            xbar->RefreshList();
    }
}

void CConfigDoc::SetPagesDefaults()
{
    for (CCfigTab* page : m_fixed)
        if (page)
            page->SetDefaults();
    if (m_pNetTab)
        m_pNetTab->SetDefaults();
    if (m_pNodeTab)
        m_pNodeTab->SetDefaults();
}

void CConfigDoc::ClearQVOutputsTo(int service, int node)
{
    if (ICfigSmsPage* sms = SmsPage())
        sms->ClearQVOutputsTo(service, node);
    if (ICfigRedunPage* redun = RedunPage()) {
        const QVPnt sel = redun->QVOutputSelection();
        if (sel.net == service && sel.node == node) {
            redun->SetQVOutputSelection(m_serviceNo, -1);
            redun->RefillQVOutput();
        }
    }
    if (ICfigXBarPage* xbar = XBarPage())
        xbar->ClearQVOutputsTo(service, node);
}

void CConfigDoc::RefreshAfterNodeRemoved()
{
    // The same lists as after a document was read.
    RefreshFixedPages();
}

int CConfigDoc::NetCommType() const
{
    const auto* net = dynamic_cast<const ICfigNetPage*>(m_pNetTab);
    return net ? net->CommType() : -1;
}

void CConfigDoc::FillNetCombos(ICfigCombo* netCombo, ICfigCombo* nodeCombo, ICfigCombo* outptCombo, int service,
                               int nodeAddr, int output)
{
    if (netCombo) {
        netCombo->ResetContent();
        int sel = -1;
        for (int n = 1; n <= 10; ++n) {
            const CNetDesc& d = m_netDesc[n - 1];
            if (d.m_nNetType == NETTYPE_NONE)
                continue;
            const int i = netCombo->AddString(d.GetTitle());
            netCombo->SetItemData(i, n);
            if (n == service)
                sel = i;
        }
        netCombo->SetCurSel(sel);
    }
    FillNodeCombos(nodeCombo, outptCombo, service, nodeAddr, output);
}

void CConfigDoc::FillNodeCombos(ICfigCombo* nodeCombo, ICfigCombo* outptCombo, int service, int nodeAddr,
                                int output)
{
    const CNodeDesc* selected = nullptr;
    if (nodeCombo) {
        nodeCombo->ResetContent();
        int sel = -1;
        if (service >= 1 && service <= 10 && m_netDesc[service - 1].HasNodeArray()) {
            const CNetDesc& d = m_netDesc[service - 1];
            for (int slot = 0; slot < d.m_nCapacity; ++slot) {
                const CNodeDesc* n = d.GetNode(slot);
                if (!n)
                    continue;
                const int i = nodeCombo->AddString(n->GetTitle());
                nodeCombo->SetItemData(i, n->m_nAddr);
                if (n->m_nAddr == nodeAddr && sel < 0) {
                    sel = i;
                    selected = n;
                }
            }
        }
        nodeCombo->SetCurSel(sel);
    }
    if (outptCombo) {
        outptCombo->ResetContent();
        int sel = -1;
        if (selected) {
            for (int k = 1; k <= selected->m_nOutpt; ++k) {
                const int i = outptCombo->AddString(QStringLiteral("%1 : %2").arg(k).arg(selected->GetOutptName(k)));
                outptCombo->SetItemData(i, k);
            }
            if (output >= 1 && output <= selected->m_nOutpt)
                sel = output - 1;
        }
        outptCombo->SetCurSel(sel);
    }
}
