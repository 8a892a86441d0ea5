#include "vistrel/app/CUdpSocket.h"
#include "vistrel/app/EventFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

class Collector : public CMsgTarget
{
public:
    Collector() { OnMessage(2028, [this](CPostedMsg& m) { msgs.push_back(m.Take<UdpEventMsg>()); }); }
    std::vector<std::unique_ptr<UdpEventMsg>> msgs;
};

QByteArray Datagram(const QByteArray& body)
{
    QByteArray d;
    d.append(char(0xE0)).append(char(0x30)).append(char(body.size() & 0xFF)).append(char(body.size() >> 8));
    return d + body;
}

class UdpReceiver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rx.SetTarget(&sink, 2028);
        ASSERT_TRUE(rx.Open());
        ASSERT_GT(rx.LocalPort(), 0);
        ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    }
    void Send(const QByteArray& d)
    {
        ASSERT_EQ(peer.writeDatagram(d, QHostAddress::LocalHost, static_cast<quint16>(rx.LocalPort())), d.size());
    }
    // Runs the loop until the condition holds or a second is over.
    bool Until(const std::function<bool()>& cond, int ms = 1000)
    {
        QElapsedTimer t;
        t.start();
        while (!cond() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return cond();
    }
    // Datagrams on loopback are handled in order: once a marker event is posted, everything sent
    // before it has been handled.
    void Flush()
    {
        const size_t before = sink.msgs.size();
        Send(Datagram("\x03\x01\x09" + QByteArray(14, '\0') + "marker"));
        ASSERT_TRUE(Until([&] { return sink.msgs.size() == before + 1 && peer.hasPendingDatagrams(); }));
        sink.msgs.pop_back();
    }
    std::vector<QByteArray> Replies()
    {
        std::vector<QByteArray> out;
        while (peer.hasPendingDatagrams()) {
            QByteArray b(static_cast<int>(peer.pendingDatagramSize()), '\0');
            peer.readDatagram(b.data(), b.size());
            out.push_back(b);
        }
        return out;
    }

    Collector sink;
    CUdpSocket rx;
    QUdpSocket peer;
};

}  // namespace

TEST_F(UdpReceiver, EventIsAcknowledgedAndPostedWithItsSender)
{
    const QByteArray body("\x03\x01\x02" + QByteArray(14, '\0') + "10:00\tN1");
    Send(Datagram(body));
    ASSERT_TRUE(Until([&] { return !sink.msgs.empty() && peer.hasPendingDatagrams(); }));
    const auto replies = Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], QByteArray("\xE0\x30\x00\x00", 4));
    ASSERT_EQ(sink.msgs.size(), 1u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sink.msgs[0]->body.data()), static_cast<int>(sink.msgs[0]->body.size())), body);
    EXPECT_EQ(sink.msgs[0]->senderPort, peer.localPort());
    EXPECT_TRUE(sink.msgs[0]->senderAddr.isLoopback());
}

TEST_F(UdpReceiver, AnyBodyTypeIsAcknowledgedButNotAnAcknowledgement)
{
    Send(Datagram("\x07 not an event text"));
    ASSERT_TRUE(Until([&] { return peer.hasPendingDatagrams() && sink.msgs.size() == 1; }));
    EXPECT_EQ(Replies().size(), 1u);
    Send(EventAckDatagram());
    Send(QByteArray("garbage"));
    Flush();
    EXPECT_EQ(Replies().size(), 1u);   // the marker's
    EXPECT_EQ(sink.msgs.size(), 1u);
}

TEST_F(UdpReceiver, BadDatagramsLeaveItOpen)
{
    const QByteArray event = Datagram("\x03\x01\x01" + QByteArray(14, '\0') + "x");
    // An empty datagram, one longer than the allowed 1028 bytes, and a body shorter than its header.
    Send(QByteArray());
    Send(Datagram(QByteArray(1996, 'z')));
    Send(Datagram("\x03\x01"));
    Send(event);
    ASSERT_TRUE(Until([&] { return sink.msgs.size() == 2 && rx.AcksSent() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rx.IsOpen());
    // The oversized one was lost without an acknowledgement; the short body and the event were acknowledged.
    EXPECT_EQ(Replies().size(), 2u);
    Send(event);
    EXPECT_TRUE(Until([&] { return sink.msgs.size() == 3; }));
}

TEST_F(UdpReceiver, SenderThatIsNotTheLinkedComputerIsRefused)
{
    rx.SetSenderFilter([](const QHostAddress& a) { return a == QHostAddress("127.0.0.2"); });
    Send(Datagram("\x03\x01\x01" + QByteArray(14, '\0') + "x"));
    ASSERT_TRUE(Until([&] { return rx.Refused() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink.msgs.empty());
    EXPECT_FALSE(peer.hasPendingDatagrams());
    rx.SetSenderFilter([](const QHostAddress& a) { return a.isLoopback(); });
    Send(Datagram("\x03\x01\x01" + QByteArray(14, '\0') + "x"));
    EXPECT_TRUE(Until([&] { return sink.msgs.size() == 1; }));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
