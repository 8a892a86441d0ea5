// The node-page engine on a fake family, without widgets: rows, point texts, the NODES section as text,
// the reader's checks, node removal, dragging and the version stamp.
#include <gtest/gtest.h>

#include "NodeFakes.h"
#include "tests/support/NodesSectionText.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CXmlStream.h"

namespace {

struct Fixture : ::testing::Test {
    Fixture()
    {
        owner.Attach(&page);
        // Service 2: a TU at 5 and an SM at 6 (Pellix addresses from 0).
        owner.SetOtherNet(2, {{DEVTYPE_PX_TU, 5}, {DEVTYPE_PX_SM, 6}});
    }
    FakeOwner owner;
    FakePage page{&owner};
};

TEST_F(Fixture, AddressRowsAreBoldWithTheEmptyMarkAndLoseTheirBlankOnceANodeWent)
{
    ASSERT_EQ(page.Tree().ChildCount(nullptr), 32);
    CfigTreeItem row = page.NodeRow(2);
    EXPECT_EQ(page.Tree().GetItemText(row), u"3 :");
    EXPECT_TRUE(page.Tree().IsBold(row));
    EXPECT_EQ(page.Tree().GetItemData(row), TreeItemData::Make(-1, 3).value);
    EXPECT_EQ(page.NodeRow(32), nullptr);
    EXPECT_EQ(page.GetNode(-1), nullptr);
    EXPECT_EQ(page.GetNode(32), nullptr);

    CNode* tu = page.Put(3, DEVTYPE_PX_TU);
    ASSERT_TRUE(tu);
    EXPECT_EQ(page.Tree().GetItemText(row), tu->GetTitle());
    EXPECT_EQ(page.Tree().GetItemData(row), TreeItemData::Make(DEVTYPE_PX_TU, 3).value);
    // Summary, comm, diagnostic, inputs, outputs.
    ASSERT_EQ(page.Tree().ChildCount(row), 5);
    const char16_t* groups[] = {u"Summary", u"Comm Alarms", u"Diagnostic Alarms", u"Sensor Alarms", u"Outputs"};
    for (int g = 0; g < 5; ++g) {
        CfigTreeItem groupRow = page.Tree().Child(row, g);
        EXPECT_EQ(page.Tree().GetItemText(groupRow), QString::fromUtf16(groups[g]));
        EXPECT_EQ(TreeItemData(page.Tree().GetItemData(groupRow)).Group(), g + 1);
    }
    EXPECT_EQ(page.Tree().ChildCount(page.Tree().Child(row, 3)), tu->m_nInpt);
    CfigTreeItem in3 = page.FindPointRow(3, TREEITEM_INPT, 3);
    EXPECT_EQ(page.Tree().GetItemText(in3), QStringLiteral("3 : %1").arg(tu->GetInptName(3)));
    EXPECT_EQ(TreeItemData(page.Tree().GetItemData(in3)).Point(), 3);

    page.Put(3, -1);
    EXPECT_EQ(page.Tree().GetItemText(row), u"3:");
    EXPECT_EQ(page.Tree().ChildCount(row), 0);
    EXPECT_EQ(page.Tree().GetItemData(row), TreeItemData::Make(-1, 3).value);
}

TEST_F(Fixture, ATypeTheFamilyDoesNotKnowLeavesTheSlotEmpty)
{
    EXPECT_EQ(page.Put(4, 0x7FF), nullptr);
    EXPECT_EQ(page.Tree().GetItemData(page.NodeRow(3)), TreeItemData::Make(-1, 4).value);
}

// ---- point texts

struct TextCase {
    const char* name;
    int type;
    int kind;
    int point;
    std::function<void(CNode&)> set;
    const char16_t* suffix;  // what follows the label
};

TEST_F(Fixture, PointTextTable)
{
    const TextCase cases[] = {
        {"nothing", DEVTYPE_PX_TU, TREEITEM_COMM, 1, [](CNode&) {}, u""},
        {"alarm and supervision sets of an input", DEVTYPE_PX_TU, TREEITEM_INPT, 3,
         [](CNode& n) {
             n.InptAsgn(3, 0)->qv = {1, 5, 2};
             PntAsgn* s = n.InptAsgn(3, 1);
             s->onGPnl = 1, s->onGPnt = 17, s->onGType = 2;
         },
         u" (Alarm: QV Output=1:5:2) (Suprv: OnGuard=1:17 Tamper)"},
        {"all parts of a summary point", DEVTYPE_PX_TU, TREEITEM_SMRY, 1,
         [](CNode& n) {
             PntAsgn* a = n.SmryAsgn(1);
             a->qv = {2, 5, 1};
             a->bnPnt = 9, a->bnType = 2;
             a->onText = QStringLiteral("on"), a->offText = QStringLiteral("off");
             a->onGPnl = 2, a->onGPnt = 3, a->onGType = 1;
             a->gtecPnt = 77;
         },
         u" (QV Output=2:5:1, Brannic=10 Suprv, Active=\"on\", Inactive=\"off\", OnGuard=2:3 Fail, Genetec=77)"},
        {"off text alone", DEVTYPE_PX_TU, TREEITEM_DIAG, 2, [](CNode& n) { n.DiagAsgn(2)->offText = QStringLiteral("x"); },
         u" (Inactive=\"x\")"},
        {"output words, no type", DEVTYPE_PX_TU, TREEITEM_OUTPT, 1,
         [](CNode& n) {
             OutptAsgn* o = n.OutptAsgnRec(1);
             o->onText = QStringLiteral("a");
             o->offText = QStringLiteral("b");
             o->onGPnl = 1, o->onGPnt = 4, o->onGType = 2;
         },
         u" (Activate=\"a\", Deactivate=\"b\", OnGuard=1:4)"},
        {"input OnGuard words", DEVTYPE_PX_TU, TREEITEM_INPT, 1,
         [](CNode& n) { n.InptAsgn(1, 0)->onGPnl = 1, n.InptAsgn(1, 0)->onGPnt = 2, n.InptAsgn(1, 0)->onGType = 1; },
         u" (Alarm: OnGuard=1:2 Alarm)"},
        {"pre-alarm set of a node that has it", DEVTYPE_VM_HVK4, TREEITEM_INPT, 4,
         [](CNode& n) { n.InptAsgn(4, 2)->gtecPnt = 5; }, u" (Pre-Alarm: Genetec=5)"},
    };
    int address = 1;
    for (const TextCase& c : cases) {
        CNode* node = page.Put(address, c.type);
        ASSERT_TRUE(node) << c.name;
        c.set(*node);
        EXPECT_EQ(page.PointText(*node, c.kind, c.point), page.PointLabel(*node, c.kind, c.point) + QString::fromUtf16(c.suffix))
            << c.name;
        ++address;
    }
}

TEST_F(Fixture, PointTextsAreInTheScreenLanguageAndVelmorPutsTextsBeforeBrannic)
{
    CNode* node = page.Put(1, DEVTYPE_PX_TU);
    PntAsgn* a = node->CommAsgn(1);
    a->bnType = 1;
    a->onText = QStringLiteral("t");
    CStringTable lang;
    lang.Set(307, QStringLiteral("Brannic-Punkt=%1!d! %2!s!"));
    lang.Set(325, QStringLiteral("Alarm-DE"));
    SetLanguageStrings(std::make_shared<const CStringTable>(lang));
    const QString screen = page.PointText(*node, TREEITEM_COMM, 1);
    SetLanguageStrings(nullptr);
    EXPECT_TRUE(screen.endsWith(u" (Brannic-Punkt=1 Alarm-DE, Active=\"t\")")) << screen.toStdString();

    page.Traits().m_textsBeforeBrannic = true;
    EXPECT_TRUE(page.PointText(*node, TREEITEM_COMM, 1).endsWith(u" (Active=\"t\", Brannic=1 Alarm)"));
}

// ---- the section

const char* const kRoundTrip =
    " <NODES db_ver=\"-5\">\n"
    "  <NODE id=\"2\" type=\"256\" desc=\"TU\" ip=\"0\">\n"
    "   <SMRY id=\"3\" desc=\"%1\"> <QV_PNT net=\"2\" node=\"5\" type=\"256\" pnt=\"4\"/> <GENETEC pnt=\"12\"/> </SMRY>\n"
    "   <COMM id=\"2\" desc=\"%2\"> <OnG pnl=\"1\" pnt=\"9\" type=\"2\"/> </COMM>\n"
    "   <INPT id=\"3\" type=\"1\" desc=\"%3, Alarm\"> <QV_PNT net=\"1\" node=\"7\" type=\"259\" pnt=\"2\"/>"
    " <GTXT_ON>Fence &amp; gate &lt;1&gt;</GTXT_ON> <GTXT_OFF>Fence normal</GTXT_OFF> </INPT>\n"
    "   <INPT id=\"3\" type=\"2\" desc=\"%3, Suprv\"> <BRANNIC pnt=\"1023\" type=\"1\"/> </INPT>\n"
    "   <OUTPT id=\"1\" desc=\"%4\"> <GTXT_ON>x</GTXT_ON> <OnG pnl=\"2\" pnt=\"7\"/> </OUTPT>\n"
    "  </NODE>\n"
    "  <NODE id=\"7\" type=\"259\" desc=\"SM\" ip=\"167772415\">\n"
    "  </NODE>\n"
    " </NODES>\n";

QString RoundTripText()
{
    auto tu = CreateNode(DEVTYPE_PX_TU, 2);
    return QString::fromLatin1(kRoundTrip)
        .arg(tu->GetSmryNameBuiltIn(3), tu->GetCommNameBuiltIn(2), tu->GetInptNameBuiltIn(3), tu->GetOutptNameBuiltIn(1));
}

TEST_F(Fixture, ASectionReadsAndWritesBackByteForByte)
{
    const QString text = RoundTripText();
    EXPECT_EQ(Read(page, text), 0);
    EXPECT_EQ(page.m_dbVer, -5);
    const CNode* tu = page.GetNode(1);
    ASSERT_TRUE(tu);
    EXPECT_EQ(tu->InptAsgn(3, 0)->onText.Str(), u"Fence & gate <1>");
    EXPECT_EQ(page.GetNode(6)->m_ip, 167772415u);
    EXPECT_EQ(Written(page), text);
    // The row of a read point shows its assignment.
    EXPECT_TRUE(page.Tree().GetItemText(page.FindPointRow(2, TREEITEM_COMM, 2)).endsWith(u" (OnGuard=1:9 Fault)"));
}

TEST_F(Fixture, APageWithoutNodesWritesNothingAndAnUnknownNodesChildrenAreSkipped)
{
    EXPECT_EQ(Written(page), QString());
    EXPECT_EQ(Read(page,
                   " <NODES>\n"
                   "  <NODE id=\"2\" type=\"2047\">\n"
                   "   <SMRY id=\"1\"> <GENETEC pnt=\"3\"/> </SMRY>\n"
                   "  </NODE>\n"
                   "  <NODE id=\"40\" type=\"256\">\n  </NODE>\n"
                   "  <NODE id=\"3\">\n  </NODE>\n"
                   "  <NODE id=\"4\" type=\"256\">\n"
                   "   <SMRY id=\"1\"> <GENETEC pnt=\"3\"/> </SMRY>\n"
                   "   <INPT id=\"2\"> <GENETEC pnt=\"8\"/> </INPT>\n"
                   "   <INPT id=\"2\" type=\"4\"> <GENETEC pnt=\"9\"/> </INPT>\n"
                   "   <COMM> <GENETEC pnt=\"3\"/> </COMM>\n"
                   "   <COMM id=\"1\"> <GTXT_ON>%1</GTXT_ON> </COMM>\n"
                   "  </NODE>\n"
                   " </NODES>\n"),
              0);
    for (int slot : {1, 2, 31})
        EXPECT_EQ(page.GetNode(slot), nullptr) << slot;
    const CNode* n = page.GetNode(3);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->SmryAsgn(1)->gtecPnt, 3);
    EXPECT_EQ(n->InptAsgn(2, 0)->gtecPnt, 8);  // no type: an alarm
    EXPECT_EQ(n->InptAsgn(2, 1)->gtecPnt, 0);  // type 4 names no set
}

