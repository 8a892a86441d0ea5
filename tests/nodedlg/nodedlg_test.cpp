// The node edit dialogs of the nine families, driven offscreen: the types each offers by address and
// neighbour, the fields each shows, the values they start from, what they hold after OK, Clear and
// Cancel, the range checks of the fields shown, and the node they were opened on left as it was.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "vistrel/config/CCfigNode.h"
#include "vistrel/config/brannic/CCfigBnNode.h"
#include "vistrel/config/dorvin/CCfigDnNode.h"
#include "vistrel/config/kavra/CCfigKvNode.h"
#include "vistrel/config/lumeda/CCfigLdNode.h"
#include "vistrel/config/ostrel/CCfigOsNode.h"
#include "vistrel/config/pellix/CCfigPxNode.h"
#include "vistrel/config/snv/CCfigSvNode.h"
#include "vistrel/config/trl/CCfigTlNode.h"
#include "vistrel/config/velmor/CCfigVmNode.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CBnNode.h"
#include "vistrel/model/CLdNode.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/COsNode.h"
#include "vistrel/model/NodeFactory.h"

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

constexpr uint32_t Ip(int a, int b, int c, int d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// A page's node array of one family, owning its nodes.
class Nodes
{
public:
    explicit Nodes(int netType) : m_netType(netType)
    {
        CNetDesc::NetGeometry(netType, &m_capacity, &m_first, nullptr);
        m_slots.assign(size_t(m_capacity), nullptr);
    }
    CNode* Add(int type, int address)
    {
        m_owned.push_back(CreateNode(type, address, m_netType, 100));
        CNode* n = m_owned.back().get();
        EXPECT_TRUE(n) << type;
        m_slots[size_t(address - m_first)] = n;
        return n;
    }
    CNode** Array() { return m_slots.data(); }

    // Everything a dialog could touch, as text.
    QString State() const
    {
        QStringList out;
        for (const CNode* n : m_slots) {
            if (!n) {
                out << QStringLiteral("-");
                continue;
            }
            QString s = QStringLiteral("%1 %2 %3:%4 %5 %6/%7 z%8").arg(n->m_nAddr).arg(n->m_nType).arg(n->m_ip)
                            .arg(n->m_port).arg(n->GetUserDesc()).arg(n->m_bLogging).arg(n->m_bImages)
                            .arg(n->m_nZones);
            if (auto* ld = dynamic_cast<const CLdNode*>(n))
                s += QStringLiteral(" t%1 %2,%3").arg(ld->m_nTopology).arg(ld->m_nPrimSu).arg(ld->m_nAltSu);
            if (auto* os = dynamic_cast<const COsNode*>(n))
                s += QStringLiteral(" l%1").arg(os->m_nLoop);
            if (auto* bn = dynamic_cast<const CBnDevNode*>(n))
                s += QStringLiteral(" %1/%2").arg(bn->m_nInptUsed).arg(bn->m_nOutptUsed);
            out << s;
        }
        return out.join(u'|');
    }

private:
    int m_netType;
    int m_capacity = 0, m_first = 0;
    std::vector<CNode*> m_slots;
    std::vector<std::unique_ptr<CNode>> m_owned;
};

QStringList TypeEntries(const CComboBox* c)
{
    QStringList out;
    for (int i = 0; c && i < c->GetCount(); ++i)
        out << QStringLiteral("%1=%2").arg(c->GetLBText(i)).arg(c->GetItemData(i));
    return out;
}

// Selects the entry of a type as the user does; false when the list does not offer it.
bool ChooseType(CCfigNode& dlg, int type)
{
    for (int i = 0; i < dlg.m_typeCombo->GetCount(); ++i) {
        if (int(dlg.m_typeCombo->GetItemData(i)) == type) {
            dlg.m_typeCombo->SetCurSel(i);
            dlg.SendCommand(CCfigNode::IDC_NODE_TYPE, CBN_SELCHANGE);
            return true;
        }
    }
    return false;
}

class NodeDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
    }
    void TearDown() override { SetUiService(nullptr); }

    // Runs the dialog modally with a script standing in for the user; the fake presses Cancel when the
    // script leaves the dialog open.
    int Run(CCfigNode& dlg, std::function<void()> script)
    {
        ui.AnswerDialog(dlg.TemplateId(), [script](CDialog&) { script(); });
        return dlg.DoModal();
    }
    // The shown message boxes' texts.
    QStringList Messages() const
    {
        QStringList out;
        for (const auto& m : ui.MessageBoxes())
            out << m.text;
        return out;
    }

    CFakeUiService ui;
};

// ---- the types offered and the one selected

struct TypeListCase {
    const char* name;
    std::function<std::unique_ptr<CCfigNode>(Nodes&)> make;
    int netType;
    std::vector<std::pair<int, int>> nodes;  // (type, address) on the page
    QStringList entries;
    int selected;  // the type selected on opening, -1 none
    QString title;
};

const QStringList kVelmorAll = {
    "Ranvex=513", "Ranvex LT=514", "Zendra=515", "16I/16O=516", "Drom-6300=518", "Merrin=519", "Calvio=520",
    "Brontel I/O=521", "Zendra LT=522", "Horvik-20=523", "Merrin SC=524", "Horvik-4=525", "Audio Mux=526",
    "Horvik-60=527", "tPOD730=528", "Alarm Logic Engine=529", "KD300=530", "RV800=531", "GX200=532",
    "W9000=533"};

