#pragma once
// The document side of the configuration dialog, without widgets: the ten network descriptors with the
// other services' node lists, the edited service's family and pages, reading and writing its QV.xml
// section by section, the network-type change, validation and the clearing of references to a node that
// goes. CConfigDlg adds the window; tests drive this class with recording pages.
#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vistrel/framework/core/FileReader.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"

class CSaveCheckSink;
class CXmlLexer;
class CXmlStream;
struct ServiceDocRights;
class QIODevice;
class ICfigSmsPage;
class ICfigRedunPage;
class ICfigXBarPage;

// The five fixed pages, in the order of the document's sections.
enum CfigFixedPage : int {
    CFIG_SMS = 0,
    CFIG_REDUN = 1,
    CFIG_DRK = 2,
    CFIG_XBAR = 3,
    CFIG_ELOG = 4,
    CFIG_FIXED_COUNT = 5,
};

// The nine families in the order the dialog creates their pages (Velmor, TRL, Lumeda, Dorvin, Kavra,
// Brannic, Pellix, Snv, Ostrel), by configuration network type.
inline constexpr std::array<int, 9> kCfigFamilies = {NETTYPE_VM, NETTYPE_TL, NETTYPE_LD, NETTYPE_DN, NETTYPE_KV,
                                                     NETTYPE_BN, NETTYPE_PX, NETTYPE_SNV, NETTYPE_OS};
// The text shown after reading a document whose structure was damaged (its insert is the line), the one
// Save shows once it has kept that document as read (its insert is the copy), and what else a read tells.
enum : int {
    IDS_DOC_DAMAGED = 154,
    IDS_DOC_KEPT = 155,
    IDS_DOC_DUPLICATE = 156,     // an element that stands once stands twice: both lines
    IDS_DOC_REENCODED = 157,     // saved by an editor in another encoding
    IDS_DOC_NOT_DOCUMENT = 158,  // a file that is no configuration document
    IDS_DOC_UNKNOWN_HOLDS = 159, // known elements inside an unknown one
    IDS_DOC_PEER_DAMAGED = 188,  // another service's document is damaged
    IDS_DOC_NO_FAMILY = 189,     // network or nodes of a family the document does not tell: Save refused
    IDS_DOC_ENCODING = 190,      // a declared encoding that is not read: the file is refused
    IDS_DOC_CHANGED = 191,       // Save's question: the file changed on disk since it was read
    IDS_DOC_NO_ROOT = 192,       // sections, but no root that can be read: Save refused
    IDS_DOC_UNREADABLE = 194,    // a file there that could not be read as one state: Save refused
    IDS_DOC_COMMENTS = 196,      // comments or processing instructions, which Save does not keep: the line
    IDS_DOC_LEFT_OUT_KEPT = 197, // told after a page reader's dropped assignments: the file as read is kept
    IDS_DOC_DOCTYPE = 3339,      // a document type declaration, which Save does not keep: the line, its outline
    IDS_DOC_NOT_WRITTEN_BACK = 3350,  // what Save would not write back, no reader told: the first line
};

// Index into kCfigFamilies, -1 for NETTYPE_NONE or a type not known.
int CfigFamilyIndex(int netType);

// The addresses of this computer's interfaces (IPv4 only).
std::vector<IpAddrRow> LocalIpAddrTable();

class CConfigDoc : public ICfigOwner
{
public:
    explicit CConfigDoc(int serviceNo);
    ~CConfigDoc() override;

    CConfigDoc(const CConfigDoc&) = delete;
    CConfigDoc& operator=(const CConfigDoc&) = delete;

    // "<root>/Network <n>" and its "QV.xml".
    static QString ServiceFolder(int serviceNo);
    static QString ServiceDocPath(int serviceNo);
    // Two names of one file (of a file not there yet, by their absolute names).
    static bool SameFile(const QString& a, const QString& b);

    // ---- pages (not owned: the dialog holds them)
    void SetFixedPage(int which, CCfigTab* page);
    void SetFamilyPages(int netType, CCfigTab* netTab, CCfigNodeTab* nodeTab);
    CCfigTab* FixedPage(int which) const;
    CCfigTab* FamilyNetTab(int netType) const;
    CCfigNodeTab* FamilyNodeTab(int netType) const;
    ICfigSmsPage* SmsPage() const;
    ICfigRedunPage* RedunPage() const;
    ICfigXBarPage* XBarPage() const;

    // ---- ICfigOwner
    int ServiceNo() const override { return m_serviceNo; }
    int NetType() const override { return m_netType; }
    const CNetDesc* NetDescs() const override { return m_netDesc; }
    CCfigNodeTab* NodeTab() const override { return m_pNodeTab; }
    void RefreshAfterNodeRemoved() override;
    int NetCommType() const override;
    void FillNetCombos(ICfigCombo* net, ICfigCombo* node, ICfigCombo* outpt, int service, int nodeAddr,
                       int output) override;
    void FillNodeCombos(ICfigCombo* node, ICfigCombo* outpt, int service, int nodeAddr, int output) override;
    const std::vector<IpAddrRow>* IpAddrTable() const override
    {
        return m_pIpAddrTable ? &*m_pIpAddrTable : nullptr;
    }