TEST_F(Fixture, APointElementThatLostItsEndTagEndsWithItsNodeOrTheSection)
{
    // An unknown empty child is passed over with its attributes; the stray </SMRYX> ends nothing.
    EXPECT_EQ(Read(page, " <NODES>\n"
                         "  <NODE id=\"1\" type=\"256\">\n"
                         "   <SMRY id=\"1\"> <OnGX pnt=\"7\"/> <OnG pnl=\"2\" pnt=\"5\" type=\"1\"/> </SMRYX>\n"
                         "  </NODE>\n"
                         "  <NODE id=\"2\" type=\"256\">\n"
                         "   <COMM id=\"2\"> <BRANNIC pnt=\"4\" type=\"2\"/>\n"
                         "  </NODE>\n"
                         "  <NODE id=\"3\" type=\"256\">\n"
                         "   <DIAG id=\"1\"> <GENETEC pnt=\"6\"/> <BRANNIC pnt=\"8\" type=\"1\"/>\n"
                         " </NODES>\n"
                         "  <NODE id=\"4\" type=\"256\">\n  </NODE>\n"),
              0);
    ASSERT_TRUE(page.GetNode(0) && page.GetNode(1) && page.GetNode(2));
    EXPECT_EQ(page.GetNode(0)->SmryAsgn(1)->onGPnt, 5);
    EXPECT_EQ(page.GetNode(0)->SmryAsgn(1)->onGPnl, 2);
    EXPECT_EQ(page.GetNode(1)->CommAsgn(2)->bnType, 2);
    EXPECT_EQ(page.GetNode(2)->DiagAsgn(1)->bnPnt, 8);
    EXPECT_EQ(page.GetNode(2)->DiagAsgn(1)->gtecPnt, 0);  // a diagnostic point has no Genetec number
    EXPECT_EQ(page.GetNode(3), nullptr);  // after the section's end
    // The rows of a node whose element lost its end tag are there.
    EXPECT_TRUE(page.FindPointRow(2, TREEITEM_COMM, 2));
}

