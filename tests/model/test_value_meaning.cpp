// A value's meaning as the readers take it: which numbers, words, texts and addresses stand within it,
// and where a text too long for its limit is cut.
#include <gtest/gtest.h>

#include <QBuffer>

#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/BoundedText.h"
#include "vistrel/model/CXmlStream.h"

namespace {

constexpr int kBauds[] = {2400, 4800, 9600, 19200};
constexpr std::u16string_view kTopol[] = {u"loop", u"linear"};

TEST(ValueMeaningTest, NumbersStandWithinTheirMeaningOnly)
{
    const ValueMeaning range = ValueRange(u"timeout", 15, 60);
    const ValueMeaning choice = ValueChoice(u"comm_type", 0, 3);
    const ValueMeaning listed = ValueListed(u"baud", kBauds);
    const ValueMeaning bits = ValueBits(u"locn_rprt", 0xF);
    const ValueMeaning yesNo = ValueYesNo(u"ack");
    struct Row {
        const ValueMeaning* m;
        long long n;
        bool holds;
    };
    const Row rows[] = {
        {&range, 15, true},     {&range, 60, true},     {&range, 14, false},   {&range, 61, false},
        {&choice, 0, true},     {&choice, 3, true},     {&choice, -1, false},  {&choice, 4, false},
        {&listed, 9600, true},  {&listed, 9601, false}, {&listed, 0, false},
        {&bits, 0, true},       {&bits, 15, true},      {&bits, 16, false},    {&bits, 99, false},
        {&bits, -1, false},     {&yesNo, 0, true},      {&yesNo, 1, true},     {&yesNo, 7, false},
        {&yesNo, -1, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ValueHolds(*r.m, r.n), r.holds) << QString::fromStdU16String(std::u16string(r.m->name)).toStdString()
                                                  << " " << r.n;
    EXPECT_EQ(ValueLowest(listed), 2400);
    EXPECT_EQ(ValueHighest(listed), 19200);
    EXPECT_EQ(ValueHighest(bits), 15);
}

TEST(ValueMeaningTest, AWordIsTheSameWordInAnyCaseAndWithBlanksAround)
{
    const ValueMeaning topol = ValueWord(u"TOPOL", kTopol);
    const struct {
        const char16_t* text;
        int index;
    } rows[] = {{u"loop", 0}, {u"Loop", 0}, {u"LOOP", 0}, {u" loop ", 0}, {u"Linear", 1},
                {u"", -1},    {u"lop", -1}, {u"loops", -1}, {u"lo op", -1}};
    for (const auto& r : rows)
        EXPECT_EQ(ValueWordIndex(topol, QStringView(r.text)), r.index) << QString::fromUtf16(r.text).toStdString();
}

TEST(ValueMeaningTest, AddressesAreFourNumbersTo255AndNothingElse)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t address;
    } rows[] = {
        {"192.168.1.255", true, 0xC0A801FF}, {" 10.0.0.5 ", true, 0x0A000005}, {"0.0.0.0", true, 0},
        {"10.01.0.5", true, 0x0A010005},     {"192.168.1.256", false, 0},    {"192.168.1.300", false, 0},
        {"10.0.0.5x", false, 0},             {"10.0.0", false, 0},           {"10.0.0.0.5", false, 0},
        {"10..0.5", false, 0},               {"", false, 0},                 {"1000.0.0.1", false, 0},
        {"-1.0.0.1", false, 0},              {"10.0.0.5\n", true, 0x0A000005}, {"10. 0.0.5", false, 0},
    };
    for (const auto& r : rows) {
        uint32_t address = 0x12345678;
        EXPECT_EQ(ParseIpv4Address(QString::fromLatin1(r.text), address), r.ok) << r.text;
        EXPECT_EQ(address, r.ok ? r.address : 0x12345678u) << r.text;
    }
}

