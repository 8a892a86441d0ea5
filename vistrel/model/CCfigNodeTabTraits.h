#pragma once
// What a family declares to the node-page engine: the node values its dialog returns, the point dialog a
// row opens, and the traits class whose defaults are the common rules (a family overrides what differs).
#include <QString>
#include <QVariantMap>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vistrel/model/CCfigNodeTabTree.h"

class CNode;
class CXmlStream;

// What a family's node dialog returns and what SetNodeType stores into a new node: the type and the
// node values of the families (each family uses the fields it has; `extra` holds what only one has).
struct CfigNodeValues {
    int type = -1;
    QString desc;      // the user description
    uint32_t ip = 0;   // first octet in the high byte; 0 = none
    int port = 0;      // TCP port
    int loop = 1;      // Ostrel loop number
    int logging = 0;   // Kavra logging socket
    int images = 0;    // Kavra image saving
    QVariantMap extra;
};

// Which point dialog a point row opens (the kinds of vistrel/config/CfigPointDlgs.h), or none.
enum CfigPointDlgChoice : int {
    CFIG_NODEPT_NONE = -1,
    CFIG_NODEPT_DIAG = 0,
    CFIG_NODEPT_INPT = 1,
    CFIG_NODEPT_INPT2 = 2,
    CFIG_NODEPT_OUTPT = 3,
    CFIG_NODEPT_CHAN = 4,
    CFIG_NODEPT_LOGIC = 5,
    CFIG_NODEPT_FANOUT = 6,
};

class CCfigNodeTab;

// A tag or attribute name against a literal, the literal's length known at compile time (the readers
// compare every name of a document).
template <size_t N>
inline bool XmlNameIs(QStringView name, const char16_t (&literal)[N])
{
    if (name.size() != qsizetype(N - 1))
        return false;
    const char16_t* d = name.utf16();
    for (size_t i = 0; i < N - 1; ++i)
        if (d[i] != literal[i])
            return false;
    return true;
}

// What a family declares. The defaults are the common rules; a family overrides what differs.
class CCfigNodeTraits
{
public:
    // Capacity and first address from the network geometry of netType.
    explicit CCfigNodeTraits(int netType);
    // A page of its own geometry (tests, stand-ins).
    CCfigNodeTraits(int netType, int capacity, int firstAddr);
    virtual ~CCfigNodeTraits() = default;

    // ---- data
    int m_netType;
    int m_capacity;
    int m_firstAddr;

    // What the page does each time it is shown.
    enum ShowRule : int {
        SHOW_NOTHING = 0,         // TRL, Lumeda
        SHOW_REFRESH = 1,         // node rows refreshed (Brannic)
        SHOW_IP_BY_COMMTYPE = 2,  // m_showIp = network page's comm type is 3, then rows refreshed
    };
    int m_showRule = SHOW_IP_BY_COMMTYPE;

    // What the page asks of the dialog when a node goes (before the purge over its own nodes).
    enum RemovalAction : int {
        REMOVAL_REFRESH_LISTS = 0,  // the SMS, redundancy and QVS Link lists are refreshed
        REMOVAL_CLEAR_OUTPUTS = 1,  // the dialog clears their references to the node (Velmor)
    };
    int m_removalAction = REMOVAL_REFRESH_LISTS;

    // The node dialog closed with OK and its type unchanged.
    enum SameTypeRule : int {
        SAME_TYPE_KEEPS = 0,         // nothing changes
        SAME_TYPE_TAKES_VALUES = 1,  // the node takes the dialog's values and its row is refreshed
    };
    int m_sameTypeRule = SAME_TYPE_TAKES_VALUES;
    // Whether that OK stamps the version (it always does when the type changed).
    bool m_stampSameType = true;

    // Point rows: the texts before the Brannic piece (Velmor), else after.
    bool m_textsBeforeBrannic = false;
    // Point elements' desc attributes in the screen language (Snv), else from the built-in table.
    bool m_pointDescOnScreen = false;
    // The input condition sets written and read (up to 3; only those the node has).
    int m_inputSets = 3;
    // An input dropped on an input copies its supervision set whether or not the target point has
    // supervision (TRL); otherwise a set the target lacks is cleared.
    bool m_dropAllInputSets = false;

    // The address a NODE element without id names (0; TRL and Lumeda -1, which no page has).
    int m_missingNodeId = 0;
    // An unknown start tag inside a NODE is passed over and its children are read as the node's
    // (Velmor, TRL, Dorvin); otherwise it is skipped with its content.
    bool m_readWrappedNodeChildren = false;

