// Reading the own document into the pages: the root and its family, each section to its page, and what
// the read found told once the whole file is read, with the file as read kept for Save.
#include "vistrel/model/CConfigDoc.h"

#include <QBuffer>
#include <QDir>
#include <algorithm>
#include <optional>

#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/CfigPages.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/DocFindings.h"
#include "vistrel/model/SaveCheck.h"

namespace {

// The family a type text names but for case or blanks.
const NetFamilyInfo* FamilyByLooseDocText(const QString& text)
{
    QString t;
    for (QChar c : text)
        if (!c.isSpace())
            t.append(c);
    if (t.compare(u"Lmd", Qt::CaseInsensitive) == 0)
        return FamilyByNetType(NETTYPE_LD);
    int count = 0;
    const NetFamilyInfo* families = NetFamilies(&count);
    for (int i = 0; i < count; ++i)
        if (t.compare(QLatin1String(families[i].docText), Qt::CaseInsensitive) == 0)
            return &families[i];
    return nullptr;
}

// What the tags of a document say as they stand, wherever a slip put them: asked only when the root
// does not tell the family or is not found.
struct DocEvidence {
    bool sections = false;            // any of the root's sections
    bool familySections = false;      // NIU or NODES
    int nodesNetType = NETTYPE_NONE;  // the family every NODE's type names; none when they differ
};

DocEvidence ScanDocument(const QByteArray& bytes)
{
    DocEvidence ev;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // Without a structure every tag comes nested as it was written.
    CXmlStream xml(&buf, XMLSTREAM_READ);
    std::vector<bool> openIsNodes;
    bool differ = false;
    QString name, value;
    for (int kind; (kind = xml.NextTag(name)) != XMLTAG_EOF;) {
        if (kind == XMLTAG_END) {
            if (!openIsNodes.empty())
                openIsNodes.pop_back();
            continue;
        }
        if (ConfigDocIsSection(name)) {
            ev.sections = true;
            ev.familySections = ev.familySections || name == u"NIU" || name == u"NODES";
        } else if (name == u"NODE" && !openIsNodes.empty() && openIsNodes.back() && xml.Attribute(u"type", value)) {
            const int code = xml.Number(value);
            const int netType = code > 0 ? NetTypeOfDevType(code) : NETTYPE_NONE;
            if (netType == NETTYPE_NONE || (ev.nodesNetType != NETTYPE_NONE && netType != ev.nodesNetType))
                differ = true;
            else
                ev.nodesNetType = netType;
        }
        if (kind == XMLTAG_START)
            openIsNodes.push_back(name == u"NODES");
    }
    if (differ)
        ev.nodesNetType = NETTYPE_NONE;
    return ev;
}

}  // namespace