QStringList Without(QStringList l, const QStringList& gone)
{
    for (const QString& g : gone)
        l.removeAll(g);
    return l;
}

TEST_F(NodeDlgTest, OffersTheFamilysTypesByAddressAndNeighbourAndSelectsTheCurrentOne)
{
    const QStringList trlAll = {"PAVK (Merrowall)=1536", "JTKA=1537", "MXNA (VRL)=1538", "ZLTO (Quellwall)=1539",
                                "TIRZ-16=1540"};
    const QStringList trlSingle = {"PAVK (Merrowall)=1536", "MXNA (VRL)=1538", "TIRZ-16=1540"};
    const QStringList osAll = {"KTR-510=1", "KTR-520=2", "KTR-530=3", "Drom-6300=4", "Sabrel-Flex/Fiber=5",
                               "Sabrel-Field=6"};
    auto tl = [](int address, int type, int neighbour) {
        return [=](Nodes&) { return std::make_unique<CCfigTlNode>(address, type, neighbour); };
    };
    const TypeListCase cases[] = {
        {"TRL even address, neighbour empty", tl(4, -1, -1), NETTYPE_TL, {}, trlAll, -1, "Node 4"},
        {"TRL even address, neighbour a MXNA", tl(4, 1536, 1538), NETTYPE_TL, {}, trlSingle, 1536, "Node 4"},
        {"TRL even address, neighbour a PAVK", tl(4, -1, 1536), NETTYPE_TL, {}, trlSingle, -1, "Node 4"},
        {"TRL even address, neighbour a TIRZ", tl(2, 1537, 1540), NETTYPE_TL, {}, trlSingle, -1, "Node 2"},
        {"TRL even address, neighbour a JTKA", tl(6, 1539, 1537), NETTYPE_TL, {}, trlAll, 1539, "Node 6"},
        {"TRL odd address, neighbour empty", tl(5, 1540, -1), NETTYPE_TL, {}, trlSingle, 1540, "Node 5"},
        {"Ostrel below 100",
         [](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 99, false); },
         NETTYPE_OS, {{6, 99}}, osAll, 6, "Node 99"},
        {"Ostrel from 100",
         [](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 100, true); },
         NETTYPE_OS, {{3, 100}}, Without(osAll, {"Sabrel-Flex/Fiber=5"}), 3, "Node 100"},
        {"Ostrel type 5 at 100 from a document has no entry",
         [](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 100, false); },
         NETTYPE_OS, {{5, 100}}, Without(osAll, {"Sabrel-Flex/Fiber=5"}), -1, "Node 100"},
        {"Pellix address 0",
         [](Nodes& n) { return std::make_unique<CCfigPxNode>(n.Array(), 0); },
         NETTYPE_PX, {{262, 0}}, {"NC=262"}, 262, "Node 0"},
        {"Pellix address 1",
         [](Nodes& n) { return std::make_unique<CCfigPxNode>(n.Array(), 1); },
         NETTYPE_PX, {{259, 1}}, {"IF=261", "LTU=257", "SM=259", "TU=256"}, 259, "Node 1"},
        {"Pellix address 62, empty",
         [](Nodes& n) { return std::make_unique<CCfigPxNode>(n.Array(), 62); },
         NETTYPE_PX, {{262, 0}}, {"IF=261", "LTU=257", "SM=259", "TU=256"}, -1, "Node 62"},
        {"Brannic controller",
         [](Nodes& n) { return std::make_unique<CCfigBnNode>(n.Array(), 0); },
         NETTYPE_BN, {{2304, 0}}, {"Device Controller=2304"}, 2304, "Node 0"},
        {"Brannic empty",
         [](Nodes& n) { return std::make_unique<CCfigBnNode>(n.Array(), 0); },
         NETTYPE_BN, {}, {"Device Controller=2304"}, -1, "Node 0"},
        {"Lumeda takes the caller's type",
         [](Nodes& n) { return std::make_unique<CCfigLdNode>(n.Array(), 10, 3, 1793); },
         NETTYPE_LD, {{1792, 3}}, {"Sensor Unit=1792", "Redundant Sensor Unit=1793"}, 1793, "Node 3"},
        {"Dorvin",
         [](Nodes& n) { return std::make_unique<CCfigDnNode>(n.Array(), 200, true); },
         NETTYPE_DN, {{2049, 200}}, {"Sensor Unit Gen 1=2048", "Sensor Unit Gen 2=2049"}, 2049, "Node 200"},
        {"Snv",
         [](Nodes& n) { return std::make_unique<CCfigSvNode>(n.Array(), 1, true); },
         NETTYPE_SNV, {{1024, 1}}, {"VXLT=1024"}, 1024, "Node 1"},
        {"Kavra empty",
         [](Nodes& n) { return std::make_unique<CCfigKvNode>(n.Array(), 32, true); },
         NETTYPE_KV, {{2560, 31}}, {"Kavra=2560"}, -1, "Node 32"},
        {"Velmor every type",
         [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 7, true); },
         NETTYPE_VM, {{527, 7}, {513, 8}}, kVelmorAll, 527, "Node 7"},
        {"Velmor with a tPOD730 elsewhere",
         [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 60, true); },
         NETTYPE_VM, {{528, 1}}, Without(kVelmorAll, {"tPOD730=528", "W9000=533"}), -1, "Node 60"},
        {"Velmor tPOD730 with a W9000 elsewhere keeps its own type",
         [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 1, true); },
         NETTYPE_VM, {{528, 1}, {533, 9}}, Without(kVelmorAll, {"W9000=533"}), 528, "Node 1"},
        {"Velmor tPOD730 alone",
         [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 1, false); },
         NETTYPE_VM, {{528, 1}}, kVelmorAll, 528, "Node 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes nodes(c.netType);
        for (auto [type, address] : c.nodes)
            nodes.Add(type, address);
        auto dlg = c.make(nodes);
        QStringList entries;
        int selected = -2;
        QString title;
        Run(*dlg, [&] {
            entries = TypeEntries(dlg->m_typeCombo);
            selected = dlg->SelectedType();
            title = dlg->windowTitle();
            dlg->ClickButton(IDOK);
        });
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(title, c.title);
        // OK without a change returns the selected type (-1 when none, which the pages take as no node).
        EXPECT_EQ(dlg->m_type, c.selected);
    }
}