TEST_F(Fixture, AnUnknownWrapperInsideANodeIsSkippedOrPassedOverByTheFamilysRule)
{
    const char* const section = " <NODES>\n"
                                "  <NODE id=\"1\" type=\"256\">\n"
                                "   <GROUP> <X/>\n"
                                "   <SMRY id=\"1\"> <GENETEC pnt=\"3\"/> </SMRY>\n"
                                "   </GROUP>\n"
                                "   <INPT id=\"2\"> <GENETEC pnt=\"8\"/> </INPT>\n"
                                "  </NODE>\n"
                                " </NODES>\n";
    for (const bool passOver : {false, true}) {
        page.Traits().m_readWrappedNodeChildren = passOver;
        EXPECT_EQ(Read(page, QString::fromLatin1(section)), 0);
        const CNode* n = page.GetNode(0);
        ASSERT_TRUE(n) << passOver;
        EXPECT_EQ(n->SmryAsgn(1)->gtecPnt, passOver ? 3 : 0) << passOver;
        EXPECT_EQ(n->InptAsgn(2, 0)->gtecPnt, 8) << passOver;  // after the wrapper's end tag
    }
}

// A text is cut at 64, and what Save writes of it reads back as the same 64: a character XML cannot
// hold counts as the reference text Save writes it as, on the first read as on every later one.
TEST_F(Fixture, TextsAreCutAt64AndSavedTextsReadBackTheSame)
{
    const QString a60(60, u'a');
    const struct {
        const char* name;
        QString text;  // as the file holds it
        QString kept;
    } rows[] = {
        {"longer than 64", QString(70, u'a'), QString(64, u'a')},
        {"a U+FFFF written as it stands, cut inside its reference", a60 + QChar(0xFFFF) + u"bcd"_qs, a60 + u"&#65"_qs},
        {"a U+FFFF given as a reference", a60 + u"&#65535;bcd"_qs, a60 + u"&#65"_qs},
        {"a control character in a short text", u"a"_qs + QChar(1) + u"b"_qs, u"a&#1;b"_qs},
    };
    const QString section = QStringLiteral(" <NODES>\n  <NODE id=\"1\" type=\"256\">\n   <COMM id=\"1\"> <GTXT_ON>%1</GTXT_ON> </COMM>\n"
                                           "  </NODE>\n </NODES>\n");
    for (const auto& row : rows) {
        Read(page, section.arg(row.text));
        EXPECT_EQ(page.GetNode(0)->CommAsgn(1)->onText.Str(), row.kept) << row.name;
        const QString saved = Written(page);
        Read(page, saved);
        EXPECT_EQ(page.GetNode(0)->CommAsgn(1)->onText.Str(), row.kept) << row.name << ", read from its save";
        EXPECT_EQ(Written(page), saved) << row.name << ", saved again";
    }

    // Texts that repeat the last one read share its string, those cut to it included; each point keeps
    // its own.
    const QString x64(64, u'x');
    Read(page, QStringLiteral(" <NODES>\n  <NODE id=\"1\" type=\"256\">\n"
                              "   <SMRY id=\"1\"> <GTXT_ON>A</GTXT_ON> <GTXT_OFF>Z</GTXT_OFF> </SMRY>\n"
                              "   <COMM id=\"1\"> <GTXT_ON>AB</GTXT_ON> <GTXT_OFF>Z</GTXT_OFF> </COMM>\n"
                              "   <DIAG id=\"1\"> <GTXT_ON>%1y</GTXT_ON> </DIAG>\n"
                              "   <INPT id=\"1\" type=\"1\"> <GTXT_ON>%1</GTXT_ON> <GTXT_OFF>Z</GTXT_OFF> </INPT>\n"
                              "   <INPT id=\"2\" type=\"1\"> <GTXT_ON>B</GTXT_ON> </INPT>\n"
                              "  </NODE>\n </NODES>\n")
                   .arg(x64));
    const CNode* n = page.GetNode(0);
    ASSERT_TRUE(n);
    const PntAsgn* smry = n->SmryAsgn(1);
    const PntAsgn* comm = n->CommAsgn(1);
    const PntAsgn* diag = n->DiagAsgn(1);
    const PntAsgn* in1 = n->InptAsgn(1, 0);
    const PntAsgn* in2 = n->InptAsgn(2, 0);
    const std::vector<std::pair<QString, QString>> texts = {
        {smry->onText, smry->offText}, {comm->onText, comm->offText}, {diag->onText, diag->offText},
        {in1->onText, in1->offText},   {in2->onText, in2->offText}};
    const std::vector<std::pair<QString, QString>> expected = {
        {u"A"_qs, u"Z"_qs}, {u"AB"_qs, u"Z"_qs}, {x64, QString()}, {x64, u"Z"_qs}, {u"B"_qs, QString()}};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(in1->onText.Str().constData(), diag->onText.Str().constData());
    EXPECT_EQ(comm->offText.Str().constData(), smry->offText.Str().constData());
}