    // ---- nodes
    // The values a NODE element's attributes are read over (default: CfigNodeValues()).
    virtual CfigNodeValues ReadNodeDefaults() const;
    // A node of the family's class for the type; null for a type the family does not know.
    virtual std::unique_ptr<CNode> CreateNode(int type, int address) const;
    // The family's node values stored into a new node, and taken back when the same type stays.
    virtual void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const;
    // The values of an existing node (what its dialog starts from).
    virtual CfigNodeValues NodeValues(const CNode& node) const;
    // What follows the node's title in its row (default: the IP text when showIp).
    virtual QString RowSuffix(const CNode& node, bool showIp) const;
    // Dropping node row source onto another row: false when nothing is to be done; otherwise the values
    // of the copy (default: the IP address + 1 when not 0, so the last octet counts on, else 0).
    virtual bool DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const;
    // Whether a node row of draggedType may be dropped on the row of targetAddress (default: yes).
    virtual bool AcceptsNodeDrop(const CCfigNodeTab& page, int draggedType, int targetAddress) const;
    // A string id when the node row of an address may not be edited (its message is shown and the
    // double-click goes on as the tree's own); 0 when it may (default).
    virtual unsigned NodeRowRefusal(const CCfigNodeTab& page, int address) const;
    // How many point rows of a group the node shows (default: all its points); the group row stands
    // whenever the node has points of that group.
    virtual int ShownPoints(const CNode& node, int group) const;

    // ---- the section
    // The attributes of the NODES start tag (default: db_ver).
    virtual void WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const;
    // One attribute of the NODES start tag, a number read through xml.Number (default: db_ver into
    // m_dbVer).
    virtual void ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const;
    // What a page without any node writes (default: nothing), unless its section as read held
    // attributes this does not write: those are kept, in the section as written with nodes.
    virtual void WriteEmptySection(CCfigNodeTab& page, CXmlStream& xml) const;
    // Whether WriteEmptySection writes that attribute of NODES back (default: none).
    virtual bool EmptySectionWrites(QStringView attr) const;
    // Elements after the last node, before the end of NODES (default: none).
    virtual void WriteSectionTail(CCfigNodeTab& page, CXmlStream& xml) const;
    // An element inside NODES other than NODE, after its start; true when read to its end (default:
    // false, it is skipped).
    virtual bool ReadSectionChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name) const;
    // One attribute of a NODE start tag beyond id and type, a number read through xml.Number
    // (default: ignored).
    virtual void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const;
    // The attributes of a NODE start tag after its desc (default: none).
    virtual void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const;
    // The family's own elements of a node, before its point elements (default: none).
    virtual void WriteNodeElements(const CNode& node, CXmlStream& xml) const;
    // An element inside NODE that is not a point element, after its start; true when read to its end
    // (default: false, it is then skipped with its content or passed over, by m_readWrappedNodeChildren).
    virtual bool ReadNodeChild(CCfigNodeTab& page, CNode& node, CXmlStream& xml, const QString& name) const;

    // ---- point elements: the family's children come first in the element
    // The family's children of point element group/point/set; any of them makes the element written
    // even when its common parts are empty.
    virtual void WritePointChildren(const CNode& node, int group, int point, int set, CXmlStream& xml) const;
    // False where WritePointChildren writes nothing for any point of group/set.
    virtual bool MayWritePointChildren(int /*group*/, int /*set*/) const { return false; }
    // Reading: the family's scratch is cleared at each point element, its children are offered here
    // (true when taken), and at the end tag it is stored into the node before the point's own record;
    // false from EndPointElem drops the whole element, the point's own record included.
    virtual void BeginPointElem(int group, int point, int set);
    virtual bool ReadPointChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name);
    virtual bool EndPointElem(CNode& node, int group, int point, int set);
    // After EndPointElem stored them: the key of the family's record that the element stored apart
    // from the point's own, one of the node's inputs and outputs (0 to inputs + outputs - 1), or -1
    // when it stored none (default). A record stored twice in a node is told as a duplicate.
    virtual int FamilyRecordKey(const CNode& node, int group, int point) const;

    // ---- rows and points
    // Group rows beyond the common ones (default: none); called after the common groups are inserted.
    virtual void AppendFamilyRows(CCfigNodeTab& page, CNode& node, CfigTreeItem nodeRow) const;
    // The text of a point row of a family kind (21, 36, 37...); false for a kind the family has not.
    virtual bool FamilyPointText(const CCfigNodeTab& page, const CNode& node, int kind, int point,
                                 QString& text) const;
    // The dialog a point row of that kind opens (default: summary/comm/diag, input or input with
    // pre-alarm, output, and the Velmor kinds).
    virtual int PointDlgKind(const CNode& node, int kind, int point) const;
    // A drop of a family kind's point onto another of the node; true when something was copied.
    virtual bool DropFamilyPoint(CCfigNodeTab& page, CNode& node, int kind, int fromPoint, int toPoint,
                                 bool countOn) const;
};