    // Fills the ten descriptors from the documents of all services: the family of each, and for every
    // other service its nodes with their model groups and custom names.
    void LoadNetDescs();
    // Reads a document into the pages; each section goes to its page, a reader's problem to
    // ShowLoadProblem, and damage to the document's structure, once the whole file is read, to
    // ShowLoadDamage. The file is read once; the root's family is taken from its type (also in another
    // case or with blanks) or else from the device types of its nodes, either told as damage at the
    // root. A missing or foreign file leaves the pages as they are; one whose sections cannot all be
    // read (no family told, no root found, an encoding not read) is told, and Save refuses to write
    // over it (SaveRefused).
    void ReadConfigFile(const QString& path);
    // Writes the document: declaration, root with type, disable and ver, the sections in their fixed
    // order. The old file is replaced only once the new one is complete and on the disk. A write over a
    // file whose read was refused (SaveRefused), or over another service's document that LoadNetDescs
    // could not read whole, is refused. A write over the own document that changed on disk since it was
    // read goes on only when ConfirmOverwriteChanged says so. The first write over the own document after
    // a damaged or re-encoded read of it first checks that the document may be replaced, then keeps the
    // file as read in a copy beside it (KeptCopy); when that copy cannot be made nothing is written, and
    // when the document then fails the copy goes again. False with a text for the user when it could not
    // be written (empty when the user chose not to write).
    bool WriteConfigFile(const QString& path, QString* error = nullptr);
    // The copy beside the document, a free name chosen at the write ("QV damaged <yyyyMMdd_HHmm>.xml",
    // or "QV as read <yyyyMMdd_HHmm>.xml" for a sound file saved in another encoding), that the last
    // write made of the bytes its read took; empty when it made none.
    QString KeptCopy() const { return m_keptCopy; }
    // After a write: why the file could not be given the service account's rights (the account is not
    // on this computer); it then has no wider ones than 0640. Empty when it has them.
    QString RightsProblem() const { return m_rightsProblem; }
    // Why writes over the file last read (and over the own document) are refused: its sections could not
    // all be read, so Save would lose them. Empty when Save may write.
    QString SaveRefused() const { return m_saveRefused; }
    // True while the bytes of a damaged read of the own document wait for the next write over it.
    bool DamagedCopyPending() const { return !m_damagedDoc.isEmpty(); }
    // UpdateAll(true) on the fixed pages, then the current network and node pages; false at the first
    // page that refuses.
    bool ValidatePages();
    // The network-type change without the window: the family's pages become current, the edited
    // service's descriptor follows, the other pages are told. No effect for the current type.
    void ChangeNetType(int netType);
    // SetDefaults on the fixed pages and the current family's pages.
    void SetPagesDefaults();
    // A node of the edited service goes: references of the fixed pages to it are cleared.
    void ClearQVOutputsTo(int service, int node) override;
    // The refresh the fixed pages get after a read: SMS lists, the Redundancy output sub-page, the QVS
    // Link list.
    void RefreshFixedPages();

    // The family's document text ("Vm"...) or empty for none.
    static QString NetTypeDocText(int netType);