// ---- the fields each family shows

struct FieldsCase {
    const char* name;
    std::function<std::unique_ptr<CCfigNode>(Nodes&)> make;
    int netType;
    std::vector<std::pair<int, int>> nodes;
    std::vector<int> shown;
    std::vector<int> hidden;
    std::map<int, QString> labels;
    std::map<int, std::pair<int, int>> spinRanges;
};

TEST_F(NodeDlgTest, ShowsTheFieldsOfTheFamilyAndItsIpFlag)
{
    const std::vector<int> all139 = {1059, 1008, 1087, 1088, 1060, 1089, 1090};
    const std::vector<int> ip = {1059, 1008};
    const std::vector<int> notIp139 = {1087, 1088, 1060, 1089, 1090};
    const FieldsCase cases[] = {
        {"TRL", [](Nodes&) { return std::make_unique<CCfigTlNode>(0, 1536, -1); }, NETTYPE_TL, {}, {}, all139, {}, {}},
        {"Pellix", [](Nodes& n) { return std::make_unique<CCfigPxNode>(n.Array(), 3); }, NETTYPE_PX, {{256, 3}},
         {}, all139, {}, {}},
        {"Dorvin over IP", [](Nodes& n) { return std::make_unique<CCfigDnNode>(n.Array(), 5, true); }, NETTYPE_DN,
         {{2048, 5}}, ip, notIp139, {{1059, "IP Address:"}}, {}},
        {"Dorvin serial", [](Nodes& n) { return std::make_unique<CCfigDnNode>(n.Array(), 5, false); }, NETTYPE_DN,
         {{2048, 5}}, {}, all139, {}, {}},
        {"Snv over IP", [](Nodes& n) { return std::make_unique<CCfigSvNode>(n.Array(), 5, true); }, NETTYPE_SNV,
         {}, ip, notIp139, {}, {}},
        {"Snv serial", [](Nodes& n) { return std::make_unique<CCfigSvNode>(n.Array(), 5, false); }, NETTYPE_SNV,
         {}, {}, all139, {}, {}},
        {"Kavra over IP", [](Nodes& n) { return std::make_unique<CCfigKvNode>(n.Array(), 5, true); }, NETTYPE_KV,
         {}, {1059, 1008, 1292, 1293}, {}, {{1059, "IP Address:"}, {1292, "Logging Socket"}, {1293, "Image Save"}}, {}},
        {"Kavra serial", [](Nodes& n) { return std::make_unique<CCfigKvNode>(n.Array(), 5, false); }, NETTYPE_KV,
         {}, {1292, 1293}, ip, {}, {}},
        {"Ostrel star", [](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 5, true); }, NETTYPE_OS,
         {{1, 5}}, {1059, 1008, 1060, 1089, 1090}, {1087, 1088}, {{1059, "IP Address:"}, {1060, "TCP Port:"}},
         {{1088, {1, 4}}, {1090, {1, 65535}}}},
        {"Ostrel loops", [](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 5, false); }, NETTYPE_OS,
         {{1, 5}}, {1059, 1087, 1088}, {1008, 1060, 1089, 1090}, {{1059, "Loop:"}}, {{1088, {1, 4}}}},
        {"Brannic", [](Nodes& n) { return std::make_unique<CCfigBnNode>(n.Array(), 0); }, NETTYPE_BN, {{2304, 0}},
         {1091, 1092, 1093, 1094}, {}, {}, {{1092, {0, 1024}}, {1094, {0, 1024}}}},
        {"Velmor over IP, a Ranvex", [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 2, true); },
         NETTYPE_VM, {{513, 2}}, {1059, 1008, 1227}, {}, {{1059, "IP Address:"}}, {}},
        {"Velmor over IP, empty row", [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 2, true); },
         NETTYPE_VM, {}, {1059, 1008, 1227}, {}, {}, {}},
        {"Velmor serial, a Ranvex", [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 2, false); },
         NETTYPE_VM, {{513, 2}}, {1227}, ip, {}, {}},
        {"Velmor over IP, an Audio Mux", [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 2, true); },
         NETTYPE_VM, {{526, 2}}, {1227}, ip, {}, {}},
        {"Velmor over IP, an Alarm Logic Engine",
         [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 2, true); }, NETTYPE_VM, {{529, 2}}, {1227},
         ip, {}, {}},
        {"Velmor over IP, a W9000", [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 2, true); },
         NETTYPE_VM, {{533, 2}}, {1227}, ip, {}, {}},
        {"Lumeda sensor unit", [](Nodes& n) { return std::make_unique<CCfigLdNode>(n.Array(), 10, 2, 1792); },
         NETTYPE_LD, {{1792, 2}}, {1217, 1008, 1218, 1089, 1090, 1092, 1091, 1229, 1227, 1228}, {1219, 1220},
         {{1217, "IP Address:"}, {1218, "TCP Port:"}, {1092, "Topology:"}, {1229, "Zones:"}},
         {{1090, {1, 65535}}, {1228, {0, 1440}}}},
        {"Lumeda redundant sensor unit",
         [](Nodes& n) { return std::make_unique<CCfigLdNode>(n.Array(), 10, 2, 1793); }, NETTYPE_LD, {{1793, 2}},
         {1217, 1219, 1218, 1220, 1229, 1227, 1228}, {1008, 1089, 1090, 1092, 1091},
         {{1217, "Primary SU:"}, {1218, "Alternate SU:"}}, {}},
        {"Lumeda empty row", [](Nodes& n) { return std::make_unique<CCfigLdNode>(n.Array(), 10, 2, -1); },
         NETTYPE_LD, {}, {}, {1217, 1008, 1219, 1218, 1089, 1090, 1220, 1092, 1091, 1229, 1227, 1228}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes nodes(c.netType);
        for (auto [type, address] : c.nodes)
            nodes.Add(type, address);
        auto dlg = c.make(nodes);
        Run(*dlg, [&] {
            EXPECT_TRUE(dlg->IsDlgItemVisible(CCfigNode::IDC_NODE_TYPE));
            for (int id : c.shown)
                EXPECT_TRUE(dlg->IsDlgItemVisible(id)) << id;
            for (int id : c.hidden)
                EXPECT_FALSE(dlg->IsDlgItemVisible(id)) << id;
            for (const auto& [id, text] : c.labels)
                EXPECT_EQ(dlg->GetDlgItemText(id), text) << id;
            for (const auto& [id, range] : c.spinRanges) {
                int lo = -1, hi = -1;
                auto* spin = dlg->Item<CSpinButtonCtrl>(id);
                ASSERT_TRUE(spin) << id;
                spin->GetRange(lo, hi);
                EXPECT_EQ(std::make_pair(lo, hi), range) << id;
            }
        });
    }
}

