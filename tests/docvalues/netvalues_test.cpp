// The network pages' values edited by hand in every family's full document and saved in place by the
// document tool, each row of the sections' tables just outside its meaning and just inside it. Outside,
// a value is told at its line with what it is and what Save does, the file kept as read, and Save writes
// the page's fallback for it (which a second save reads without a word), or keeps it as read and refuses
// to save until it is mended (written back as read where the document's interface puts its box out of
// use); inside, it says nothing and is written back as typed. The pages' data exchange refuses and takes
// what the same rows do.
#include <gtest/gtest.h>

#include <QWidget>

#include <climits>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "tests/support/DialogTestEnv.h"
#include "tests/support/DocSlips.h"
#include "tests/support/ToldLines.h"
#include "vistrel/config/CCfigNoteNetTab.h"
#include "vistrel/config/NiuSection.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/lumeda/CCfigLdNetTab.h"
#include "vistrel/config/ostrel/CCfigOsNetTab.h"
#include "vistrel/config/pellix/CCfigPxNetTab.h"
#include "vistrel/config/trl/CCfigTlNetTab.h"
#include "vistrel/config/velmor/CCfigVmNetTab.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

using docslips::kKept;

QString NameOf(const ValueMeaning& m)
{
    return QStringView(m.name).toString();
}

// What Save does with a value of the row outside its meaning.
constexpr const char* kDropped = "";  // the element is lost (its key)
// Kept as read in a box out of use under the document's interface: Save neither checks nor changes it.
constexpr const char* kAsRead = "as read";
struct Outside {
    const char16_t* name;
    const char* fallback;  // written as if the document held it; kDropped; kAsRead; null: kept as read, Save refused
};

// One element of the NIU section and the rows its attributes are read by.
struct NiuElement {
    const char* doc;   // the family's full document
    const char* was;   // its line in the document, replaced by `line`; null: `line` added after NIU's
    const char* line;
    std::vector<ValueMeaning> values;
    std::vector<Outside> outside;
};

std::vector<ValueMeaning> Rows(std::span<const ValueMeaning> a, std::span<const ValueMeaning> b = {})
{
    std::vector<ValueMeaning> rows(a.begin(), a.end());
    rows.insert(rows.end(), b.begin(), b.end());
    return rows;
}

// A channel's rows: its id (the page's), then the shared ones.
std::vector<ValueMeaning> ChannelRows(const NiuChannelForm& form)
{
    return Rows(std::span(&form.id, 1), kNiuChannelValues);
}

const std::vector<Outside> kChannelOutside = {{u"id", kDropped}, {u"ip", "0.0.0.0"}, {u"tcp", nullptr}};
// The same where the document's interface hides the channel's port.
const std::vector<Outside> kHiddenChannelOutside = {{u"id", kDropped}, {u"ip", "0.0.0.0"}, {u"tcp", kAsRead}};

