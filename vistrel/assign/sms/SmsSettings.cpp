#include "vistrel/assign/sms/SmsSettings.h"

#include <QIODevice>
#include <algorithm>

#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/model/SectionElems.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlIdOnce.h"
#include "vistrel/model/XmlReferences.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/NodeRecords.h"
#include "vistrel/common/core/SerialPorts.h"

// ------------------------------------------------------------------------------------------ defaults

void SmsTcpSettings::SetDefaults(int ownService)
{
    for (SmsClient& c : client) {
        c = SmsClient();
        c.net = ownService;
    }
    locnRprt = true;
    locnTrack = alarmFilter = preAlarm = alarmClass = cutLocn = false;
    tlsKeyFile.clear();
}

int SmsTcpSettings::LocnBits() const
{
    return (locnRprt ? 1 : 0) | (locnTrack ? 2 : 0) | (alarmClass ? 4 : 0) | (cutLocn ? 8 : 0);
}

void SmsTcpSettings::SetLocnBits(int bits)
{
    locnRprt = bits & 1;
    locnTrack = bits & 2;
    alarmClass = bits & 4;
    cutLocn = bits & 8;
}

void GTxtSettings::SetDefaults(int ownService)
{
    *this = GTxtSettings();
    delim[0] = QStringLiteral("0D");
    fill = QStringLiteral("00");
    port = LoadString(125);
    baud = QStringLiteral("19200");
    serverPort = ownService + 809;
}

void BnLinkSettings::SetDefaults()
{
    *this = BnLinkSettings();
    port = LoadString(125);
    baud = QStringLiteral("19200");
}

void SmsSettings::SetDefaults(int ownService)
{
    alarmHold = 5;
    queueTime = 0;
    tcp.SetDefaults(ownService);
    gtxt.SetDefaults(ownService);
    bn.SetDefaults();
    onGuard = {0, 0};
    genetec = false;
}

// ------------------------------------------------------------------------------------------- helpers

namespace {

// The current tag's entry by its "id" (1..maxId), wherever the id stands; begin(id) comes first (the
// entry read once), then fn(id, name, value) gets the other attributes. Returns the id; 0, told as
// damage, when the tag has no id that can be read.
template <typename Begin, typename Fn>
int AttrsOfId(CXmlStream& xml, int maxId, Begin begin, Fn fn)
{
    int id = 0;
    if (!xml.KeyAttribute(u"id", 1, maxId, id))
        return 0;
    begin(id);
    QString name, value;
    while (xml.NextAttribute(name, value))
        if (name != u"id")
            fn(id, name, value);
    return id;
}

// The children of the element just started, up to its end. fn(name) handles each child's start; it
// consumes the child (SkipElement or a loop of its own) or passes over its start alone. False when fn
// ends the section.
template <typename Fn>
bool Children(CXmlStream& xml, Fn fn)
{
    QString name;
    for (const XmlPlace in = xml.Element(); xml.NextChild(in, name);)
        if (!fn(name))
            return false;
    return true;
}

// A row of the section's tables, found when the program is built.
consteval const ValueMeaning& SmsRow(std::span<const ValueMeaning> table, std::u16string_view name)
{
    return ValueNamed(table, name);
}

// A text the Parts take as written, told where it is beyond its row's limit (the page refuses Save),
// as the attribute of that name.
void TellSmsText(CXmlStream& xml, const ValueMeaning& m, const QString& text, QStringView name)
{
    if (text.size() > m.hi)
        xml.TellValue(&m, name, text, XMLOUT_AS_READ);
}

void TakeSmsAddress(CXmlStream& xml, QStringView text, uint32_t& ip)
{
    xml.TakeAddress(SmsRow(kSmsLinkValues, u"ip"), text, ip);
}

void TakeSmsPort(CXmlStream& xml, QStringView text, int& port)
{
    xml.Take(SmsRow(kSmsLinkValues, u"port"), text, port);
}

// SERVER: "tcp" listen port, "ip1", "ip2".
void ReadServer(CXmlStream& xml, int& port, std::array<uint32_t, 2>& ip)
{
    QString n, v;
    while (xml.NextAttribute(n, v)) {
        if (n == u"tcp")
            TakeSmsPort(xml, v, port);
        else if (n == u"ip1")
            TakeSmsAddress(xml, v, ip[0]);
        else if (n == u"ip2")
            TakeSmsAddress(xml, v, ip[1]);
    }
}

// A reference to a character XML cannot hold that the password does not take as its own character
// (SmsXmlUntext takes the decimal form older files wrote) stays as its text: the password is then not
// the one typed, and is told.
void TellUnheldReference(CXmlStream& xml, const QString& text)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1))
        if (!XmlReferenceAt(d, at, text.size()).holdable) {
            xml.MarkDamage();
            return;
        }
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A byte field of the generic text (prefix, delimiter, fill) holds hexadecimal digits only: another
// character is told (Save writes the field as read, upper-cased, which is no byte either).
// The field as Save writes it, told where it is not bytes in hex: the attribute name of the current tag,
// its text as read.
void TellNotHex(CXmlStream& xml, const QString& field, QStringView name, QStringView text)
{
    // Blanks around the digits mean nothing (the bytes are read from the digits inside), so every
    // field takes them alike.
    const QStringView digits = QStringView(field).trimmed();
    if (std::any_of(digits.begin(), digits.end(), [](QChar c) { return HexDigit(c) < 0; }))
        xml.TellValueWhy(XMLWHY_NOT_HEX, name, text, XMLOUT_WRITES, QStringLiteral("\"%1\"").arg(XmlFindingElided(field)));
}

}  // namespace