TEST_F(NodeDlgTest, VelmorIpFieldFollowsTheTypeChosenButNotClear)
{
    Nodes nodes(NETTYPE_VM);
    nodes.Add(513, 4);
    CCfigVmNode dlg(nodes.Array(), 4, true);
    Run(dlg, [&] {
        EXPECT_TRUE(dlg.IsDlgItemVisible(1008));
        ASSERT_TRUE(ChooseType(dlg, 526));
        EXPECT_FALSE(dlg.IsDlgItemVisible(1008));
        EXPECT_FALSE(dlg.IsDlgItemVisible(1059));
        ASSERT_TRUE(ChooseType(dlg, 532));
        EXPECT_TRUE(dlg.IsDlgItemVisible(1008));
        ASSERT_TRUE(ChooseType(dlg, 528));
        dlg.ClickButton(CCfigNode::IDC_CLEAR);
        EXPECT_EQ(dlg.SelectedType(), -1);
        EXPECT_FALSE(dlg.IsDlgItemVisible(1008));
    });
}

TEST_F(NodeDlgTest, LumedaFieldsFollowTheTypeChosenAndClear)
{
    Nodes nodes(NETTYPE_LD);
    nodes.Add(1792, 1);
    CCfigLdNode dlg(nodes.Array(), 10, 1, 1792);
    Run(dlg, [&] {
        ASSERT_TRUE(ChooseType(dlg, 1793));
        EXPECT_EQ(dlg.m_type, 1793);
        EXPECT_EQ(dlg.GetDlgItemText(1217), "Primary SU:");
        EXPECT_EQ(dlg.GetDlgItemText(1218), "Alternate SU:");
        for (int id : {1219, 1220, 1227})
            EXPECT_TRUE(dlg.IsDlgItemVisible(id)) << id;
        for (int id : {1008, 1089, 1091})
            EXPECT_FALSE(dlg.IsDlgItemVisible(id)) << id;
        // No type: labels and the sensor unit's fields go, the source lists and zones stay as they were.
        dlg.ClickButton(CCfigNode::IDC_CLEAR);
        EXPECT_EQ(dlg.m_type, -1);
        for (int id : {1217, 1218, 1008, 1089, 1090, 1091, 1092})
            EXPECT_FALSE(dlg.IsDlgItemVisible(id)) << id;
        for (int id : {1219, 1220, 1227, 1228, 1229})
            EXPECT_TRUE(dlg.IsDlgItemVisible(id)) << id;
        ASSERT_TRUE(ChooseType(dlg, 1792));
        EXPECT_EQ(dlg.GetDlgItemText(1217), "IP Address:");
        for (int id : {1008, 1089, 1091, 1227})
            EXPECT_TRUE(dlg.IsDlgItemVisible(id)) << id;
        for (int id : {1219, 1220})
            EXPECT_FALSE(dlg.IsDlgItemVisible(id)) << id;
    });
}