const std::vector<NiuElement>& Elements()
{
    static const std::vector<NiuElement> elements = {
        {"full_vm.xml", " <NIU comm_type=\"3\" timeout=\"40\" startup=\"5\" ack=\"0\">",
         " <NIU comm_type=\"3\" timeout=\"40\" startup=\"5\" ack=\"0\">", Rows(kVmNiuValues),
         {{u"comm_type", "-1"}, {u"timeout", "15"}, {u"startup", "5"}, {u"ack", "0"}}},
        {"full_vm.xml", nullptr, "  <CHANNEL id=\"2\" com=\"4\" usb=\"SN1\" ip=\"10.0.0.5\" tcp=\"4001\" />",
         ChannelRows(CCfigVmNetTab::kForm), kHiddenChannelOutside},
        {"full_tl.xml", " <NIU comm_type=\"3\" baud=\"1200\">", " <NIU comm_type=\"3\" baud=\"1200\">",
         Rows(kTlNiuValues), {{u"comm_type", "-1"}, {u"baud", "1200"}}},
        {"full_tl.xml", nullptr, "  <CHANNEL id=\"2\" com=\"4\" ip=\"10.0.0.5\" tcp=\"4001\"/>",
         ChannelRows(CCfigTlNetTab::kForm), kChannelOutside},
        {"full_px.xml", " <NIU comm_type=\"-1\" baud=\"9600\">", " <NIU comm_type=\"-1\" baud=\"9600\">",
         Rows(kPxNiuValues), {{u"comm_type", "-1"}, {u"baud", "9600"}}},
        {"full_px.xml", nullptr, "  <CHANNEL id=\"1\" com=\"4\" ip=\"10.0.0.5\" tcp=\"4001\"/>",
         ChannelRows(CCfigPxNetTab::kForm), kHiddenChannelOutside},
        {"full_os.xml", " <NIU comm_type=\"3\" baud=\"19200\" rply_time=\"75\">",
         " <NIU comm_type=\"3\" baud=\"19200\" rply_time=\"75\">", Rows(kOsNiuValues),
         {{u"comm_type", "-1"}, {u"baud", "19200"}, {u"rply_time", nullptr}}},
        {"full_os.xml", nullptr, "  <CHANNEL id=\"2\" com=\"4\" usb=\"SN1\" ip=\"10.0.0.5\" tcp=\"4001\"/>",
         ChannelRows(CCfigOsNetTab::kForm), kHiddenChannelOutside},
        {"full_bn.xml", " <NIU comm_type=\"3\" timeout=\"15\">", " <NIU comm_type=\"3\" timeout=\"15\">",
         Rows(kBnNiuValues), {{u"comm_type", "-1"}, {u"timeout", "15"}}},
        {"full_bn.xml", "  <SERIAL com=\"2\" baud=\"38400\"/>", "  <SERIAL com=\"2\" baud=\"38400\"/>",
         Rows(kBnSerialValues), {}},
        {"full_bn.xml", "  <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>", "  <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>",
         Rows(kBnTcpValues), {{u"ip", "0.0.0.0"}, {u"tcp", kAsRead}}},
        {"full_bn.xml", "  <CLIENT id=\"2\" ip=\"10.0.0.2\" tcp=\"2101\"/>", "  <CLIENT id=\"2\" ip=\"10.0.0.2\" tcp=\"2101\"/>",
         Rows(kBnClientValues), {{u"id", kDropped}, {u"ip", "0.0.0.0"}, {u"tcp", nullptr}}},
        {"full_bn.xml", "  <SERVER tcp=\"811\" ip2=\"10.0.0.3\"/>", "  <SERVER tcp=\"811\" ip1=\"10.0.0.4\" ip2=\"10.0.0.3\"/>",
         Rows(kBnServerValues), {{u"tcp", kAsRead}, {u"ip1", "0.0.0.0"}, {u"ip2", "0.0.0.0"}}},
        {"full_kv.xml", " <NIU comm_type=\"7\">", " <NIU comm_type=\"7\">", Rows(kNoteNiuValues), {}},
        {"full_dn.xml", " <NIU comm_type=\"0\">", " <NIU comm_type=\"0\">", Rows(kNoteNiuValues), {}},
        {"full_snv.xml", " <NIU comm_type=\"0\">", " <NIU comm_type=\"0\">", Rows(kNoteNiuValues), {}},
        {"full_ld.xml", " <NIU comm_type=\"3\">", " <NIU comm_type=\"3\">", Rows(kLdNiuValues), {{u"comm_type", "3"}}},
    };
    return elements;
}

// The texts just outside a row's meaning and just inside it. A number beyond the int is not plainly a
// number, which the number reader tells whatever its meaning: left out here.
struct Probes {
    std::vector<QString> outside, inside;
};

Probes ProbesOf(const ValueMeaning& m)
{
    Probes p;
    auto number = [](std::vector<QString>& to, long long n) {
        if (n >= INT_MIN && n <= INT_MAX)
            to.push_back(QString::number(n));
    };
    switch (m.kind) {
    case VALUE_RANGE:
    case VALUE_CHOICE:
    case VALUE_YESNO:
        number(p.outside, m.lo - 1);
        number(p.outside, m.hi + 1);
        number(p.inside, m.lo);
        number(p.inside, m.hi);
        break;
    case VALUE_LISTED:
        number(p.outside, ValueLowest(m) - 1);
        number(p.outside, ValueHighest(m) + 1);
        if (!ValueHolds(m, m.listed[0] + 1))
            number(p.outside, m.listed[0] + 1);
        for (int n : m.listed)
            number(p.inside, n);
        break;
    case VALUE_ADDRESS:
        p.outside = {u"10.0.0.256"_qs, u"192.168.1.300"_qs, u"10.0.0.5x"_qs, u"10.0.0.5.1"_qs};
        p.inside = {u"10.0.0.255"_qs, u"255.255.255.255"_qs};
        break;
    default:
        ADD_FAILURE() << NameOf(m).toStdString() << ": a kind of value this sweep has no probes for";
    }
    return p;
}

class NetValuesTest : public docslips::DocSweepBase
{
};

