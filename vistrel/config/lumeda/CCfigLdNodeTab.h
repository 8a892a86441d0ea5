#pragma once
// The Lumeda Nodes page (dialog 164): ten slots at addresses 1 to 10 of sensor units (with their IP
// address, TCP port, topology and zone count) and redundant sensor units (their primary and alternate
// sources and zone count); a unit shows one input row per zone.
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/model/CLdNode.h"

// A sensor unit's topologies by their number (linear 0, loop 1), as the document names them.
inline constexpr std::u16string_view kLdTopologyWords[] = {u"linear", u"loop"};
// The values of the Lumeda section's nodes.
// A unit's zone count where its document gives none it can hold.
inline constexpr int kLdDefaultZones = 480;
inline constexpr ValueMeaning kLdNodeValues[] = {
    ValueAddress(u"ip"),
    ValueRange(u"zones", 0, LD_MAX_ZONES).Or(kLdDefaultZones),
    ValueWord(u"TOPOL", kLdTopologyWords),
    ValueRange(u"prim", 0, 10),  // a sensor unit's address on the page, 0 none
    ValueRange(u"alt", 0, 10),
};

class CLdNodeTraits : public CCfigNodeTraits
{
public:
    CLdNodeTraits();

    // A new unit has 480 zones until its values say otherwise.
    std::unique_ptr<CNode> CreateNode(int type, int address) const override;
    // ip, port (as given, 0 included); zones (extra "zones", cut to 0..1440, 480 without); a sensor unit's topology (extra
    // "topology", -1 without), a redundant unit's sources (extra "prim", "alt").
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    CfigNodeValues NodeValues(const CNode& node) const override;
    // A sensor unit: its topology and IP texts; a redundant unit: its sources.
    QString RowSuffix(const CNode& node, bool showIp) const override;
    // ip + 1, the source's port, topology and sources, and 480 zones.
    bool DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const override;
    // Inputs: the zone count.
    int ShownPoints(const CNode& node, int group) const override;
    // Every input has its pre-alarm set.
    int PointDlgKind(const CNode& node, int kind, int point) const override;

    // Port 4122 until the element's tcp says otherwise.
    CfigNodeValues ReadNodeDefaults() const override;
    // ip, tcp (16 bits), zones (another count is told, and the unit has 480).
    void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const override;
    // A sensor unit: ` ip tcp zones>` and its TOPOL line; a redundant unit: ` zones>` and its SRC line.
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override;
    void WriteNodeElements(const CNode& node, CXmlStream& xml) const override;
    // TOPOL (a word it does not know is told, and changes nothing) and SRC.
    bool ReadNodeChild(CCfigNodeTab& page, CNode& node, CXmlStream& xml, const QString& name) const override;

    static constexpr int kDefaultZones = kLdDefaultZones;
    static constexpr int kDefaultPort = 4122;
};

class CCfigLdNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 164 };
    explicit CCfigLdNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigLdNode: the type, IP address, port, topology, sources and zone count.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
};