struct QvCase {
    const char* name;
    const char* qv;  // attributes of QV_PNT
    int result;
    QVPnt kept;
};

TEST_F(Fixture, QvPntReadTable)
{
    const QvCase cases[] = {
        {"net 0 is the own service", "net=\"0\" node=\"9\" type=\"1\" pnt=\"2\"", 0, {1, 9, 2}},
        {"own service unchecked", "net=\"1\" node=\"30\" type=\"3\" pnt=\"2\"", 0, {1, 30, 2}},
        {"other service, same type", "net=\"2\" node=\"5\" type=\"256\" pnt=\"3\"", 0, {2, 5, 3}},
        {"other service, other type", "net=\"2\" node=\"6\" type=\"256\" pnt=\"3\"", 148, {}},
        {"other service, no node there", "net=\"2\" node=\"7\" type=\"256\" pnt=\"3\"", 148, {}},
        {"net 11", "net=\"11\" node=\"5\" type=\"256\" pnt=\"3\"", 148, {}},
        {"past the capacity", "net=\"2\" node=\"200\" type=\"256\" pnt=\"3\"", 148, {}},
        {"service without network", "net=\"3\" node=\"5\" type=\"256\" pnt=\"3\"", 148, {}},
        {"no output is stored as read", "net=\"7\" node=\"5\" type=\"256\" pnt=\"0\"", 0, {7, 5, 0}},
    };
    for (const QvCase& c : cases) {
        const int r = Read(page, QStringLiteral(" <NODES>\n  <NODE id=\"1\" type=\"256\">\n"
                                                "   <INPT id=\"1\" type=\"1\"> <QV_PNT %1/> <BRANNIC pnt=\"4\" type=\"1\"/>"
                                                " <GTXT_ON>t</GTXT_ON> </INPT>\n"
                                                "   <INPT id=\"2\" type=\"1\"> <QV_PNT %1/> </INPT>\n"
                                                "  </NODE>\n </NODES>\n")
                                     .arg(QString::fromLatin1(c.qv)));
        EXPECT_EQ(r, c.result) << c.name;  // once for the section, however many were dropped
        const CNode* n = page.GetNode(0);
        ASSERT_TRUE(n) << c.name;
        EXPECT_EQ(n->InptAsgn(1, 0)->qv, c.kept) << c.name;
        EXPECT_EQ(n->InptAsgn(1, 0)->bnType, 1) << c.name;
        EXPECT_EQ(n->InptAsgn(1, 0)->onText.Str(), u"t") << c.name;
    }
}