TEST(ValueMeaningTest, ACutNeverPartsACharacterAndACutTextFitsAgain)
{
    const QString a63 = QString(63, u'a');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");    // a surrogate pair
    const QString eAcute = QString::fromUtf8("e\xCC\x81");          // e and a combining acute
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");  // joined
    const struct {
        QString text;
        qsizetype kept;
    } rows[] = {
        {QString(64, u'a'), 64},
        {QString(65, u'a'), 64},
        {QString(200, u'a'), 64},
        {a63 + emoji, 63},            // the pair would be parted at 64
        {a63 + u'x' + emoji, 64},     // the pair starts after the cut
        {a63 + eAcute, 63},           // the accent stays with its letter, both go
        {QString(62, u'a') + eAcute + u'z', 64},
        {a63 + family, 63},
        {a63 + QStringLiteral("\r\n"), 63},
        {QString(), 0},
    };
    for (const auto& r : rows) {
        const qsizetype kept = TextCutLength(r.text, 64);
        EXPECT_EQ(kept, r.kept) << r.text.toStdString();
        const QString cut = TextCut(r.text, 64);
        EXPECT_EQ(TextCut(cut, 64), cut) << r.text.toStdString();
        Text64 held(r.text);
        EXPECT_EQ(held.Str(), cut);
        EXPECT_TRUE(held.Holds(held.Str()));
    }
}

// A tag's values taken by their meaning: within it the value is set silently; outside it the value
// stays as it was and the tag's line is told.
TEST(ValueMeaningTest, TheStreamTakesAValueWithinItsMeaningAndTellsTheRest)
{
    const ValueMeaning timeout = ValueRange(u"timeout", 15, 60);
    const ValueMeaning ack = ValueYesNo(u"ack");
    const ValueMeaning ip = ValueAddress(u"ip");
    const ValueMeaning desc = ValueText(u"desc", 8);
    const ValueMeaning topol = ValueWord(u"topol", kTopol);
    const struct {
        const char* attrs;
        bool told;
        int timeout;
        bool ack;
        uint32_t ip;
        const char* desc;
        int topol;
    } rows[] = {
        {R"(timeout="30" ack="1" ip="10.0.0.1" desc="abc" topol="Loop")", false, 30, true, 0x0A000001, "abc", 0},
        {R"(timeout=" 60 " ack="0" ip=" 10.0.0.2" desc="12345678" topol=" linear ")", false, 60, false, 0x0A000002,
         "12345678", 1},
        {R"(timeout="77")", true, 20, false, 7, "", -1},
        {R"(ack="7")", true, 20, false, 7, "", -1},
        {R"(ip="192.168.1.300")", true, 20, false, 7, "", -1},
        {R"(desc="123456789")", true, 20, false, 7, "12345678", -1},
        {R"(topol="ring")", true, 20, false, 7, "", -1},
        {R"(timeout="30x")", true, 30, false, 7, "", -1},
    };
    for (const auto& r : rows) {
        const QByteArray doc = QByteArray("<?xml version=\"1.0\"?>\n<QV_Serv>\n <NIU ") + r.attrs + "/>\n</QV_Serv>\n";
        QBuffer file;
        file.setData(doc);
        file.open(QIODevice::ReadOnly);
        CXmlStream xml(&file, XMLSTREAM_READ);
        QString name, text;
        ASSERT_EQ(xml.NextTag(name), XMLTAG_START);
        ASSERT_EQ(xml.NextTag(name), XMLTAG_START);
        int t = 20;
        bool a = false;
        uint32_t address = 7;
        QString d;
        int word = -1;
        xml.TakeAttribute(timeout, t);
        xml.TakeAttribute(ack, a);
        xml.TakeAddressAttribute(ip, address);
        if (xml.Attribute(u"desc", text))
            xml.TakeText(desc, text, d);
        if (xml.Attribute(u"topol", text))
            xml.TakeWord(topol, text, word);
        xml.ReadToEnd();
        EXPECT_EQ(xml.DamageLine(), r.told ? 3 : 0) << r.attrs;
        EXPECT_EQ(t, r.timeout) << r.attrs;
        EXPECT_EQ(a, r.ack) << r.attrs;
        EXPECT_EQ(address, r.ip) << r.attrs;
        EXPECT_EQ(d, QString::fromLatin1(r.desc)) << r.attrs;
        EXPECT_EQ(word, r.topol) << r.attrs;
    }
}

}  // namespace
