#pragma once
// The settings of the SMS page and its sub-pages, free of widgets: the SMS section of the configuration
// document (reader and writer) and the page's report lines. The pages bind their controls to these
// members; the section is tested as text.
#include <QString>
#include <QStringView>
#include <array>
#include <climits>
#include <cstdint>

#include "vistrel/framework/core/ValueMeaning.h"

class CXmlStream;
class CNetDesc;
class QIODevice;

enum : int { SMS_CLIENT_COUNT = 4 };

// ---- what the values of the section mean, a table per element: the reader takes every value by its
// row and the pages check the same rows (their lists have as many entries as a row has choices).

// SMS itself.
inline constexpr ValueMeaning kSmsValues[] = {
    ValueRange(u"alarm_hold", 0, 60).AsRead(),
    ValueRange(u"queue_time", 0, 300).AsRead(),  // also as hold_time
    ValueBits(u"locn_rprt", 0xF).Masked(),       // reporting, tracking, classification, cut location
    ValueYesNo(u"alarm_filter").OnUnlessZero(),
    ValueYesNo(u"pre_alarm").OnUnlessZero(),
};
// CLIENT, an SMS client (its QV_PNT: kQvPntValues).
inline constexpr ValueMeaning kSmsClientValues[] = {ValueAddress(u"ip"), ValueYesNo(u"TLS").OnUnlessZero()};
// The links' peers and ports: the ip, ip1, ip2 of CLIENT, SERVER, UDP, TCP and OnGUARD; their tcp, udp
// and listen ports.
inline constexpr ValueMeaning kSmsLinkValues[] = {ValueAddress(u"ip"), ValueRange(u"port", 0, 65535).AsRead()};
// GTEXT. A prefix, delimiter or fill byte is hexadecimal: two digits in ASCII, four in Unicode (the
// fill always two).
inline constexpr ValueMeaning kGTextValues[] = {
    ValueChoice(u"comm_type", 0, 5),  // serial, USB, TCP client, TCP server, UDP, HTTP
    ValueChoice(u"encoding", 0, 1),   // ASCII, Unicode
    ValueRange(u"msg_size", 0, 1024).AsRead(),  // below 0: no minimum size
    ValueText(u"msg_fill", 2),
    ValueText(u"ascii", 2),
    ValueText(u"unicode", 4),
};
// GTEXT's SERIAL: the indexes of the page's lists; the rate is a number as typed.
inline constexpr ValueMeaning kGTextSerialValues[] = {
    ValueChoice(u"bits", 0, 1),    // 7, 8
    ValueChoice(u"stop", 0, 2),    // 1, 1.5, 2
    ValueChoice(u"parity", 0, 4),  // none, odd, even, mark, space
    ValueChoice(u"flow", 0, 3),    // none, XON/XOFF, DTR/DSR, RTS/CTS
    ValueRange(u"baud", 0, INT_MAX),
};
// GTEXT's HTTP and its texts (the password as typed). The settings dialog checks the numbers; the page
// keeps them as read, and Save writes them so.
inline constexpr ValueMeaning kHttpValues[] = {
    ValueRange(u"snd_timeout", 100, 60000).AsRead(), ValueRange(u"rcv_timoeut", 100, 60000).AsRead(),
    ValueRange(u"retries", 1, 5).AsRead(),           ValueText(u"URI", 260).AsRead(),
    ValueText(u"CRED", 256),                ValueText(u"PSWD", 64),
};
// GTEXT's KEEP_ALIVE and its message.
inline constexpr ValueMeaning kKeepAliveValues[] = {ValueYesNo(u"enable").OnUnlessZero(),
                                                    ValueRange(u"period", 5, 300).AsRead(),
                                                    ValueText(u"KEEP_ALIVE", 64).AsRead()};
// BRANNIC, the link to a Brannic panel (its rate as on the Brannic network page).
inline constexpr ValueMeaning kBnLinkValues[] = {
    ValueChoice(u"comm_type", 0, 4),  // serial, USB, serial server, TCP/IP client, TCP/IP server
    ValueRange(u"baud", 0, INT_MAX),
};
// GENETEC.
inline constexpr ValueMeaning kSmsGenetecValues[] = {ValueYesNo(u"enable").OnUnlessZero()};

// One SMS client of the TCP/IP page.
struct SmsClient {
    uint32_t ip = 0;     // 0 = not configured
    bool qvOutput = false;  // drives its QV output while offline
    bool tls = false;
    int net = 0;         // service number; -1 none
    int node = -1;       // node address; -1 none
    int pnt = -1;        // output number; -1 none
};