QString SmsXmlUntext(QStringView text)
{
    // The stream reads character references itself. A character XML cannot hold (the U+0000 of a
    // scrambled password) is written as the text of its reference, which comes back here as it was.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 2 < text.size() && text[i + 1] == u'#') {
            qsizetype k = i + 2;
            uint v = 0;
            while (k < text.size() && k - i < 9 && text[k] >= u'0' && text[k] <= u'9')
                v = v * 10 + uint(text[k++].unicode() - u'0');
            const bool noXml = (v < 0x20 && v != 9 && v != 10 && v != 13) || (v >= 0xD800 && v <= 0xDFFF) ||
                               v == 0xFFFE || v == 0xFFFF;
            if (k > i + 2 && k < text.size() && text[k] == u';' && noXml) {
                out += QChar(char16_t(v));
                i = k;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString RecodeHexField(const QString& text, int encoding)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    // The leading hexadecimal digits, as a scan with "%x" takes them.
    uint32_t v = 0;
    for (QChar c : t) {
        const int d = HexDigit(c);
        if (d < 0)
            break;
        v = (v << 4) | uint32_t(d);
    }
    const bool wide = encoding == 1;
    return QStringLiteral("%1").arg(v & (wide ? 0xFFFFu : 0xFFu), wide ? 4 : 2, 16, QChar(u'0')).toUpper();
}

// -------------------------------------------------------------------------------------------- reader

namespace {

// The section's lists of entries by id, each read once (SmsReader::read).
enum SmsIdList : int { SMS_LIST_CLIENT, SMS_LIST_ONGUARD, SMS_LIST_TEXT_CLIENT, SMS_LIST_UDP, SMS_LIST_HTTP_CLIENT,
                       SMS_LIST_BRANNIC_CLIENT };

struct SmsReader {
    CXmlStream& xml;
    SmsSettings& s;
    int ownService;
    const CNetDesc* descs;
    // What a section without an element gives: the ports Save leaves out with an address not set.
    const SmsSettings& fresh;
    int problem = 0;
    CXmlIdOnce read{};

    // The current tag is entry id of that list: false for a later copy, which is then read alone.
    bool Once(SmsIdList list, int id) { return read.Once(xml, qint64(list) * 16 + id); }

    // An empty element with id 1 or 2, "ip" and a port attribute, of that list.
    void IpEntry(SmsIpPair& pair, const SmsIpPair& asNone, QStringView portName, SmsIdList list)
    {
        const auto begin = [&](int id) {
            const size_t k = size_t(id - 1);
            if (!Once(list, id)) {
                pair.ip[k] = asNone.ip[k];
                pair.port[k] = asNone.port[k];
            }
        };
        const int id = AttrsOfId(xml, 2, begin, [&](int id, const QString& n, const QString& v) {
            if (n == u"ip")
                TakeSmsAddress(xml, v, pair.ip[size_t(id - 1)]);
            else if (n == portName)
                TakeSmsPort(xml, v, pair.port[size_t(id - 1)]);
        });
        if (id == 0)
            return;
        const size_t k = size_t(id - 1);
        TellPortWithoutAddress(xml, pair.ip[k] != 0, pair.port[k], asNone.port[k], portName);
    }

    // SERVER: "tcp" listen port, "ip1", "ip2".
    void Server(int& port, std::array<uint32_t, 2>& ip, int asNone)
    {
        ReadServer(xml, port, ip);
        TellPortWithoutAddress(xml, ip[0] != 0 || ip[1] != 0, port, asNone, u"tcp");
    }

    // A serial rate: kept as text. The Brannic link writes back the number it holds (the rate held so far
    // where this one is outside its row), told where it is not plainly one; the GText page refuses Save
    // over a rate not in digits alone, told so.
    QString BaudText(const ValueMeaning& m, const QString& v, bool digitsOnly, const QString& held)
    {
        if (!digitsOnly) {
            int n = XmlDecimal(held);
            return xml.Take(m, v, n) ? v : QString::number(n);
        } else if (v.isEmpty() || std::any_of(v.begin(), v.end(), [](QChar c) { return c < u'0' || c > u'9'; })) {
            xml.TellValue(nullptr, u"baud", v, XMLOUT_AS_READ);  // not a number as the page takes one
        }
        return v;
    }

    // A child the reader does not know is skipped with what it holds.
    bool Skip()
    {
        xml.SkipElement();
        return true;
    }

    // A QV_PNT inside a client: kept when it is on the own service, or on a node of another service
    // that has the same type; a reference to anything else is dropped and reported. Save writes a
    // reference to the own service only when its node is there, which the whole document shows.
    void QvPnt(SmsClient& c)
    {
        int type = -1;
        QVPnt qv = ReadQvPnt(xml, &type);
        if (qv.pnt < 1)
            return;
        if (qv.net == 0)
            qv.net = ownService;
        if (qv.net != ownService) {
            bool dropped = false;
            if (!TakeOtherNetRef(xml, descs, qv, type, &dropped)) {
                if (dropped)
                    problem = 149;
                return;
            }
        } else {
            DeferOwnNetRef(xml, descs, qv, type);
        }
        c.qvOutput = true;
        c.net = qv.net;
        c.node = qv.node;
        c.pnt = qv.pnt;
    }

    // A client with its QV output; the older form, address only, is the same element without them.
    bool Client()
    {
        const auto begin = [&](int id) {
            if (!Once(SMS_LIST_CLIENT, id))
                s.tcp.client[size_t(id - 1)] = fresh.tcp.client[size_t(id - 1)];
        };
        const int id = AttrsOfId(xml, SMS_CLIENT_COUNT, begin, [&](int id, const QString& n, const QString& v) {
            SmsClient& c = s.tcp.client[size_t(id - 1)];
            if (n == u"ip")
                xml.TakeAddress(SmsRow(kSmsClientValues, u"ip"), v, c.ip);
            else if (n == u"TLS")
                xml.Take(SmsRow(kSmsClientValues, u"TLS"), v, c.tls);
        });
        if (id == 0)
            return Skip();
        SmsClient& c = s.tcp.client[size_t(id - 1)];
        return Children(xml, [&](const QString& name) {
            if (name == u"QV_PNT")
                QvPnt(c);
            return Skip();
        });
    }

    bool Http()
    {
        GTxtSettings& g = s.gtxt;
        // A number outside the dialog's range is kept and written back as read: nothing is lost, so
        // nothing is told (the dialog asks for another when it is opened). What is no number is told.
        const auto kept = [&](const ValueMeaning& m, const QString& v, int& value) {
            if (XmlIsNumber(v))
                value = XmlDecimal(v);
            else
                xml.Take(m, v, value);
        };
        QString n, v;
        while (xml.NextAttribute(n, v)) {
            if (n == u"snd_timeout")
                kept(SmsRow(kHttpValues, u"snd_timeout"), v, g.sndTimeout);
            else if (n == u"rcv_timoeut")
                kept(SmsRow(kHttpValues, u"rcv_timoeut"), v, g.rcvTimeout);
            else if (n == u"retries")
                kept(SmsRow(kHttpValues, u"retries"), v, g.retries);
        }
        return Children(xml, [&](const QString& name) {
            if (name == u"URI" || name == u"CRED" || name == u"PSWD") {
                QString text;
                if (name == u"PSWD")
                    xml.AcceptAnyCharacterInText();  // the scrambled text may hold U+0000
                const bool complete = xml.ReadText(text);
                text = SmsXmlUntext(text);
                if (name == u"URI") {
                    xml.TakeText(SmsRow(kHttpValues, u"URI"), text, g.uri);
                } else if (name == u"CRED") {
                    xml.TakeText(SmsRow(kHttpValues, u"CRED"), text, g.cred);
                } else {
                    // Cut as written, which is as long as what it stands for, so that a message shows
                    // only what the file holds.
                    TellUnheldReference(xml, text);
                    QString kept;
                    xml.TakeText(SmsRow(kHttpValues, u"PSWD"), text, kept);
                    ScrambleHttpPswd(g.pswd, kept);
                }
                return complete;
            }
            if (name == u"CLIENT")
                IpEntry(g.http, fresh.gtxt.http, u"tcp", SMS_LIST_HTTP_CLIENT);
            return Skip();
        });
    }

    void GTextAttrs()
    {
        GTxtSettings& g = s.gtxt;
        // Only the framing bytes that are set are written: one that is not here is empty, not the
        // default delimiter, so that a cleared delimiter stays cleared.
        g.prefix = {};
        g.delim = {};
        QString n, v;
        while (xml.NextAttribute(n, v)) {
            if (n == u"comm_type") {
                xml.Take(SmsRow(kGTextValues, u"comm_type"), v, g.commType);
            } else if (n == u"encoding") {
                xml.Take(SmsRow(kGTextValues, u"encoding"), v, g.encoding);
            } else if (n == u"msg_size") {
                // Any size below 0 is none; one beyond the page's range is kept as read and told.
                g.minSize = XmlDecimal(v) >= 0;
                if (g.minSize)
                    xml.Take(SmsRow(kGTextValues, u"msg_size"), v, g.size);
                else {
                    xml.Number(v);  // told where it is not plainly a number
                    g.size = 0;
                }
            } else if (n == u"msg_fill") {
                g.fill = SmsXmlUntext(v).toUpper();
                TellSmsText(xml, SmsRow(kGTextValues, u"msg_fill"), g.fill, n);
                TellNotHex(xml, g.fill, n, v);
            } else if ((n.startsWith(u"prefix") || n.startsWith(u"delim")) && n.size() == (n[0] == u'p' ? 7 : 6)) {
                const int k = n.back().unicode() - u'1';
                if (k < 0 || k > 3)
                    continue;
                QString& field = n[0] == u'p' ? g.prefix[size_t(k)] : g.delim[size_t(k)];
                const QString text = SmsXmlUntext(v);
                field = k == 0 ? text.trimmed().toUpper() : text.toUpper();
                TellNotHex(xml, field, n, v);
            }
        }
        // The bytes' width is the encoding's, wherever the encoding stands in the tag.
        const ValueMeaning& width = g.encoding == 1 ? SmsRow(kGTextValues, u"unicode") : SmsRow(kGTextValues, u"ascii");
        for (size_t k = 0; k < 4; ++k) {
            TellSmsText(xml, width, g.prefix[k], QStringLiteral("prefix%1").arg(k + 1));
            TellSmsText(xml, width, g.delim[k], QStringLiteral("delim%1").arg(k + 1));
        }
    }

    bool GText()
    {
        GTextAttrs();
        GTxtSettings& g = s.gtxt;
        return Children(xml, [&](const QString& name) {
            QString n, v;
            if (name == u"HTTP")
                return Http();
            if (name == u"KEEP_ALIVE") {
                while (xml.NextAttribute(n, v)) {
                    if (n == u"enable")
                        xml.Take(SmsRow(kKeepAliveValues, u"enable"), v, g.keepAlive);
                    else if (n == u"period")
                        xml.Take(SmsRow(kKeepAliveValues, u"period"), v, g.period);
                }
                QString text;
                const bool complete = xml.ReadText(text);
                xml.TakeText(SmsRow(kKeepAliveValues, u"KEEP_ALIVE"), SmsXmlUntext(text), g.keepAliveMsg);
                return complete;
            }
            if (name == u"SERIAL") {
                // Without its port the serial settings are not written: they go with it.
                if (!xml.Attribute(u"com", v))
                    xml.MarkDropped();
                while (xml.NextAttribute(n, v)) {
                    if (n == u"com")
                        g.port = ComTextOfPort(xml.Number(v));
                    else if (n == u"baud")
                        g.baud = SmsXmlUntext(BaudText(SmsRow(kGTextSerialValues, u"baud"), v, true, g.baud));
                    else if (n == u"bits")
                        xml.Take(SmsRow(kGTextSerialValues, u"bits"), v, g.bits);
                    else if (n == u"stop")
                        xml.Take(SmsRow(kGTextSerialValues, u"stop"), v, g.stop);
                    else if (n == u"parity")
                        xml.Take(SmsRow(kGTextSerialValues, u"parity"), v, g.parity);
                    else if (n == u"flow")
                        xml.Take(SmsRow(kGTextSerialValues, u"flow"), v, g.flow);
                }
            } else if (name == u"CLIENT") {
                IpEntry(g.client, fresh.gtxt.client, u"tcp", SMS_LIST_TEXT_CLIENT);
            } else if (name == u"SERVER") {
                Server(g.serverPort, g.serverIp, fresh.gtxt.serverPort);
            } else if (name == u"UDP") {
                // "listen" stands on a line of its own; the address lines have their id.
                xml.CheckNames({u"listen", u"id", u"ip", u"udp"});
                if (xml.Attribute(u"listen", v)) {
                    // The port stands once in the text's UDP lines, on a line of its own or not.
                    Once(SMS_LIST_UDP, 0);
                    TakeSmsPort(xml, v, g.udpListen);
                    // Save writes it with the address lines only: whether there are any, the rest of the
                    // element shows.
                    xml.DeferValue(
                        u"listen", XMLWHY_NO_ADDRESS,
                        [&g, asNone = fresh.gtxt.udpListen] {
                            const bool held = g.udp.ip[0] != 0 || g.udp.ip[1] != 0 || g.udpListen == asNone;
                            return held ? QString() : QStringLiteral("told");
                        },
                        -1, XMLOUT_NOT_WRITTEN);
                }
                if (xml.Attribute(u"id", v) || xml.Attribute(u"ip", v) || xml.Attribute(u"udp", v)) {
                    int id = 0;
                    if (xml.KeyAttribute(u"id", 1, 2, id)) {
                        const size_t k = size_t(id - 1);
                        if (!Once(SMS_LIST_UDP, id)) {
                            g.udp.ip[k] = fresh.gtxt.udp.ip[k];
                            g.udp.port[k] = fresh.gtxt.udp.port[k];
                        }
                        if (xml.Attribute(u"ip", v))
                            TakeSmsAddress(xml, v, g.udp.ip[k]);
                        if (xml.Attribute(u"udp", v))
                            TakeSmsPort(xml, v, g.udp.port[k]);
                        TellPortWithoutAddress(xml, g.udp.ip[k] != 0, g.udp.port[k], fresh.gtxt.udp.port[k], u"udp");
                    }
                }
            }
            return Skip();
        });
    }

    // The Brannic link's interface entries, in BRANNIC as on the Brannic network page.
    void BnEntry(const QString& name)
    {
        BnLinkSettings& b = s.bn;
        QString n, v;
        if (name == u"SERIAL") {
            while (xml.NextAttribute(n, v)) {
                if (n == u"com")
                    b.port = BnComTextOfPort(xml.Number(v));
                else if (n == u"baud")
                    b.baud = BaudText(SmsRow(kBnLinkValues, u"baud"), v, false, b.baud);
            }
        } else if (name == u"TCP") {
            SerialServer();
        } else if (name == u"CLIENT") {
            IpEntry(b.client, fresh.bn.client, u"tcp", SMS_LIST_BRANNIC_CLIENT);
        } else if (name == u"SERVER") {
            Server(b.serverPort, b.serverIp, fresh.bn.serverPort);
        }
    }

    // The serial server's address and port: a TCP element's, or the older flat form's on BRANNIC.
    void SerialServer()
    {
        BnLinkSettings& b = s.bn;
        QString v;
        if (xml.Attribute(u"ip", v))
            TakeSmsAddress(xml, v, b.tcpIp);
        if (xml.Attribute(u"tcp", v))
            TakeSmsPort(xml, v, b.tcpPort);
        TellPortWithoutAddress(xml, b.tcpIp != 0, b.tcpPort, fresh.bn.tcpPort, u"tcp");
    }

    bool Brannic()
    {
        BnLinkSettings& b = s.bn;
        QString n, v;
        // The older flat form carries the serial and serial-server settings itself; the entries inside
        // come after them.
        while (xml.NextAttribute(n, v)) {
            if (n == u"comm_type")
                xml.Take(SmsRow(kBnLinkValues, u"comm_type"), v, b.commType);
            else if (n == u"com")
                b.port = BnComTextOfPort(xml.Number(v));
            else if (n == u"baud")
                b.baud = BaudText(SmsRow(kBnLinkValues, u"baud"), v, false, b.baud);
        }
        if (xml.Attribute(u"ip", v) || xml.Attribute(u"tcp", v))
            SerialServer();
        // An entry inside gives the same settings again, which Save writes in their place: each flat
        // value that ends otherwise is told, once the section is read.
        const auto replaced = [&](const char16_t* attr, const char16_t* entry, std::function<QString()> now) {
            if (!xml.Attribute(attr, v))
                return;
            const QString flat = now();
            xml.DeferValue(attr, XMLWHY_AGAIN, [now, flat] { return now() == flat ? QString() : now(); }, -1,
                           XMLOUT_WRITES, QStringLiteral("<%1>").arg(QStringView(entry)));
        };
        replaced(u"com", u"SERIAL", [&b] { return QString::number(ComPortOfText(b.port)); });
        replaced(u"baud", u"SERIAL", [&b] { return QString::number(XmlDecimal(b.baud)); });
        replaced(u"ip", u"TCP", [&b] { return IpDwordToText(b.tcpIp); });
        replaced(u"tcp", u"TCP", [&b] { return QString::number(b.tcpPort); });
        // An unknown element's start is passed over: its children read as if they stood here.
        return Children(xml, [&](const QString& name) {
            if (name == u"SERIAL" || name == u"TCP" || name == u"CLIENT" || name == u"SERVER") {
                BnEntry(name);
                xml.SkipElement();
            }
            return true;
        });
    }

    void Run()
    {
        QString n, v;
        QString queueName, queueText;  // the queue time as first given, under either of its names
        while (xml.NextAttribute(n, v)) {
            if (n == u"alarm_hold") {
                xml.Take(SmsRow(kSmsValues, u"alarm_hold"), v, s.alarmHold);
            } else if (n == u"queue_time" || n == u"hold_time") {
                xml.Take(SmsRow(kSmsValues, u"queue_time"), v, s.queueTime);
                // Two names of one value: the later is read, and the earlier is told as replaced.
                if (!queueName.isNull())
                    xml.TellValueWhy(XMLWHY_AGAIN, queueName, queueText, XMLOUT_WRITES, QString::number(s.queueTime),
                                     QStringLiteral("%1=\"%2\"").arg(n, XmlFindingElided(v)));
                queueName = n;
                queueText = v;
            } else if (n == u"locn_rprt") {
                // Bits past the four are told; the four are read from them as ever.
                int bits = 0;
                xml.Take(SmsRow(kSmsValues, u"locn_rprt"), v, bits);
                s.tcp.SetLocnBits(bits);
            } else if (n == u"alarm_filter") {
                xml.Take(SmsRow(kSmsValues, u"alarm_filter"), v, s.tcp.alarmFilter);
            } else if (n == u"pre_alarm") {
                xml.Take(SmsRow(kSmsValues, u"pre_alarm"), v, s.tcp.preAlarm);
            }
        }
        QString name;
        for (const XmlPlace sms = xml.Element(); xml.NextChild(sms, name);) {
            bool goOn = true;
            if (name == u"CLIENT") {
                goOn = Client();
            } else if (name == u"BRANNIC") {
                goOn = Brannic();
            } else if (name == u"GTEXT") {
                goOn = GText();
            } else if (name == u"TLS_LOC") {
                if (xml.Attribute(u"location", v))
                    s.tcp.tlsKeyFile = SmsXmlUntext(v);
                xml.SkipElement();
            } else if (name == u"OnGUARD") {
                const auto begin = [&](int id) {
                    if (!Once(SMS_LIST_ONGUARD, id))
                        s.onGuard[size_t(id - 1)] = fresh.onGuard[size_t(id - 1)];
                };
                AttrsOfId(xml, 2, begin, [&](int id, const QString& an, const QString& av) {
                    if (an == u"ip")
                        TakeSmsAddress(xml, av, s.onGuard[size_t(id - 1)]);
                });
                xml.SkipElement();
            } else if (name == u"GENETEC") {
                s.genetec = false;
                if (xml.Attribute(u"enable", v))
                    xml.Take(SmsRow(kSmsGenetecValues, u"enable"), v, s.genetec);
                xml.SkipElement();
            }
            // Any other start is passed over: its children read as if they stood here.
            if (!goOn)
                return;
        }
    }
};

}  // namespace

int ReadSmsSection(CXmlStream& xml, SmsSettings& s, int ownService, const CNetDesc* descs)
{
    SmsSettings fresh;
    fresh.SetDefaults(ownService);
    SmsReader reader{xml, s, ownService, descs, fresh};
    reader.Run();
    g_OnGuardConfigured = s.onGuard[0] != 0 || s.onGuard[1] != 0;
    return reader.problem;
}

// -------------------------------------------------------------------------------------------- writer

void WriteSmsSection(CXmlStream& xml, const SmsSettings& s, const CNetDesc* descs)
{
    // A typed "&#" stays as typed; SmsXmlUntext gives the U+0000 of a scrambled password back.
    constexpr int kSmsText = XMLESC_KEEP_REFS;
    const SmsTcpSettings& t = s.tcp;
    xml.StartSection(u"SMS");
    xml.Attr(u"alarm_hold", s.alarmHold);
    xml.Attr(u"queue_time", s.queueTime);
    xml.Attr(u"locn_rprt", t.LocnBits());
    xml.Attr(u"alarm_filter", t.alarmFilter ? 1 : 0);
    xml.Attr(u"pre_alarm", t.preAlarm ? 1 : 0);
    xml.EndStartTag();
    for (int n = 0; n < SMS_CLIENT_COUNT; ++n) {
        const SmsClient& c = t.client[size_t(n)];
        if (c.ip == 0)
            continue;
        xml.StartTag(u"CLIENT");
        xml.Attr(u"id", n + 1);
        xml.Attr(u"ip", IpDwordToText(c.ip));
        xml.Attr(u"TLS", c.tls ? 1 : 0);
        xml.EndStartTag(XMLCHILDREN_ONE_LINE);
        if (c.qvOutput && c.node != -1 && c.pnt != -1) {
            // The type is the target node's as the descriptors hold it; a node they lack is not written.
            if (const CNodeDesc* target = QVOutputNode(descs, QVPnt{c.net, c.node, c.pnt}))
                WriteQvPntElem(xml, QVPnt{c.net, c.node, c.pnt}, target->m_nType);
        }
        xml.EndTag(u"CLIENT");
    }

    const GTxtSettings& g = s.gtxt;
    xml.StartTag(u"GTEXT");
    xml.Attr(u"comm_type", g.commType);
    xml.Attr(u"encoding", g.encoding);
    xml.Attr(u"msg_size", g.minSize ? g.size : -1);
    xml.Attr(u"msg_fill", g.fill, kSmsText);
    static constexpr const char16_t* kDelims[] = {u"delim1", u"delim2", u"delim3", u"delim4"};
    static constexpr const char16_t* kPrefixes[] = {u"prefix1", u"prefix2", u"prefix3", u"prefix4"};
    for (int k = 0; k < 4; ++k)
        if (!g.delim[size_t(k)].isEmpty())
            xml.Attr(kDelims[k], g.delim[size_t(k)], kSmsText);
    for (int k = 0; k < 4; ++k)
        if (!g.prefix[size_t(k)].isEmpty())
            xml.Attr(kPrefixes[k], g.prefix[size_t(k)], kSmsText);
    xml.EndStartTag();
    // Any port text but "Not Used" keeps the serial settings, with com 0 for one not of the form "COMn".
    if (g.port != LoadString(125)) {
        xml.StartTag(u"SERIAL");
        xml.Attr(u"com", ComPortOfText(g.port));
        xml.Attr(u"baud", g.baud, kSmsText);
        xml.Attr(u"bits", g.bits);
        xml.Attr(u"stop", g.stop);
        xml.Attr(u"parity", g.parity);
        xml.Attr(u"flow", g.flow);
        xml.EndEmptyTag();
    }
    WritePeerElems(xml, u"CLIENT", g.client.ip, g.client.port, u"tcp");
    WriteServerElem(xml, g.serverPort, g.serverIp);
    if (g.udp.ip[0] != 0 || g.udp.ip[1] != 0) {
        xml.StartTag(u"UDP");
        xml.Attr(u"listen", g.udpListen);
        xml.EndEmptyTag();
        WritePeerElems(xml, u"UDP", g.udp.ip, g.udp.port, u"udp");
    }
    xml.StartTag(u"HTTP");
    xml.Attr(u"snd_timeout", g.sndTimeout);
    xml.Attr(u"rcv_timoeut", g.rcvTimeout);
    xml.Attr(u"retries", g.retries);
    xml.EndStartTag();
    WritePeerElems(xml, u"CLIENT", g.http.ip, g.http.port, u"tcp");
    if (!g.uri.isEmpty())
        xml.TextElement(u"URI", g.uri, kSmsText);
    if (!g.cred.isEmpty())
        xml.TextElement(u"CRED", g.cred, kSmsText);
    if (!g.pswd.isEmpty()) {
        QString scrambled;
        ScrambleHttpPswd(scrambled, g.pswd);
        xml.TextElement(u"PSWD", scrambled, kSmsText);
    }
    xml.EndTag(u"HTTP");
    xml.StartTag(u"KEEP_ALIVE");
    xml.Attr(u"enable", g.keepAlive ? 1 : 0);
    xml.Attr(u"period", g.period);
    xml.EndWithText(u"KEEP_ALIVE", g.keepAliveMsg, kSmsText);
    xml.EndTag(u"GTEXT");

    const BnLinkSettings& b = s.bn;
    xml.StartTag(u"BRANNIC");
    xml.Attr(u"comm_type", b.commType);
    xml.EndStartTag();
    WriteBnPortElems(xml, ComPortOfText(b.port), XmlDecimal(b.baud), b.tcpIp, b.tcpPort);
    WritePeerElems(xml, u"CLIENT", b.client.ip, b.client.port, u"tcp");
    WriteServerElem(xml, b.serverPort, b.serverIp);
    xml.EndTag(u"BRANNIC");

    for (int k = 0; k < 2; ++k)
        if (s.onGuard[size_t(k)] != 0) {
            xml.StartTag(u"OnGUARD");
            xml.Attr(u"id", k + 1);
            xml.Attr(u"ip", IpDwordToText(s.onGuard[size_t(k)]));
            xml.EndEmptyTag();
        }
    if (s.genetec) {
        xml.StartTag(u"GENETEC");
        xml.Attr(u"enable", 1);
        xml.EndEmptyTag();
    }
    xml.StartTag(u"TLS_LOC");
    xml.Attr(u"location", t.tlsKeyFile, kSmsText);
    xml.EndStartTag();
    xml.EndTag(u"TLS_LOC");
    xml.EndTag(u"SMS");
}

// ------------------------------------------------------------------------------------------- reports

void ExportSmsQVOutputs(QIODevice& file, const SmsSettings& s, const CNetDesc* descs)
{
    for (int n = 0; n < SMS_CLIENT_COUNT; ++n) {
        const SmsClient& c = s.tcp.client[size_t(n)];
        if (c.ip == 0 || !c.qvOutput || c.node == -1 || c.pnt == -1 || c.net == 0)
            continue;
        const CNodeDesc* target = LookupNetNode(descs, c.net, c.node);
        if (!target)
            continue;
        WriteReportLine(file, {QStringLiteral("Net %1").arg(c.net), QStringLiteral("Node ") + target->GetTitleBuiltIn(),
                               QStringLiteral("O/P %1").arg(c.pnt), QStringLiteral("<-"),
                               QStringLiteral("SMS %1 Offline").arg(n + 1)});
    }
}

void ExportSmsText(QIODevice& file, const SmsSettings& s)
{
    if (s.gtxt.keepAlive)
        WriteReportLine(file, {s.gtxt.keepAliveMsg, QString(), QStringLiteral("<-"), QStringLiteral("SMS Keep Alive")});
}