    int m_serviceNo;
    int m_netType = NETTYPE_NONE;
    bool m_disable = false;
    CNetDesc m_netDesc[10];
    CCfigTab* m_pNetTab = nullptr;
    CCfigNodeTab* m_pNodeTab = nullptr;
    // Null when the system gave no table.
    std::optional<std::vector<IpAddrRow>> m_pIpAddrTable;

protected:
    // A page reader's problem (a string-table id: assignments it dropped, which Save leaves out, so the
    // own document as read is kept beside it), with the line of the first reference it dropped and the
    // message's line naming it (0 and empty where none is known); the dialog shows it under "Load
    // Configuration", with IDS_DOC_LEFT_OUT_KEPT.
    virtual void ShowLoadProblem(int stringId, int line, const QString& detail)
    {
        (void)line;
        (void)detail;
        m_loadProblems.push_back(stringId);
    }
    // The document's structure was damaged at that line (IDS_DOC_DAMAGED): the pages hold what could
    // be read, and Save writes that; LoadFindings says what was found. Called a second time for
    // references that lack their node, when other damage (that may have cost the node) was told first.
    virtual void ShowLoadDamage(int line) { m_loadDamageLine = line; }
    // The other things a read tells (IDS_DOC_DUPLICATE, IDS_DOC_REENCODED, IDS_DOC_NOT_DOCUMENT,
    // IDS_DOC_UNKNOWN_HOLDS, IDS_DOC_PEER_DAMAGED, IDS_DOC_UNREADABLE, IDS_DOC_COMMENTS, IDS_DOC_DOCTYPE)
    // with their lines (0 for none) and the file or encoding they name (IDS_DOC_UNREADABLE: the file, a
    // line feed and why; another service's document has its number as otherLine; IDS_DOC_DOCTYPE its
    // outline). A duplicate or an unknown element's notice is the document's damage message: it lists
    // LoadFindings too, and so does IDS_DOC_NOT_WRITTEN_BACK (what Save would not write back, which no
    // reader told, in a sound document: its first line).
    virtual void ShowLoadNote(int stringId, int line, int otherLine, const QString& what)
    {
        (void)line;
        (void)otherLine;
        (void)what;
        m_loadProblems.push_back(stringId);
    }
    // After a read, before the fixed pages are refreshed: the dialog shows m_netType and m_disable.
    virtual void OnDocumentRead() {}
    // The own document changed on disk since it was read (another program wrote it): true to write over
    // it. Without a window nothing is written, with why set.
    virtual bool ConfirmOverwriteChanged(const QString& path, QString* why);
    // During a network-type change, once the new family's pages are current and before the other pages
    // are told: the dialog hides the old pages and shows the new one of the selected tab.
    virtual void OnCurrentPagesChanged(CCfigTab* /*oldNetTab*/, CCfigNodeTab* /*oldNodeTab*/) {}
    // A family's pages are about to become current (a read or a type change): the dialog makes their
    // windows here, the first time only.
    virtual void OnFamilyPagesNeeded(int /*netType*/) {}

public:
    // The problems ShowLoadProblem got, and the line ShowLoadDamage got (0 for none), when the window
    // does not override them.
    std::vector<int> m_loadProblems;
    int m_loadDamageLine = 0;
    // While the document's damage message is shown: what the read found, in file order, and how many
    // findings there are in all (more than listed where the file holds thousands).
    const std::vector<XmlFinding>& LoadFindings() const { return m_loadFindings; }
    int LoadFindingTotal() const { return m_loadFindingTotal; }

private:
    // The document as Save writes it from the pages: the root and the sections in their fixed order.
    void WriteDocument(CXmlStream& xml);
    // What Save writes now is, the writer's stamps aside, the document the sink's lexer read: told without
    // a copy of what is written; the sink keeps what differs for its findings.
    bool WritesBackAsRead(CSaveCheckSink& sink);
    // Every page present writes back what it reads (CCfigTab::WritesBackWhatItReads).
    bool PagesWriteBack() const;
    // Makes a family (or none) current: its pages, and the edited descriptor by its setter with the
    // given node array.
    void SelectFamily(int netType, bool withNodeArray);
    // The edited descriptor holds the current node page's array.
    void BindOwnNodes();
    void ReadNetDescNodes(CXmlStream& xml, int index);
    void ClearOwnedNodes(int index);
    bool IsOwnDoc(const QString& path) const;
    // A read of path met damage (or, with damaged false, found a sound file in another encoding): the own
    // document's bytes as read wait to be written beside it by the next write over it (another file is
    // never written over by Save and stays as it was read).
    void NoteDamagedRead(const QString& path, const QByteArray& bytes, bool damaged = true);
    // Writes over path would lose what its read could not take: refused until another read succeeds.
    void RefuseSave(const QString& path, const QString& why);
    // True when the own document on disk is no longer the file its read took.
    bool ChangedSinceRead(const QString& path) const;
    // A free name beside the own document for its kept form, by the minute of the write.
    QString FreeKeptCopyPath() const;
    // Writes the kept bytes under a free name (never over a file), on the disk; false with the reason.
    bool KeepDamagedDoc(const ServiceDocRights& rights, QString* why);

    std::vector<XmlFinding> m_loadFindings;
    int m_loadFindingTotal = 0;
    // The own document as its damaged read found it, until a write over it has kept it (empty path and
    // bytes: nothing waits).
    QString m_damagedDoc;
    QByteArray m_damagedBytes;
    bool m_keptDamaged = true;  // the copy is of damage, not only of another encoding
    QString m_keptCopy;
    QString m_rightsProblem;
    // What the last read of the own document found on disk, so Save sees another program's write.
    FileStamp m_readStamp;
    QString m_saveRefused;
    QString m_refusedPath;
    // Why each other service's document could not be read whole (empty: read, or not there).
    std::array<QString, 10> m_peerRefused;

    std::array<CCfigTab*, CFIG_FIXED_COUNT> m_fixed{};
    std::array<CCfigTab*, 9> m_netTabs{};
    std::array<CCfigNodeTab*, 9> m_nodeTabs{};
    // The other services' node arrays and descriptors, owned here.
    std::array<std::vector<CNodeDesc*>, 10> m_netArrays;
    std::array<std::vector<std::unique_ptr<CNodeDesc>>, 10> m_netNodes;
};