TEST_F(Fixture, TheWriterTakesTheTargetsTypeAsItStandsAndSkipsATargetThatIsGone)
{
    CNode* a = page.Put(1, DEVTYPE_PX_TU);
    page.Put(2, DEVTYPE_PX_SM);
    a->CommAsgn(1)->qv = {1, 2, 1};
    a->CommAsgn(2)->qv = {1, 9, 1};  // no node at 9
    const QString w = Written(page);
    EXPECT_NE(w.indexOf(u"<QV_PNT net=\"1\" node=\"2\" type=\"259\" pnt=\"1\"/>"), -1);
    EXPECT_EQ(w.indexOf(u"node=\"9\""), -1);
}

TEST_F(Fixture, AReadReferenceToAnOwnAddressWithoutANodeIsWrittenBackAsRead)
{
    Read(page, " <NODES>\n  <NODE id=\"1\" type=\"256\">\n"
               "   <SMRY id=\"1\"> <QV_PNT net=\"1\" node=\"9\" type=\"515\" pnt=\"2\"/> </SMRY>\n"
               "   <COMM id=\"1\"> <QV_PNT net=\"0\" node=\"9\" type=\"4\" pnt=\"3\"/> </COMM>\n"
               "  </NODE>\n </NODES>\n");
    // Each reference keeps the type the document gave it, also two to one address.
    QString w = Written(page);
    EXPECT_NE(w.indexOf(u"<QV_PNT net=\"1\" node=\"9\" type=\"515\" pnt=\"2\"/>"), -1) << w.toStdString();
    EXPECT_NE(w.indexOf(u"<QV_PNT net=\"1\" node=\"9\" type=\"4\" pnt=\"3\"/>"), -1) << w.toStdString();
    // A node put there later gives its own type; once it goes, the references go with it.
    page.Put(9, DEVTYPE_PX_SM);
    w = Written(page);
    EXPECT_NE(w.indexOf(u"<QV_PNT net=\"1\" node=\"9\" type=\"259\" pnt=\"2\"/>"), -1) << w.toStdString();
    page.SetNodeType(page.NodeRow(page.SlotOf(9)), 9, -1, CfigNodeValues());
    EXPECT_EQ(page.GetNode(0)->SmryAsgn(1)->qv, QVPnt());
    EXPECT_EQ(Written(page).indexOf(u"node=\"9\""), -1);
}

// ---- removal

TEST_F(Fixture, RemovalPurgesEveryReferenceAndTellsTheDialogByTheFamilysRule)
{
    for (int how = 0; how < 3; ++how) {
        page.SetDefaults();
        owner.calls.clear();
        CNode* a = page.Put(2, DEVTYPE_PX_TU);
        CNode* b = page.Put(3, DEVTYPE_PX_TU);
        b->SmryAsgn(1)->qv = {1, 2, 1};
        b->InptAsgn(4, 0)->qv = {1, 2, 3};
        b->InptAsgn(4, 0)->onText = QStringLiteral("kept");
        a->CommAsgn(1)->qv = {1, 3, 1};  // a reference from the node that goes is harmless
        page.RefreshAllItems();
        ASSERT_NE(page.Tree().GetItemText(page.FindPointRow(3, TREEITEM_INPT, 4)).indexOf(u"QV Output=1:2:3"), -1);
        if (how == 0) {  // Clear in the node dialog
            page.nodeDlg = [](CfigNodeValues& v) { v.type = -1; return 1; };
            EXPECT_EQ(page.OnDblClk(page.NodeRow(1)), 1);
        } else if (how == 1) {  // an empty row dropped on it
            ASSERT_TRUE(page.BeginDrag(page.NodeRow(10), false));
            EXPECT_EQ(page.DragOver(page.NodeRow(1)), page.NodeRow(1));
            EXPECT_TRUE(page.Drop());
        } else {  // another type chosen
            page.nodeDlg = [](CfigNodeValues& v) { v.type = DEVTYPE_PX_SM; return 1; };
            page.OnDblClk(page.NodeRow(1));
        }
        EXPECT_EQ(b->SmryAsgn(1)->qv, QVPnt()) << how;
        EXPECT_EQ(b->InptAsgn(4, 0)->qv, QVPnt()) << how;
        EXPECT_EQ(b->InptAsgn(4, 0)->onText.Str(), u"kept") << how;
        EXPECT_EQ(page.Tree().GetItemText(page.FindPointRow(3, TREEITEM_INPT, 4)).indexOf(u"QV Output"), -1) << how;
        EXPECT_EQ(owner.calls, std::vector<std::string>{"RefreshAfterNodeRemoved"}) << how;
    }
    page.Traits().m_removalAction = CCfigNodeTraits::REMOVAL_CLEAR_OUTPUTS;
    owner.calls.clear();
    page.Put(3, -1);
    // The references are cleared and the lists refilled too.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"ClearQVOutputsTo(1,3)", "RefreshAfterNodeRemoved"}));
    // Creating a node in an empty slot tells nobody.
    owner.calls.clear();
    page.Put(5, DEVTYPE_PX_TU);
    EXPECT_TRUE(owner.calls.empty());
}