// ---- starting values, results after OK, the node left alone

// The Lumeda dialog's results in one line: type, IP, port, topology, zones, primary and alternate source.
QString LdResult(const CCfigLdNode& d)
{
    return QStringLiteral("%1 %2:%3 t%4 z%5 su%6,%7").arg(d.m_type).arg(d.m_ip).arg(d.m_port).arg(d.m_topology)
        .arg(d.m_zones).arg(d.m_primarySu).arg(d.m_alternateSu);
}

TEST_F(NodeDlgTest, LumedaStartsFromItsDefaultsOnAnEmptyRowAndListsOnlySensorUnits)
{
    Nodes nodes(NETTYPE_LD);
    nodes.Add(1792, 2);
    nodes.Add(1793, 4);
    nodes.Add(1792, 7);
    const QString before = nodes.State();
    CCfigLdNode dlg(nodes.Array(), 10, 5, -1);
    EXPECT_EQ(dlg.m_capacity, 10);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItemText(1008), "...") << "no address yet: the box is empty";
        EXPECT_EQ(dlg.GetDlgItemText(1089), "4122");
        EXPECT_EQ(dlg.GetDlgItemText(1227), "100");
        EXPECT_EQ(dlg.Item<CComboBox>(1091)->GetCurSel(), 1);
        EXPECT_EQ(dlg.Item<CComboBox>(1091)->GetLBText(1), "Loop");
        for (int id : {1219, 1220}) {
            EXPECT_EQ(TypeEntries(dlg.Item<CComboBox>(id)), QStringList({"2=2", "7=7"})) << id;
            EXPECT_EQ(dlg.Item<CComboBox>(id)->GetCurSel(), -1) << id;
        }
        dlg.ClickButton(IDOK);
    });
    EXPECT_EQ(LdResult(dlg), "-1 0:4122 t1 z100 su0,0");
    EXPECT_EQ(nodes.State(), before);
}

TEST_F(NodeDlgTest, LumedaTakesTheSourcesAndFieldsOnOk)
{
    Nodes nodes(NETTYPE_LD);
    nodes.Add(1792, 2);
    nodes.Add(1792, 3);
    auto* rsu = static_cast<CLdNode*>(nodes.Add(1793, 6));
    rsu->m_nPrimSu = 2;
    rsu->m_nAltSu = 3;
    rsu->m_nZones = 50;
    const QString before = nodes.State();
    CCfigLdNode dlg(nodes.Array(), 10, 6, 1793);
    EXPECT_EQ(LdResult(dlg), "1793 0:4122 t-1 z50 su2,3");
    Run(dlg, [&] {
        EXPECT_EQ(dlg.Item<CComboBox>(1219)->GetCurSel(), 0);
        EXPECT_EQ(dlg.Item<CComboBox>(1220)->GetCurSel(), 1);
        dlg.Item<CComboBox>(1219)->SetCurSel(1);
        dlg.Item<CComboBox>(1220)->SetCurSel(-1);
        dlg.SetDlgItemText(1227, "75");
        dlg.ClickButton(IDOK);
    });
    EXPECT_EQ(LdResult(dlg), "1793 0:4122 t-1 z75 su3,0");
    EXPECT_EQ(nodes.State(), before);

    // A sensor unit's address, port, topology and zones.
    auto* su = static_cast<CLdNode*>(nodes.Array()[1]);
    su->m_ip = Ip(10, 0, 0, 2);
    su->m_port = 5000;
    su->m_nTopology = 0;
    const QString before2 = nodes.State();
    CCfigLdNode dlg2(nodes.Array(), 10, 2, 1792);
    Run(dlg2, [&] {
        EXPECT_EQ(dlg2.GetDlgItemText(1008), "10.0.0.2");
        EXPECT_EQ(dlg2.Item<CComboBox>(1091)->GetCurSel(), 0);
        dlg2.Item<CIPAddressCtrl>(1008)->SetAddress(Ip(10, 0, 0, 9));
        dlg2.SetDlgItemText(1089, "6000");
        dlg2.Item<CComboBox>(1091)->SetCurSel(1);
        dlg2.SetDlgItemText(1227, "1440");
        dlg2.ClickButton(IDOK);
    });
    EXPECT_EQ(LdResult(dlg2), QStringLiteral("1792 %1:6000 t1 z1440 su0,0").arg(Ip(10, 0, 0, 9)));
    EXPECT_EQ(nodes.State(), before2);
}