void CConfigDoc::ReadConfigFile(const QString& path)
{
    const bool ownDoc = IsOwnDoc(path);
    if (ownDoc) {
        // The own document read again: what waited to be kept was the file before this read.
        m_damagedDoc.clear();
        m_damagedBytes.clear();
    }
    if (m_serviceNo >= 1 && m_serviceNo <= 10) {
        const FileRead read = ReadFileChecked(path);
        const QByteArray& bytes = read.bytes;
        if (ownDoc)
            m_readStamp = read.stamp;
        if (read.result == FileRead::Failed || read.result == FileRead::Unsettled) {
            // A file that is there but could not be read as one state: the pages hold none of it, so Save
            // would write over what another program is writing.
            RefuseSave(path, RefusedWriteReason(read.Reason()));
            ShowLoadNote(IDS_DOC_UNREADABLE, 0, 0, QDir::toNativeSeparators(path) + u'\n' + read.Reason());
        } else if (read.Ok()) {
            // A read that takes the file lifts what an earlier one refused: the pages now hold this one.
            m_saveRefused.clear();
            m_refusedPath.clear();
            const QString native = QDir::toNativeSeparators(path);
            QBuffer file;
            file.setData(bytes);
            file.open(QIODevice::ReadOnly);
            CXmlStream xml(&file, XMLSTREAM_READ, &ConfigDocStructure());
            // The tags as they stand, asked only when the root does not tell the family or is not found.
            std::optional<DocEvidence> evidence;
            auto scan = [&]() -> const DocEvidence& {
                if (!evidence)
                    evidence = ScanDocument(bytes);
                return *evidence;
            };
            QString name, attr, value;
            const QString encoding = xml.UnsupportedEncoding();
            int rootKind = encoding.isEmpty() ? xml.NextTag(name) : XMLTAG_EOF;
            // What stands before the root that is neither the root nor a section is passed over.
            while (rootKind == XMLTAG_START && name != ConfigDocRootName() && !ConfigDocIsSection(name)) {
                xml.MarkDropped();
                xml.SkipElement();
                rootKind = xml.NextTag(name);
            }
            if (!encoding.isEmpty()) {
                RefuseSave(path, QStringLiteral("its encoding %1 cannot be read; it is left as it is.").arg(encoding));
                ShowLoadNote(IDS_DOC_ENCODING, 0, 0, encoding);
            } else if (name != ConfigDocRootName() || rootKind != XMLTAG_START) {
                NoteDamagedRead(path, bytes);
                if (scan().sections) {
                    // Sections that the stream did not place under a root: a file that holds sections is
                    // never replaced by a document of defaults.
                    RefuseSave(path, QStringLiteral("its sections could not be read, as it has no root element "
                                                    "that can be read; it is left as it is."));
                    ShowLoadNote(IDS_DOC_NO_ROOT, 0, 0, native);
                } else {
                    // Empty, binary or another root: never taken for an empty configuration that Save then
                    // writes over without a word. The pages stay as they are; Save keeps the file first.
                    ShowLoadNote(IDS_DOC_NOT_DOCUMENT, 0, 0, native);
                }
            } else {
                // The root's type or disable in another case, or the type with blanks: read, and told at
                // the root's line so that Save keeps the file as read. (A root's start tag in another
                // case is the stream's: it names the root by its end tag, and tells it.)
                const NetFamilyInfo* family = nullptr;
                bool typeGiven = false;
                while (xml.NextAttribute(attr, value)) {
                    if (attr.compare(u"type", Qt::CaseInsensitive) == 0) {
                        typeGiven = true;
                        family = FamilyByDocText(value);
                        if (!family && (family = FamilyByLooseDocText(value)) != nullptr)
                            xml.MarkDamage();
                        if (family && attr != u"type")
                            xml.MarkDamage();
                    } else if (attr.compare(u"disable", Qt::CaseInsensitive) == 0) {
                        if (attr != u"disable")
                            xml.MarkDamage();
                        m_disable = value == u"yes";
                        // Only "yes" disables, and Save writes nothing in place of any other word: one
                        // that meant yes ("Yes", "1") is told; one that says no means what none does.
                        static constexpr std::u16string_view kDisableWords[] = {u"yes"};
                        static constexpr ValueMeaning kDisable = ValueWord(u"disable", kDisableWords);
                        const QString word = value.trimmed().toLower();
                        const bool saysNo = word.isEmpty() || word == u"no" || word == u"0" || word == u"false";
                        if (!m_disable && !saysNo && attr == u"disable")
                            xml.TellValue(&kDisable, attr, value, XMLOUT_NOT_WRITTEN);
                    } else if (attr.compare(u"ver", Qt::CaseInsensitive) != 0) {
                        xml.MarkAttributeUnread();
                    }
                }
                if (!family && scan().nodesNetType != NETTYPE_NONE) {
                    // No type that names a family: the nodes' device types tell it when all name one.
                    family = FamilyByNetType(scan().nodesNetType);
                    xml.MarkDamage();
                }
                if (family) {
                    CCfigTab* const shownNet = m_pNetTab;
                    CCfigNodeTab* const shownNodes = m_pNodeTab;
                    SelectFamily(family->netType, false);
                    // Another family's pages still hold that family's last document: this one starts
                    // them from their defaults, as a Load did the pages shown.
                    if (m_pNetTab && m_pNetTab != shownNet)
                        m_pNetTab->SetDefaults();
                    if (m_pNodeTab && m_pNodeTab != shownNodes)
                        m_pNodeTab->SetDefaults();
                    xml.SetStructure(&ConfigDocStructure(family->netType));
                } else if (typeGiven) {
                    SelectFamily(NETTYPE_NONE, false);
                }
                // A network or nodes that no family's page reads would be lost by Save.
                const bool familyUnknown = !family && !m_pNetTab && !m_pNodeTab && scan().familySections;
                if (familyUnknown) {
                    RefuseSave(path, QStringLiteral("its network and nodes could not be read, as it does not tell "
                                                    "its network type; it is left as it is."));
                    // Nothing it holds is lost to Save, whatever its names.
                    xml.SetNameCheck(false);
                }
                // A page reader that dropped assignments: Save leaves them out, so the file is kept.
                bool leftOut = false;
                std::vector<int> leftOutLines;
                for (const XmlPlace root = xml.Element(); xml.NextChild(root, name);) {
                    int problem = 0;
                    if (name == u"REDUN" && m_fixed[CFIG_REDUN]) {
                        if (ICfigRedunPage* redun = RedunPage())
                            problem = redun->ReadXml(xml, XMLTAG_START);
                        else
                            problem = m_fixed[CFIG_REDUN]->ReadXml(xml);
                    } else {
                        CCfigTab* page = nullptr;
                        if (name == u"SMS")
                            page = m_fixed[CFIG_SMS];
                        else if (name == u"DRK")
                            page = m_fixed[CFIG_DRK];
                        else if (name == u"XBAR")
                            page = m_fixed[CFIG_XBAR];
                        else if (name == u"LOGGING")
                            page = m_fixed[CFIG_ELOG];
                        else if (name == u"NIU")
                            page = m_pNetTab;
                        else if (name == u"NODES")
                            page = m_pNodeTab;
                        if (page)
                            problem = page->ReadXml(xml);
                        else
                            xml.SkipElement();
                    }
                    // Its message names the first reference it dropped.
                    QString leftOutTag;
                    const int leftOutLine = xml.TakeLeftOut(&leftOutTag);
                    if (problem) {
                        leftOut = true;
                        leftOutLines.push_back(leftOutLine);
                        ShowLoadProblem(problem, leftOutLine,
                                        leftOutLine ? DocLeftOutText(leftOutLine, leftOutTag) : QString());
                    }
                }
                // The own nodes are all read now: a reference that Save leaves out for want of its
                // node is told at its line, also where the document names no network and so has no
                // nodes. Not where its nodes could not be read: that file is left as it is.
                BindOwnNodes();
                if (!familyUnknown)
                    xml.CheckDeferred();
                // What stands after the root counts as well; one message for the whole document.
                xml.ReadToEnd();
                const int line = xml.DamageLine();
                const int lostRefLine = xml.DeferredDamageLine();
                const int commentLine = xml.CommentLine();
                const int doctypeLine = xml.LineOf(xml.DoctypePlace());
                // Save's check of its own work, before any edit: what the document held that Save would
                // not write back, where no reader told it. Not where its tags slipped (the file is told
                // and kept, and what the builder made of a slip is the stream's to tell), nor where
                // no family's pages read it.
                int unwrittenTotal = 0;
                std::vector<XmlFinding> unwritten;
                const bool tagsSound = xml.Builder().DamageAt() < 0 && xml.Lexer().Slips().empty();
                if (tagsSound && !familyUnknown && size_t(xml.FindingCount()) == xml.Findings().size() &&
                    PagesWriteBack()) {
                    std::vector<XmlFinding> told = xml.Findings();
                    const std::vector<XmlFinding> lost = xml.DeferredFindings();
                    told.insert(told.end(), lost.begin(), lost.end());
                    // A duplicate's message names both copies.
                    if (xml.DamageKind() == XMLDAMAGE_DUPLICATE)
                        leftOutLines.insert(leftOutLines.end(), {xml.DamageFirstLine(), line});
                    // The pages as the window shows them once read, which is what Save writes from.
                    RefreshFixedPages();
                    CSaveCheckSink sink(xml.Lexer(), &xml.Builder());
                    if (!WritesBackAsRead(sink))
                        unwritten = sink.Findings(told, leftOutLines, 1000, &unwrittenTotal);
                }
                if (xml.Reencoded() || line || familyUnknown || leftOut || commentLine || doctypeLine ||
                    !unwritten.empty())
                    NoteDamagedRead(path, bytes, line != 0 || familyUnknown);
                if (familyUnknown)
                    ShowLoadNote(IDS_DOC_NO_FAMILY, 0, 0, native);
                if (xml.Reencoded())
                    ShowLoadNote(IDS_DOC_REENCODED, 0, 0, xml.EncodingName());
                if (line) {
                    // The message lists every finding: what, where, and what Save writes; the lost
                    // references too where it names the line of the first.
                    m_loadFindings = xml.Findings();
                    m_loadFindingTotal = xml.FindingCount();
                    if (lostRefLine == line) {
                        const std::vector<XmlFinding> lost = xml.DeferredFindings();
                        const size_t before = m_loadFindings.size();
                        m_loadFindings.insert(m_loadFindings.end(), lost.begin(), lost.end());
                        std::inplace_merge(m_loadFindings.begin(), m_loadFindings.begin() + qsizetype(before),
                                           m_loadFindings.end(),
                                           [](const XmlFinding& a, const XmlFinding& b) { return a.at < b.at; });
                        m_loadFindingTotal += xml.DeferredFindingCount();
                    }
                    if (!unwritten.empty()) {
                        const size_t before = m_loadFindings.size();
                        m_loadFindings.insert(m_loadFindings.end(), unwritten.begin(), unwritten.end());
                        std::inplace_merge(m_loadFindings.begin(), m_loadFindings.begin() + qsizetype(before),
                                           m_loadFindings.end(),
                                           [](const XmlFinding& a, const XmlFinding& b) { return a.at < b.at; });
                        m_loadFindingTotal += unwrittenTotal;
                    }
                    switch (xml.DamageKind()) {
                    case XMLDAMAGE_DUPLICATE: ShowLoadNote(IDS_DOC_DUPLICATE, xml.DamageFirstLine(), line, {}); break;
                    case XMLDAMAGE_NOTICE: ShowLoadNote(IDS_DOC_UNKNOWN_HOLDS, line, 0, {}); break;
                    default: ShowLoadDamage(line); break;
                    }
                    m_loadFindings.clear();
                    m_loadFindingTotal = 0;
                }
                // References that lack their node follow from the damage told first (a node it lost):
                // told after it, at the first of them.
                if (lostRefLine && lostRefLine != line) {
                    m_loadFindings = xml.DeferredFindings();
                    m_loadFindingTotal = xml.DeferredFindingCount();
                    ShowLoadDamage(lostRefLine);
                    m_loadFindings.clear();
                    m_loadFindingTotal = 0;
                }
                if (!line && !unwritten.empty()) {
                    m_loadFindings = std::move(unwritten);
                    m_loadFindingTotal = unwrittenTotal;
                    ShowLoadNote(IDS_DOC_NOT_WRITTEN_BACK, m_loadFindings.front().line, 0, {});
                    m_loadFindings.clear();
                    m_loadFindingTotal = 0;
                }
                if (doctypeLine)
                    ShowLoadNote(IDS_DOC_DOCTYPE, doctypeLine, 0, xml.DoctypeOutline());
                if (commentLine)
                    ShowLoadNote(IDS_DOC_COMMENTS, commentLine, 0, {});
            }
        }
        // Whether or not the file was read.
        BindOwnNodes();
    }
    OnDocumentRead();
    RefreshFixedPages();
}