// ---- double-click

TEST_F(Fixture, DoubleClickDispatch)
{
    CNode* tu = page.Put(3, DEVTYPE_PX_TU, 10);
    CNode* hvk = page.Put(4, DEVTYPE_VM_HVK4);
    EXPECT_EQ(page.OnDblClk(nullptr), 0);
    // A node row never expands, OK or not; the dialog gets the slot, the address and the row's type.
    EXPECT_EQ(page.OnDblClk(page.NodeRow(2)), 1);
    ASSERT_EQ(page.nodeDlgCalls.size(), 1u);
    EXPECT_EQ(page.nodeDlgCalls[0].slot, 2);
    EXPECT_EQ(page.nodeDlgCalls[0].address, 3);
    EXPECT_EQ(page.nodeDlgCalls[0].type, DEVTYPE_PX_TU);
    EXPECT_EQ(page.OnDblClk(page.NodeRow(9)), 1);
    EXPECT_EQ(page.nodeDlgCalls[1].type, -1);
    // Same type with OK: the node takes the values (this family's rule) and keeps its records.
    tu->CommAsgn(1)->gtecPnt = 0;
    tu->CommAsgn(1)->onGPnt = 5;
    page.nodeDlg = [](CfigNodeValues& v) { v.ip = 0x0A000001; v.desc = QStringLiteral("gate"); return 1; };
    page.OnDblClk(page.NodeRow(2));
    EXPECT_EQ(page.GetNode(2), tu);
    EXPECT_EQ(tu->m_ip, 0x0A000001u);
    EXPECT_EQ(tu->GetUserDesc(), u"gate");
    EXPECT_EQ(tu->CommAsgn(1)->onGPnt, 5);
    // A group row: the tree's own handling.
    EXPECT_EQ(page.OnDblClk(page.Tree().Child(page.NodeRow(2), 0)), 0);
    EXPECT_TRUE(page.pointDlgCalls.empty());

    struct PtCase {
        int address, group, point, kind, dlgGroup;
    } cases[] = {
        {3, TREEITEM_SMRY, 2, CFIG_NODEPT_DIAG, 1}, {3, TREEITEM_COMM, 1, CFIG_NODEPT_DIAG, 2},
        {3, TREEITEM_DIAG, 1, CFIG_NODEPT_DIAG, 3}, {3, TREEITEM_INPT, 1, CFIG_NODEPT_INPT, 4},
        {4, TREEITEM_INPT, 4, CFIG_NODEPT_INPT2, 4}, {4, TREEITEM_INPT, 1, CFIG_NODEPT_INPT, 4},
        {3, TREEITEM_OUTPT, 2, CFIG_NODEPT_OUTPT, 5},
    };
    for (const PtCase& c : cases) {
        page.pointDlgCalls.clear();
        EXPECT_EQ(page.OnDblClk(page.FindPointRow(c.address, c.group, c.point)), 0);
        ASSERT_EQ(page.pointDlgCalls.size(), 1u);
        EXPECT_EQ(page.pointDlgCalls[0].kind, c.kind) << c.address << "/" << c.group << "/" << c.point;
        // The node's index in the array, never its address.
        EXPECT_EQ(page.pointDlgCalls[0].slot, c.address - 1);
        EXPECT_EQ(page.pointDlgCalls[0].group, c.dlgGroup);
        EXPECT_EQ(page.pointDlgCalls[0].point, c.point);
    }
    // OK rebuilds the row from what the dialog wrote.
    page.pointDlg = [](CNode* n, int, int p) { n->OutptAsgnRec(p)->onText = QStringLiteral("on"); return 1; };
    page.OnDblClk(page.FindPointRow(3, TREEITEM_OUTPT, 2));
    EXPECT_TRUE(page.Tree().GetItemText(page.FindPointRow(3, TREEITEM_OUTPT, 2)).endsWith(u" (Activate=\"on\")"));
    (void)hvk;
}