TEST_P(NetValuesTest, AValueOutsideItsRowIsToldAndOneInsideIsWrittenBackAsTyped)
{
    const QString sound = Sound();
    int probes = 0;
    for (const NiuElement& e : Elements()) {
        if (QLatin1String(e.doc) != QLatin1String(GetParam()))
            continue;
        const QString line = QLatin1String(e.line);
        QString base = sound;
        if (e.was) {
            ASSERT_TRUE(base.contains(QLatin1String(e.was))) << e.was;
            base.replace(QLatin1String(e.was), line);
        } else {
            const qsizetype niu = base.indexOf(u'\n', base.indexOf(u"<NIU "_qs)) + 1;
            base.insert(niu, line + u'\n');
        }
        const qsizetype at = base.indexOf(line);
        const InPlace soundRun = SaveInPlace(base);
        ASSERT_EQ(soundRun.run.rc, 0) << soundRun.run.err.toStdString();
        ASSERT_EQ(soundRun.run.out.toStdString(), "") << e.line << ": the sound document itself is told";

        for (const ValueMeaning& m : e.values) {
            const QString name = NameOf(m);
            const QRegularExpression attr(u' ' + name + u"=\"([^\"]*)\""_qs);
            const QRegularExpressionMatch found = attr.match(line);
            ASSERT_TRUE(found.hasMatch()) << e.line << " has no " << name.toStdString();
            auto with = [&](const QString& value) {
                return QString(base).replace(at + found.capturedStart(1), found.capturedLength(1), value);
            };
            const Probes p = ProbesOf(m);
            const auto how = std::find_if(e.outside.begin(), e.outside.end(),
                                          [&](const Outside& o) { return name == QStringView(o.name); });
            if (!p.outside.empty() && how == e.outside.end())
                ADD_FAILURE() << e.line << ": no fallback stated for " << name.toStdString();
            for (const QString& value : p.outside) {
                if (how == e.outside.end())
                    break;
                SCOPED_TRACE(name.toStdString() + "=\"" + value.toStdString() + "\" in " + e.line);
                ++probes;
                const QString slipped = with(value);
                const InPlace got = SaveInPlace(slipped);
                const int lineNo = LineAt(base, at);
                const QString tag = QRegularExpression(u"<(\\w+)"_qs).match(line).captured(1);
                const QString does = !how->fallback || how->fallback == kAsRead ? toldlines::Refused()
                                     : how->fallback == kDropped             ? toldlines::LeavesOut(tag)
                                     : m.kind == VALUE_ADDRESS               ? toldlines::WritesNoAddress()
                                                                             : toldlines::Writes(QString::fromLatin1(how->fallback));
                QString listed = toldlines::Value(lineNo, name, value, toldlines::Holds(m), does);
                // An address that is none takes the port beside it out too, which says so.
                static const QRegularExpression port(uR"re( (tcp)="([^"]*)")re"_qs);
                if (const auto beside = port.match(line);
                    m.kind == VALUE_ADDRESS && how->fallback != kDropped && beside.hasMatch() && !beside.captured(2).isEmpty() &&
                    line.count(QRegularExpression(uR"re( ip[12]?=")re"_qs)) == 1)
                    listed += QStringLiteral("  line %1: %2 is beside no address; Save leaves it out\n")
                                  .arg(lineNo)
                                  .arg(beside.captured(0).mid(1));
                const std::string told = toldlines::Damage(lineNo, listed, how->fallback ? kKept : nullptr).toStdString();
                if (!how->fallback) {
                    // Kept as read: the page shows it, Save refuses it, and the file stays as it was.
                    EXPECT_NE(got.run.rc, 0);
                    EXPECT_EQ(got.run.out.toStdString(), told);
                    EXPECT_TRUE(got.run.err.contains(QStringLiteral("Enter an integer between %1 and %2.")
                                                         .arg(ValueLowest(m))
                                                         .arg(ValueHighest(m))))
                        << got.run.err.toStdString();
                    EXPECT_TRUE(ReadFileBytes(m_dir.filePath(u"Network 1/QV.xml"_qs)) == Utf16Doc(slipped));
                    continue;
                }
                ASSERT_EQ(got.run.rc, 0) << got.run.err.toStdString();
                EXPECT_EQ(got.run.out.toStdString(), told);
                EXPECT_TRUE(got.kept == Utf16Doc(slipped)) << "the kept copy is not the file as read";
                const QString twin = how->fallback == kDropped  ? QString(base).remove(at, line.size() + 1)
                                     : how->fallback == kAsRead ? slipped
                                                                : with(QLatin1String(how->fallback));
                EXPECT_EQ(got.run.written.toStdString(), Twin(twin).written.toStdString());
                // Written back as read, it is told again at every open until it is mended.
                if (how->fallback == kAsRead)
                    continue;
                const InPlace again = SaveAgain(got);
                EXPECT_EQ(again.run.out.toStdString(), "") << "a second save tells it again";
                EXPECT_TRUE(again.file == got.file) << "a second save writes another document";
            }
            for (const QString& value : p.inside) {
                SCOPED_TRACE(name.toStdString() + "=\"" + value.toStdString() + "\" in " + e.line);
                ++probes;
                const InPlace got = SaveInPlace(with(value));
                ASSERT_EQ(got.run.rc, 0) << got.run.err.toStdString();
                EXPECT_EQ(got.run.out.toStdString(), "");
                EXPECT_TRUE(got.kept.isEmpty());
                const QString& written = got.run.written;
                const qsizetype from = written.indexOf(u"<NIU "_qs);
                const QString niu = written.mid(from, written.indexOf(u"</NIU>"_qs, from) - from);
                EXPECT_TRUE(niu.contains(u' ' + name + u"=\""_qs + value + u'"')) << niu.toStdString();
            }
        }
    }
    EXPECT_GT(probes, 0) << "no NIU element of this family is swept";
}

INSTANTIATE_TEST_SUITE_P(Families, NetValuesTest, DOCSWEEP_FAMILIES);

// The pages' edits checked on Save by the rows their readers take: just outside refused with the row's
// bounds, just inside taken.
struct EditCase {
    const char* name;
    std::function<std::unique_ptr<CCfigNetTab>()> make;
    std::function<CDialog&(CCfigNetTab&)> dialog;  // the page, or one of its interface pages
    int edit;
    ValueMeaning row;
    bool unsignedField;  // a minus is refused before the range ("Enter a positive integer.")
    int itf = 0;         // the interface radio under which the edit is in use (0: always)
};

template <class P>
std::unique_ptr<CCfigNetTab> Make()
{
    return std::make_unique<P>(nullptr);
}
CDialog& Itself(CCfigNetTab& page)
{
    return page;
}
template <int Itf>
CDialog& ItfPage(CCfigNetTab& page)
{
    return *static_cast<CCfigBnNetTab&>(page).m_itf.Page(Itf);
}

const ValueMeaning kTcp = ValueNamed(kNiuChannelValues, u"tcp");

const EditCase kEdits[] = {
    {"VmTimeout", Make<CCfigVmNetTab>, Itself, 1100, ValueNamed(kVmNiuValues, u"timeout"), false},
    {"VmStartup", Make<CCfigVmNetTab>, Itself, 1102, ValueNamed(kVmNiuValues, u"startup"), false},
    {"VmChannelPort", Make<CCfigVmNetTab>, Itself, 1068, kTcp, true, 1014},
    {"TlChannelPort", Make<CCfigTlNetTab>, Itself, 1023, kTcp, true, 1014},
    {"PxPort", Make<CCfigPxNetTab>, Itself, 1020, kTcp, false, 1014},
    {"OsReplyTime", Make<CCfigOsNetTab>, Itself, 1074, ValueNamed(kOsNiuValues, u"rply_time"), false},
    {"OsChannelPort", Make<CCfigOsNetTab>, Itself, 1020, kTcp, false, 1014},
    {"BnTimeout", Make<CCfigBnNetTab>, Itself, 1100, ValueNamed(kBnNiuValues, u"timeout"), false},
    {"BnSerialServerPort", Make<CCfigBnNetTab>, ItfPage<BNITF_TCP>, 1020, ValueNamed(kBnTcpValues, u"tcp"), true, 1014},
    {"BnClientAlternatePort", Make<CCfigBnNetTab>, ItfPage<BNITF_CLIENT>, 1023, ValueNamed(kBnClientValues, u"tcp"), true, 1110},
    {"BnServerPort", Make<CCfigBnNetTab>, ItfPage<BNITF_SERVER>, 1020, ValueNamed(kBnServerValues, u"tcp"), true, 1016},
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class NetEditTest : public ::testing::TestWithParam<EditCase>, private TestAppFirst
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
    }
    void TearDown() override { SetUiService(nullptr); }

    CFakeUiService ui;
    CScopedRegistryDirs reg;
    QWidget host;
};

TEST_P(NetEditTest, SaveTakesWhatTheRowHoldsAndRefusesTheRest)
{
    const EditCase& c = GetParam();
    auto page = c.make();
    ASSERT_TRUE(page->Create(&host));
    if (c.itf)
        page->ClickButton(c.itf);
    CDialog& dlg = c.dialog(*page);
    const QString range = QStringLiteral("Enter an integer between %1 and %2.").arg(c.row.lo).arg(c.row.hi);
    const struct {
        long long n;
        bool taken;
    } probes[] = {{c.row.lo - 1, false}, {c.row.lo, true}, {c.row.hi, true}, {c.row.hi + 1, false}};
    for (const auto& probe : probes) {
        if (probe.n < 0 && c.unsignedField)
            continue;
        SCOPED_TRACE(probe.n);
        ui.Clear();
        dlg.SetDlgItemText(c.edit, QString::number(probe.n));
        EXPECT_EQ(page->UpdateAll(true), probe.taken);
        ASSERT_EQ(ui.MessageBoxes().size(), probe.taken ? 0u : 1u);
        if (!probe.taken) {
            EXPECT_EQ(ui.MessageBoxes()[0].text, range);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, NetEditTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
