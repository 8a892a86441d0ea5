#include "vistrel/app/EventFrame.h"

#include <gtest/gtest.h>

namespace {

QByteArray Datagram(const QByteArray& body, int announced = -1)
{
    const int len = announced < 0 ? static_cast<int>(body.size()) : announced;
    QByteArray d;
    d.append(char(0xE0)).append(char(0x30)).append(char(len & 0xFF)).append(char(len >> 8));
    return d + body;
}

QByteArray TextBody(int serviceNo, const QString& text, bool ansi)
{
    QByteArray b(kEventTextOffset, '\0');
    b[0] = 3;
    b[1] = ansi ? 1 : 2;
    b[2] = static_cast<char>(serviceNo);
    if (ansi) {
        b += text.toLatin1();
    } else {
        for (QChar c : text)
            b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    return b;
}

}  // namespace

TEST(EventDatagram, Classification)
{
    QByteArray body;
    EXPECT_EQ(ClassifyEventDatagram(QByteArray(), &body), EventDatagramKind::Other);
    EXPECT_EQ(ClassifyEventDatagram(QByteArray("\xE0\x30", 2), &body), EventDatagramKind::Other);
    EXPECT_EQ(ClassifyEventDatagram(QByteArray("\xE0\x35\x01\x00X", 5), &body), EventDatagramKind::Other);
    EXPECT_EQ(ClassifyEventDatagram(EventAckDatagram(), &body), EventDatagramKind::Ack);
    EXPECT_EQ(EventAckDatagram(), QByteArray("\xE0\x30\x00\x00", 4));
    // Even a bare header that claims a length is an acknowledgement: nothing follows it.
    EXPECT_EQ(ClassifyEventDatagram(QByteArray("\xE0\x30\x05\x00", 4), &body), EventDatagramKind::Ack);
    ASSERT_EQ(ClassifyEventDatagram(Datagram("abc"), &body), EventDatagramKind::Event);
    EXPECT_EQ(body, "abc");
}

TEST(EventDatagram, BodyIsBoundByHeaderAndByWhatArrived)
{
    QByteArray body;
    ASSERT_EQ(ClassifyEventDatagram(Datagram("abcdef", 100), &body), EventDatagramKind::Event);
    EXPECT_EQ(body, "abcdef");
    ASSERT_EQ(ClassifyEventDatagram(Datagram("abcdef", 2), &body), EventDatagramKind::Event);
    EXPECT_EQ(body, "ab");
    ASSERT_EQ(ClassifyEventDatagram(Datagram("abcdef", 0), &body), EventDatagramKind::Event);
    EXPECT_TRUE(body.isEmpty());
}

TEST(EventBody, AnsiAndUtf16GiveTheSameText)
{
    const QString text = QString::fromUtf16(u"10:00:01\tN5\t3\tAlarm\tGate \u00e9\r10:00:02\tN6");
    int sn = 0;
    QString a, w;
    ASSERT_TRUE(ParseEventBody(TextBody(4, text, true), &sn, &a));
    EXPECT_EQ(sn, 4);
    ASSERT_TRUE(ParseEventBody(TextBody(4, text, false), &sn, &w));
    EXPECT_EQ(a, text);
    EXPECT_EQ(w, text);
}

TEST(EventBody, TextEndsAtNulAndOddByteIsDropped)
{
    QByteArray b = TextBody(1, "abc", true) + QByteArray("\0zzz", 4);
    QString t;
    ASSERT_TRUE(ParseEventBody(b, nullptr, &t));
    EXPECT_EQ(t, "abc");
    b = TextBody(1, "ab", false) + QByteArray("\x41", 1);
    ASSERT_TRUE(ParseEventBody(b, nullptr, &t));
    EXPECT_EQ(t, "ab");
    b = TextBody(1, "", true) + QByteArray("\x80\x93\xE9", 3);
    ASSERT_TRUE(ParseEventBody(b, nullptr, &t));
    EXPECT_EQ(t, QString::fromUtf16(u"\u20ac\u201c\u00e9"));
}

TEST(EventBody, RefusesOtherTypesAndShortBodies)
{
    QByteArray other = TextBody(1, "x", true);
    other[0] = 4;
    EXPECT_FALSE(ParseEventBody(other, nullptr, nullptr));
    // Shorter than the fixed header: nothing to read, refused rather than read past the end.
    EXPECT_FALSE(ParseEventBody(TextBody(1, "", true).left(kEventTextOffset - 1), nullptr, nullptr));
    EXPECT_FALSE(ParseEventBody(QByteArray("\x03", 1), nullptr, nullptr));
    QString t = "old";
    EXPECT_TRUE(ParseEventBody(TextBody(1, "", true), nullptr, &t));
    EXPECT_TRUE(t.isEmpty());
}

TEST(EventText, LinesAndFields)
{
    struct Case {
        QString text;
        std::vector<std::array<QString, 5>> rows;
    } cases[] = {
        {"10:00:01\tN5\t\tAlarm", {{"10:00:01", "N5", "", "Alarm", ""}}},
        {"\t\t10:00:01\tN5\tP1\tAlarm\tDoor\textra", {{"10:00:01", "N5", "P1", "Alarm", "Door"}}},
        {"a\r\r\rb\r", {{"a", "", "", "", ""}, {"b", "", "", "", ""}}},
        {"t1\tN1\r\nt2\tN2", {{"t1", "N1", "", "", ""}, {"\nt2", "N2", "", "", ""}}},
        {"", {}},
        {"x\t", {{"x", "", "", "", ""}}},
    };
    for (const auto& c : cases) {
        const auto rows = SplitEventText(c.text);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.text.toStdString();
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            const std::array<QString, 5> got = {r.time, r.device, r.point, r.status, r.description};
            EXPECT_EQ(got, c.rows[i]) << c.text.toStdString() << " row " << i;
        }
    }
}