TEST_F(Fixture, TheVersionStampFollowsEditsAndNotCancel)
{
    CFakeClock clock(1000, QDateTime::fromSecsSinceEpoch(1000000));
    CScopedClock scoped(clock);
    FakePage p(&owner);
    EXPECT_EQ(p.m_dbVer, 1000000);
    p.Put(2, DEVTYPE_PX_TU);
    EXPECT_EQ(p.m_dbVer, 1000000);  // SetNodeType does not stamp; its callers do

    auto later = [&](int s) { clock.SetLocalTime(QDateTime::fromSecsSinceEpoch(s)); };
    later(1000100);
    p.OnDblClk(p.NodeRow(1));                              // node dialog cancelled
    p.OnDblClk(p.FindPointRow(2, TREEITEM_COMM, 1));      // point dialog cancelled
    ASSERT_TRUE(p.BeginDrag(p.FindPointRow(2, TREEITEM_COMM, 1), false));
    p.Drop();                                              // no target
    EXPECT_EQ(p.m_dbVer, 1000000);

    p.pointDlg = [](CNode*, int, int) { return 1; };
    p.OnDblClk(p.FindPointRow(2, TREEITEM_COMM, 1));
    EXPECT_EQ(p.m_dbVer, 1000100);
    later(1000200);
    p.nodeDlg = [](CfigNodeValues& v) { v.type = DEVTYPE_PX_SM; return 1; };
    p.OnDblClk(p.NodeRow(5));
    EXPECT_EQ(p.m_dbVer, 1000200);
    later(1000300);
    ASSERT_TRUE(p.BeginDrag(p.FindPointRow(2, TREEITEM_COMM, 1), false));
    p.DragOver(p.FindPointRow(2, TREEITEM_COMM, 2));
    EXPECT_TRUE(p.Drop());
    EXPECT_EQ(p.m_dbVer, 1000300);
    // The 3.205 families' rule: an unchanged type stamps nothing.
    later(1000400);
    p.Traits().m_stampSameType = false;
    p.Traits().m_sameTypeRule = CCfigNodeTraits::SAME_TYPE_KEEPS;
    p.nodeDlg = [](CfigNodeValues& v) { v.ip = 99; return 1; };
    p.OnDblClk(p.NodeRow(1));
    EXPECT_EQ(p.m_dbVer, 1000300);
    EXPECT_EQ(p.GetNode(1)->m_ip, 0u);
    p.SetDefaults();
    EXPECT_EQ(p.m_dbVer, 1000400);
    EXPECT_EQ(p.GetNode(1), nullptr);
}

// ---- drag and drop