TEST_F(NodeDlgTest, VelmorStartsFromTheNodeAndReturnsIpAndDescription)
{
    Nodes nodes(NETTYPE_VM);
    CNode* n = nodes.Add(530, 12);
    n->m_ip = Ip(192, 168, 1, 20);
    n->SetUserDesc(QStringLiteral("Gate <north> & yard"));
    const QString before = nodes.State();
    CCfigVmNode dlg(nodes.Array(), 12, true);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItemText(1008), "192.168.1.20");
        EXPECT_EQ(dlg.GetDlgItemText(1227), "Gate <north> & yard");
        ASSERT_TRUE(ChooseType(dlg, 531));
        dlg.Item<CIPAddressCtrl>(1008)->SetAddress(Ip(192, 168, 1, 21));
        dlg.SetDlgItemText(1227, QString(300, u'x'));  // no length limit
        dlg.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_type, 531);
    EXPECT_EQ(dlg.m_ip, Ip(192, 168, 1, 21));
    EXPECT_EQ(dlg.m_desc, QString(300, u'x'));
    EXPECT_EQ(nodes.State(), before);

    CCfigVmNode empty(nodes.Array(), 13, true);
    EXPECT_EQ(empty.m_type, -1);
    EXPECT_EQ(empty.m_ip, 0u);
    EXPECT_TRUE(empty.m_desc.isEmpty());
}

TEST_F(NodeDlgTest, KavraStartsFromTheNodesSwitchesAndReturnsThem)
{
    Nodes nodes(NETTYPE_KV);
    CNode* n = nodes.Add(2560, 5);
    n->m_ip = Ip(192, 0, 2, 10);
    n->m_bLogging = 1;
    n->m_bImages = 0;
    const QString before = nodes.State();
    CCfigKvNode dlg(nodes.Array(), 5, true);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.IsDlgButtonChecked(1292), 1);
        EXPECT_EQ(dlg.IsDlgButtonChecked(1293), 0);
        dlg.ClickButton(1292);
        dlg.ClickButton(1293);
        dlg.Item<CIPAddressCtrl>(1008)->SetAddress(Ip(192, 0, 2, 11));
        dlg.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_type, 2560);
    EXPECT_EQ(dlg.m_logging, 0);
    EXPECT_EQ(dlg.m_imageSave, 1);
    EXPECT_EQ(dlg.m_ip, Ip(192, 0, 2, 11));
    EXPECT_EQ(nodes.State(), before);

    CCfigKvNode empty(nodes.Array(), 6, true);
    EXPECT_EQ(empty.m_type, -1);
    EXPECT_EQ(empty.m_ip, 0u);
    EXPECT_EQ(empty.m_logging, 0);
    EXPECT_EQ(empty.m_imageSave, 0);
}