struct SmsTcpSettings {
    std::array<SmsClient, SMS_CLIENT_COUNT> client;
    bool locnRprt = true;
    bool locnTrack = false;
    bool alarmFilter = false;  // alarm masking
    bool preAlarm = false;
    bool alarmClass = false;
    bool cutLocn = false;
    QString tlsKeyFile;

    // Every client unset with its output on the own service; location reporting on, the rest off.
    void SetDefaults(int ownService);
    // The locn_rprt bits: reporting 0, tracking 1, classification 2, cut location 3.
    int LocnBits() const;
    void SetLocnBits(int bits);
};

// A primary and an alternate address, each with a port.
struct SmsIpPair {
    std::array<uint32_t, 2> ip{};
    std::array<int, 2> port{10001, 10001};
};

// Generic text: interface settings and framing.
struct GTxtSettings {
    int commType = 0;  // 0 serial, 1 USB, 2 TCP client, 3 TCP server, 4 UDP, 5 HTTP
    int encoding = 0;  // 0 ASCII, 1 Unicode
    std::array<QString, 4> prefix;
    std::array<QString, 4> delim;
    bool minSize = false;
    int size = 0;
    QString fill;
    bool keepAlive = false;
    int period = 15;
    QString keepAliveMsg;
    // serial
    QString port;
    QString baud;
    int bits = 1, stop = 2, parity = 0, flow = 0;
    // TCP client
    SmsIpPair client;
    // TCP server: listen port and the allowed peers
    int serverPort = 0;
    std::array<uint32_t, 2> serverIp{};
    // UDP
    int udpListen = 810;
    SmsIpPair udp;
    // HTTP
    SmsIpPair http;
    QString uri;
    QString cred;
    QString pswd;  // as typed; the document holds it scrambled
    int sndTimeout = 10000;
    int rcvTimeout = 500;
    int retries = 1;

    // The port "Not Used" (string 125 as the screen shows it).
    void SetDefaults(int ownService);
};

// The link to a Brannic panel: the same four interfaces as the Brannic network page.
struct BnLinkSettings {
    int commType = 0;  // 0 serial, 1 USB, 2 serial server, 3 TCP/IP client, 4 TCP/IP server
    QString port;
    QString baud;
    uint32_t tcpIp = 0;  // serial server
    int tcpPort = 10001;
    SmsIpPair client;
    int serverPort = 810;
    std::array<uint32_t, 2> serverIp{};

    void SetDefaults();
};

struct SmsSettings {
    int alarmHold = 5;
    int queueTime = 0;
    SmsTcpSettings tcp;
    GTxtSettings gtxt;
    BnLinkSettings bn;
    std::array<uint32_t, 2> onGuard{};  // ids 1 and 2; only the first has a control
    bool genetec = false;

    void SetDefaults(int ownService);
};

// ---- the section

// Reads the SMS section, entered just behind its start tag (whose attributes are still readable), up to
// its end tag. ownService stands for net 0 and keeps the own references; descs (the ten descriptors)
// decide whether a reference to another service is kept. A "com" of 0 reads as "Not Used". Sets
// g_OnGuardConfigured. 0, or 149 when a QV output was dropped.
// A value outside its row's meaning is told at its line: a number of a range, a text beyond its limit
// and a rate that is no number are taken as written (the pages refuse Save over them); a yes/no is on
// for any number but 0 and bits give their four, as ever; a choice of no entry and an address that is
// none leave the value as it was; a QV output that its node lacks is dropped, and one of the own
// service is checked once its nodes are read.
int ReadSmsSection(CXmlStream& xml, SmsSettings& s, int ownService, const CNetDesc* descs);

// Writes the section. A client's QV output is written only when its node is in the descriptors (the
// type comes from there); a serial port without a number is not written.
void WriteSmsSection(CXmlStream& xml, const SmsSettings& s, const CNetDesc* descs);

// The report lines: one per client that drives an existing output while offline; the keep-alive.
void ExportSmsQVOutputs(QIODevice& file, const SmsSettings& s, const CNetDesc* descs);
void ExportSmsText(QIODevice& file, const SmsSettings& s);

// ---- helpers shared with the pages

// A text as typed, after the stream's unescaping: the text of a reference to a character XML cannot
// hold ("&#0;", as the writer writes one) is that character (the U+0000 of a scrambled password).
QString SmsXmlUntext(QStringView text);
// A hexadecimal field rewritten for an encoding: trimmed; empty stays empty; otherwise its number cut
// to 8 bits ("%02X", ASCII) or 16 bits ("%04X", Unicode).
QString RecodeHexField(const QString& text, int encoding);