TEST_F(Fixture, DropTargets)
{
    page.Put(2, DEVTYPE_PX_TU);
    page.Put(3, DEVTYPE_PX_TU);
    auto pt = [&](int a, int g, int p) { return page.FindPointRow(a, g, p); };
    CfigTreeItem groupRow = page.Tree().Child(page.NodeRow(1), 2);
    EXPECT_FALSE(page.BeginDrag(groupRow, false));
    EXPECT_FALSE(page.IsDragging());

    struct Case {
        CfigTreeItem dragged, over;
        bool target;
    } cases[] = {
        {page.NodeRow(1), page.NodeRow(5), true},           // node onto an empty row
        {page.NodeRow(5), page.NodeRow(1), true},           // empty row onto a node
        {page.NodeRow(1), pt(2, TREEITEM_COMM, 1), false},  // node onto a point
        {pt(2, TREEITEM_INPT, 1), pt(2, TREEITEM_INPT, 5), true},
        {pt(2, TREEITEM_INPT, 1), pt(3, TREEITEM_INPT, 1), false},  // another node
        {pt(2, TREEITEM_INPT, 1), pt(2, TREEITEM_OUTPT, 1), false}, // another group
        {pt(2, TREEITEM_INPT, 1), groupRow, false},
        {pt(2, TREEITEM_INPT, 1), page.NodeRow(1), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(page.BeginDrag(c.dragged, false));
        EXPECT_EQ(page.DragOver(c.over), c.target ? c.over : nullptr);
        page.CancelDrag();
    }
    // Over the dragged item or over no item, the last target stays.
    ASSERT_TRUE(page.BeginDrag(pt(2, TREEITEM_INPT, 1), false));
    page.DragOver(pt(2, TREEITEM_INPT, 2));
    EXPECT_EQ(page.DragOver(pt(2, TREEITEM_INPT, 1)), pt(2, TREEITEM_INPT, 2));
    EXPECT_EQ(page.DragOver(nullptr), pt(2, TREEITEM_INPT, 2));
    page.CancelDrag();
}

TEST_F(Fixture, PointDropsCopyAndCountOnUpToTheirLimits)
{
    CNode* n = page.Put(2, DEVTYPE_PX_TU);
    owner.SetOtherNet(3, {{DEVTYPE_PX_TU, 4}});
    auto drag = [&](int g, int from, int to, bool ctrl) {
        ASSERT_TRUE(page.BeginDrag(page.FindPointRow(2, g, from), ctrl));
        ASSERT_TRUE(page.DragOver(page.FindPointRow(2, g, to)));
        EXPECT_TRUE(page.Drop());
        EXPECT_EQ(page.Tree().SelectedItem(), page.FindPointRow(2, g, to));
    };
    PntAsgn* s = n->SmryAsgn(1);
    s->qv = {3, 4, 1};
    s->bnType = 1, s->bnPnt = 5;
    s->onGPnl = 1, s->onGPnt = 7, s->onGType = 1;
    s->gtecPnt = 50;
    s->onText = QStringLiteral("x");
    drag(TREEITEM_SMRY, 1, 4, true);
    const PntAsgn* t = n->SmryAsgn(4);
    EXPECT_EQ(t->qv, (QVPnt{3, 4, 2}));
    EXPECT_EQ(t->bnPnt, 6);
    EXPECT_EQ(t->onGPnt, 8);
    EXPECT_EQ(t->onGType, 2);  // by the target point
    EXPECT_EQ(t->gtecPnt, 51);
    EXPECT_EQ(t->onText.Str(), u"x");
    drag(TREEITEM_SMRY, 1, 3, false);
    EXPECT_EQ(n->SmryAsgn(3)->onGPnt, 7);
    EXPECT_EQ(n->SmryAsgn(3)->onGType, 1);

    // At the limits nothing counts on.
    s->qv = {3, 4, 8};  // the TU's last output
    s->bnPnt = 1023, s->onGPnt = 2048, s->gtecPnt = 9999999;
    drag(TREEITEM_SMRY, 1, 2, true);
    EXPECT_EQ(n->SmryAsgn(2)->qv.pnt, 8);
    EXPECT_EQ(n->SmryAsgn(2)->bnPnt, 1023);
    EXPECT_EQ(n->SmryAsgn(2)->onGPnt, 2048);
    EXPECT_EQ(n->SmryAsgn(2)->gtecPnt, 9999999);

    // Comm points keep their own Genetec number (none).
    n->CommAsgn(1)->gtecPnt = 0;
    n->CommAsgn(1)->onGPnt = 3;
    drag(TREEITEM_COMM, 1, 2, true);
    EXPECT_EQ(n->CommAsgn(2)->onGPnt, 4);

    OutptAsgn* o = n->OutptAsgnRec(1);
    o->onGPnl = 1, o->onGPnt = 512, o->bnType = 2, o->bnPnt = 1;
    drag(TREEITEM_OUTPT, 1, 2, true);
    EXPECT_EQ(n->OutptAsgnRec(2)->onGPnt, 512);
    EXPECT_EQ(n->OutptAsgnRec(2)->bnPnt, 2);
    o->onGPnt = 511;
    drag(TREEITEM_OUTPT, 1, 3, true);
    EXPECT_EQ(n->OutptAsgnRec(3)->onGPnt, 512);
}

TEST_F(Fixture, InputDropsCopyTheSetsTheTargetHas)
{
    CNode* h = page.Put(2, DEVTYPE_VM_HVK4);  // inputs 3..6: pre-alarm, no supervision
    for (int set = 0; set < 3; ++set)
        h->InptAsgn(1, set)->gtecPnt = 10 + set;
    h->InptAsgn(4, 1)->gtecPnt = 99;
    auto drag = [&](int from, int to) {
        ASSERT_TRUE(page.BeginDrag(page.FindPointRow(2, TREEITEM_INPT, from), false));
        ASSERT_TRUE(page.DragOver(page.FindPointRow(2, TREEITEM_INPT, to)));
        EXPECT_TRUE(page.Drop());
    };
    drag(1, 4);
    EXPECT_EQ(h->InptAsgn(4, 0)->gtecPnt, 10);
    EXPECT_EQ(h->InptAsgn(4, 1)->gtecPnt, 0);   // no supervision there: cleared
    EXPECT_EQ(h->InptAsgn(4, 2)->gtecPnt, 12);
    drag(1, 2);
    EXPECT_EQ(h->InptAsgn(2, 1)->gtecPnt, 11);
    EXPECT_EQ(h->InptAsgn(2, 2)->gtecPnt, 0);   // no pre-alarm there: cleared
}

TEST_F(Fixture, NodeDropsCopyTheTypeWithTheNextAddress)
{
    page.Put(2, DEVTYPE_PX_TU, 0x0A0000FF);  // 10.0.0.255
    page.Put(3, DEVTYPE_PX_SM);
    auto drop = [&](int from, int to) {
        EXPECT_TRUE(page.BeginDrag(page.NodeRow(from - 1), false));
        page.DragOver(page.NodeRow(to - 1));
        return page.Drop();
    };
    EXPECT_TRUE(drop(2, 6));
    ASSERT_TRUE(page.GetNode(5));
    EXPECT_EQ(page.GetNode(5)->m_nType, DEVTYPE_PX_TU);
    EXPECT_EQ(page.GetNode(5)->m_ip, 0x0A000100u);  // 10.0.1.0
    EXPECT_TRUE(page.GetNode(5)->GetUserDesc().isEmpty());
    EXPECT_TRUE(drop(3, 7));
    EXPECT_EQ(page.GetNode(6)->m_ip, 0u);
    EXPECT_FALSE(drop(2, 6));  // same type: nothing
    EXPECT_EQ(page.GetNode(5)->m_ip, 0x0A000100u);
    EXPECT_TRUE(drop(10, 6));  // an empty row removes the node
    EXPECT_EQ(page.GetNode(5), nullptr);
}

TEST_F(Fixture, ShownPageShowsAddressesByTheNetworkPagesCommType)
{
    CNode* n = page.Put(2, DEVTYPE_PX_TU, 0x0A000001);
    n->m_bHasIp = 1;
    owner.commType = 3;
    page.OnShow();
    EXPECT_EQ(page.Tree().GetItemText(page.NodeRow(1)), n->GetTitle() + n->GetIpText());
    EXPECT_EQ(page.Tree().GetItemText(page.NodeRow(0)), u"1:");
    owner.commType = 1;
    page.OnShow();
    EXPECT_EQ(page.Tree().GetItemText(page.NodeRow(1)), n->GetTitle());
    page.Traits().m_showRule = CCfigNodeTraits::SHOW_NOTHING;
    owner.commType = 3;
    page.OnShow();
    EXPECT_FALSE(page.m_showIp);
}

}  // namespace