TEST_F(NodeDlgTest, IpFieldsHiddenReturnTheNodesAddressUnchanged)
{
    Nodes dn(NETTYPE_DN), sv(NETTYPE_SNV), kv(NETTYPE_KV), vm(NETTYPE_VM), os(NETTYPE_OS);
    dn.Add(2048, 7)->m_ip = Ip(10, 1, 2, 3);
    sv.Add(1024, 7)->m_ip = Ip(10, 1, 2, 4);
    kv.Add(2560, 7)->m_ip = Ip(10, 1, 2, 5);
    vm.Add(513, 7)->m_ip = Ip(10, 1, 2, 6);
    os.Add(2, 7)->m_ip = Ip(10, 1, 2, 7);
    CCfigDnNode d(dn.Array(), 7, false);
    CCfigSvNode s(sv.Array(), 7, false);
    CCfigKvNode k(kv.Array(), 7, false);
    CCfigVmNode v(vm.Array(), 7, false);
    CCfigOsNode o(os.Array(), 7, false);
    const std::pair<CCfigNode*, uint32_t*> runs[] = {{&d, &d.m_ip}, {&s, &s.m_ip}, {&k, &k.m_ip}, {&v, &v.m_ip},
                                                     {&o, &o.m_ip}};
    uint32_t last = Ip(10, 1, 2, 3);
    for (const auto& run : runs) {
        CCfigNode* dlg = run.first;
        SCOPED_TRACE(dlg->TemplateId());
        EXPECT_EQ(Run(*dlg, [dlg] {
                      EXPECT_FALSE(dlg->IsDlgItemVisible(1008));
                      dlg->ClickButton(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(*run.second, last++);
    }
}

TEST_F(NodeDlgTest, OstrelStartsFromTheNodeOrLoopOnePort10001AndReturnsAllThree)
{
    Nodes nodes(NETTYPE_OS);
    auto* n = static_cast<COsNode*>(nodes.Add(4, 20));
    n->m_nLoop = 3;
    n->m_port = 4001;
    n->m_ip = Ip(172, 16, 0, 5);
    const QString before = nodes.State();

    CCfigOsNode loops(nodes.Array(), 20, false);
    Run(loops, [&] {
        EXPECT_EQ(loops.GetDlgItemText(1087), "3");
        loops.SetDlgItemText(1087, "4");
        loops.ClickButton(IDOK);
    });
    EXPECT_EQ(loops.m_type, 4);
    EXPECT_EQ(loops.m_loop, 4);
    EXPECT_EQ(loops.m_port, 4001);
    EXPECT_EQ(loops.m_ip, Ip(172, 16, 0, 5));

    CCfigOsNode star(nodes.Array(), 20, true);
    Run(star, [&] {
        EXPECT_EQ(star.GetDlgItemText(1089), "4001");
        star.SetDlgItemText(1089, "65535");
        star.Item<CIPAddressCtrl>(1008)->SetAddress(Ip(172, 16, 0, 6));
        star.ClickButton(IDOK);
    });
    EXPECT_EQ(star.m_loop, 3);
    EXPECT_EQ(star.m_port, 65535);
    EXPECT_EQ(star.m_ip, Ip(172, 16, 0, 6));
    EXPECT_EQ(nodes.State(), before);

    CCfigOsNode empty(nodes.Array(), 21, true);
    EXPECT_EQ(empty.m_type, -1);
    EXPECT_EQ(empty.m_loop, 1);
    EXPECT_EQ(empty.m_port, 10001);
    EXPECT_EQ(empty.m_ip, 0u);
}

TEST_F(NodeDlgTest, BrannicStartsFromTheDevicesCountsOrZero)
{
    Nodes nodes(NETTYPE_BN);
    CCfigBnNode empty(nodes.Array(), 0);
    EXPECT_EQ(empty.m_type, -1);
    EXPECT_EQ(empty.m_inputs, 0);
    EXPECT_EQ(empty.m_outputs, 0);

    auto* dev = static_cast<CBnDevNode*>(nodes.Add(2304, 0));
    dev->m_nInptUsed = 16;
    dev->m_nOutptUsed = 8;
    const QString before = nodes.State();
    CCfigBnNode dlg(nodes.Array(), 0);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItemText(1091), "16");
        EXPECT_EQ(dlg.GetDlgItemText(1093), "8");
        dlg.SetDlgItemText(1091, "1024");
        dlg.SetDlgItemText(1093, "0");
        dlg.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_type, 2304);
    EXPECT_EQ(dlg.m_inputs, 1024);
    EXPECT_EQ(dlg.m_outputs, 0);
    EXPECT_EQ(nodes.State(), before);
}

// ---- Clear and Cancel, every family

struct FamilyCase {
    const char* name;
    int netType;
    int type;
    int address;
    std::function<std::unique_ptr<CCfigNode>(Nodes&)> make;
};

const FamilyCase kFamilies[] = {
    {"Velmor", NETTYPE_VM, 513, 3, [](Nodes& n) { return std::make_unique<CCfigVmNode>(n.Array(), 3, true); }},
    {"TRL", NETTYPE_TL, 1537, 4, [](Nodes&) { return std::make_unique<CCfigTlNode>(4, 1537, -1); }},
    {"Lumeda", NETTYPE_LD, 1792, 3, [](Nodes& n) { return std::make_unique<CCfigLdNode>(n.Array(), 10, 3, 1792); }},
    {"Dorvin", NETTYPE_DN, 2048, 3, [](Nodes& n) { return std::make_unique<CCfigDnNode>(n.Array(), 3, true); }},
    {"Kavra", NETTYPE_KV, 2560, 3, [](Nodes& n) { return std::make_unique<CCfigKvNode>(n.Array(), 3, true); }},
    {"Brannic", NETTYPE_BN, 2304, 0, [](Nodes& n) { return std::make_unique<CCfigBnNode>(n.Array(), 0); }},
    {"Pellix", NETTYPE_PX, 257, 3, [](Nodes& n) { return std::make_unique<CCfigPxNode>(n.Array(), 3); }},
    {"Snv", NETTYPE_SNV, 1024, 3, [](Nodes& n) { return std::make_unique<CCfigSvNode>(n.Array(), 3, true); }},
    {"Ostrel", NETTYPE_OS, 6, 3, [](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 3, false); }},
};

TEST_F(NodeDlgTest, ClearThenOkChoosesNoTypeAndCancelChangesNothing)
{
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.name);
        Nodes nodes(f.netType);
        nodes.Add(f.type, f.address);
        const QString before = nodes.State();

        auto cleared = f.make(nodes);
        EXPECT_EQ(cleared->m_type, f.type);
        EXPECT_EQ(Run(*cleared, [&] {
                      EXPECT_EQ(cleared->SelectedType(), f.type);
                      cleared->ClickButton(CCfigNode::IDC_CLEAR);
                      EXPECT_EQ(cleared->m_typeCombo->GetCurSel(), -1);
                      cleared->ClickButton(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(cleared->m_type, -1);
        EXPECT_EQ(nodes.State(), before);

        auto cancelled = f.make(nodes);
        EXPECT_EQ(Run(*cancelled, [&] {
                      cancelled->ClickButton(CCfigNode::IDC_CLEAR);
                      cancelled->ClickButton(IDCANCEL);
                  }),
                  IDCANCEL);
        EXPECT_EQ(nodes.State(), before);
        EXPECT_TRUE(Messages().isEmpty());
    }
}

// ---- range checks on the fields shown

struct RangeCase {
    const char* name;
    int netType;
    std::function<void(Nodes&)> setup;
    std::function<std::unique_ptr<CCfigNode>(Nodes&)> make;
    std::map<int, QString> typed;  // field texts the user types before OK
    QString message;               // empty: OK closes the dialog
    int focus;                     // the field that gets the focus after a refusal
};

TEST_F(NodeDlgTest, OkChecksTheRangesOfTheFieldsShownOnly)
{
    auto osNode = [](int loop, int port) {
        return [=](Nodes& n) {
            auto* os = static_cast<COsNode*>(n.Add(1, 8));
            os->m_nLoop = loop;
            os->m_port = uint16_t(port);
        };
    };
    auto os = [](bool star) {
        return [=](Nodes& n) { return std::make_unique<CCfigOsNode>(n.Array(), 8, star); };
    };
    auto bn = [](Nodes& n) { return std::make_unique<CCfigBnNode>(n.Array(), 0); };
    auto ld = [](int type) {
        return [=](Nodes& n) { return std::make_unique<CCfigLdNode>(n.Array(), 10, 8, type); };
    };
    auto ldNode = [](int type, int zones, int port) {
        return [=](Nodes& n) {
            CNode* node = n.Add(type, 8);
            node->m_nZones = zones;
            node->m_port = uint16_t(port);
        };
    };
    auto none = [](Nodes&) {};
    const QString range = QStringLiteral("Enter an integer between %1 and %2.");
    const RangeCase cases[] = {
        {"Ostrel loop 5", NETTYPE_OS, osNode(1, 10001), os(false), {{1087, "5"}}, range.arg(1).arg(4), 1087},
        {"Ostrel loop 0", NETTYPE_OS, osNode(1, 10001), os(false), {{1087, "0"}}, range.arg(1).arg(4), 1087},
        {"Ostrel loop not a number", NETTYPE_OS, osNode(1, 10001), os(false), {{1087, "two"}}, range.arg(1).arg(4), 1087},
        {"Ostrel loop 4", NETTYPE_OS, osNode(1, 10001), os(false), {{1087, "4"}}, {}, 0},
        // A loop-mode node read without a port: the hidden port field does not hold OK up.
        {"Ostrel loop mode, node without port", NETTYPE_OS, osNode(2, 0), os(false), {}, {}, 0},
        {"Ostrel star, node without port", NETTYPE_OS, osNode(2, 0), os(true), {}, range.arg(1).arg(65535), 1089},
        {"Ostrel star, port 65536", NETTYPE_OS, osNode(2, 80), os(true), {{1089, "65536"}}, range.arg(1).arg(65535),
         1089},
        // A star node with a loop out of range: the hidden loop field does not hold OK up either.
        {"Ostrel star, node with loop 0", NETTYPE_OS, osNode(0, 80), os(true), {}, {}, 0},
        {"Brannic inputs 1025", NETTYPE_BN, none, bn, {{1091, "1025"}}, range.arg(0).arg(1024), 1091},
        {"Brannic outputs -1", NETTYPE_BN, none, bn, {{1093, "-1"}}, range.arg(0).arg(1024), 1093},
        {"Brannic outputs empty", NETTYPE_BN, none, bn, {{1093, ""}}, range.arg(0).arg(1024), 1093},
        {"Brannic 1024 and 0", NETTYPE_BN, none, bn, {{1091, "1024"}, {1093, "0"}}, {}, 0},
        // Zones as the section's row takes them: 0 too.
        {"Lumeda sensor unit, zones 0", NETTYPE_LD, ldNode(1792, 100, 4122), ld(1792), {{1227, "0"}}, {}, 0},
        {"Lumeda sensor unit, zones -1", NETTYPE_LD, ldNode(1792, 100, 4122), ld(1792), {{1227, "-1"}},
         range.arg(0).arg(1440), 1227},
        {"Lumeda sensor unit, port 0", NETTYPE_LD, ldNode(1792, 100, 0), ld(1792), {}, range.arg(1).arg(65535), 1089},
        {"Lumeda redundant unit, port 0 hidden", NETTYPE_LD, ldNode(1793, 100, 0), ld(1793), {}, {}, 0},
        {"Lumeda redundant unit, zones 1441", NETTYPE_LD, ldNode(1793, 100, 0), ld(1793), {{1227, "1441"}},
         range.arg(0).arg(1440), 1227},
        {"Lumeda empty row, nothing shown", NETTYPE_LD, none, ld(-1), {{1089, "x"}, {1227, "0"}}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        Nodes nodes(c.netType);
        c.setup(nodes);
        const QString before = nodes.State();
        auto dlg = c.make(nodes);
        bool ended = false;
        int focus = -1;
        const int result = Run(*dlg, [&] {
            for (const auto& [id, text] : c.typed)
                dlg->SetDlgItemText(id, text);
            dlg->ClickButton(IDOK);
            ended = dlg->IsEnded();
            focus = dlg->GetFocusId();
        });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ended);
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'/').toStdString();
        } else {
            EXPECT_FALSE(ended);
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_EQ(focus, c.focus);
        }
        EXPECT_EQ(nodes.State(), before);
    }
}

TEST_F(NodeDlgTest, HiddenFieldsKeepTheValuesTheyCameWith)
{
    Nodes nodes(NETTYPE_OS);
    auto* n = static_cast<COsNode*>(nodes.Add(1, 8));
    n->m_nLoop = 2;
    n->m_port = 0;
    CCfigOsNode dlg(nodes.Array(), 8, false);
    Run(dlg, [&] { dlg.ClickButton(IDOK); });
    EXPECT_EQ(dlg.m_loop, 2);
    EXPECT_EQ(dlg.m_port, 0);
}

TEST_F(NodeDlgTest, AnAddressOutsideThePagesSlotsFindsNoNode)
{
    Nodes nodes(NETTYPE_KV);
    nodes.Add(2560, 32);
    CCfigKvNode past(nodes.Array(), 33, true);
    EXPECT_EQ(past.m_type, -1);
    CCfigKvNode zero(nodes.Array(), 0, true);
    EXPECT_EQ(zero.m_type, -1);
    CCfigBnNode bn(nullptr, 0);
    EXPECT_EQ(bn.m_type, -1);
}

}  // namespace
