#include "vistrel/model/ConfigDocStructure.h"

#include <cstddef>

#include "vistrel/model/DevTypes.h"

namespace {

enum DocType : int {
    T_FILE = 0,
    T_ROOT,
    T_SMS,
    T_SMS_CLIENT,
    T_GTEXT,
    T_HTTP,
    T_SMS_BRANNIC,
    T_REDUN,
    T_DRK,
    T_XBAR,
    T_QVS,
    T_LOGGING,
    T_NIU,
    T_NODES,
    T_PA,
    T_NODE,
    T_POINT,
    T_LOGIC,
    T_FANOUT,
    T_DRIVE,
    T_LEAF,  // an empty element without attributes
    T_TEXT,  // a text: nothing but text inside, no attributes
    // Empty elements, each kind with the attributes it has:
    T_QV_PNT,
    T_ASGN_BRANNIC,
    T_ASGN_ONG,
    T_ASGN_GENETEC,
    T_GT_SERIAL,
    T_IP_CLIENT,  // a client of the generic text or its HTTP settings: numbered, but not told as copies
    T_SERVER,
    T_UDP,
    T_BN_SERIAL,
    T_BN_TCP,
    T_BN_CLIENT,     // stands once in its parent by its id
    T_ONGUARD,       // likewise
    T_DRK_CLIENT,    // likewise
    T_LOGIC_SRC,     // likewise
    T_CHANNEL,       // likewise
    T_SMS_GENETEC,
    T_TLS_LOC,
    T_LOG_DAYS,
    T_LD_SRC,
    T_RELAY,
    T_SV_AUDIO,      // stands once in its parent by its channel
    T_KEEP_ALIVE,    // a text with attributes
    T_VM_AUDIO,      // likewise
    T_POINT_INPT,    // an input's point element: it has a condition
    T_POINT_OUTPT,   // an output's point element
    T_ASGN_ONG_RELAY,  // an output's OnGuard relay: no status
    T_COUNT
};

using Names = std::u16string_view;

constexpr XmlChildType kFile[] = {{u"QV_Serv", T_ROOT}};
constexpr XmlChildType kRoot[] = {{u"SMS", T_SMS},         {u"REDUN", T_REDUN}, {u"DRK", T_DRK}, {u"XBAR", T_XBAR},
                                  {u"LOGGING", T_LOGGING}, {u"NIU", T_NIU},     {u"NODES", T_NODES}};
// SMS: the clients with their QV output, generic text, the Brannic link (also the older empty forms of
// CLIENT and BRANNIC), OnGuard, Genetec and the key file.
constexpr XmlChildType kSms[] = {{u"CLIENT", T_SMS_CLIENT}, {u"GTEXT", T_GTEXT},       {u"BRANNIC", T_SMS_BRANNIC},
                                 {u"OnGUARD", T_ONGUARD},   {u"GENETEC", T_SMS_GENETEC}, {u"TLS_LOC", T_TLS_LOC}};
constexpr XmlChildType kSmsClient[] = {{u"QV_PNT", T_QV_PNT}};
// The generic text and its HTTP settings number their clients alike: a lost HTTP start tag must not
// read as copies.
constexpr XmlChildType kGText[] = {{u"SERIAL", T_GT_SERIAL}, {u"CLIENT", T_IP_CLIENT}, {u"SERVER", T_SERVER},
                                   {u"UDP", T_UDP},          {u"HTTP", T_HTTP},        {u"KEEP_ALIVE", T_KEEP_ALIVE}};
constexpr XmlChildType kHttp[] = {{u"CLIENT", T_IP_CLIENT}, {u"URI", T_TEXT}, {u"CRED", T_TEXT}, {u"PSWD", T_TEXT}};
// The interface entries of a Brannic link: the SMS section's and the Brannic network page's NIU.
constexpr XmlChildType kBnLink[] = {{u"SERIAL", T_BN_SERIAL}, {u"TCP", T_BN_TCP}, {u"CLIENT", T_BN_CLIENT},
                                    {u"SERVER", T_SERVER}};
// The mate-offline assignment.
constexpr XmlChildType kRedun[] = {{u"QV_PNT", T_QV_PNT},         {u"GTXT_ON", T_TEXT},  {u"GTXT_OFF", T_TEXT},
                                   {u"BRANNIC", T_ASGN_BRANNIC}, {u"OnG", T_ASGN_ONG}, {u"GENETEC", T_ASGN_GENETEC}};
constexpr XmlChildType kDrk[] = {{u"CLIENT", T_DRK_CLIENT}};
constexpr XmlChildType kXBar[] = {{u"QVS", T_QVS}};
constexpr XmlChildType kQvs[] = {{u"QV_PNT", T_QV_PNT}};
constexpr XmlChildType kLogging[] = {{u"ELOG", T_LOG_DAYS}, {u"EVAD", T_LOG_DAYS}};
// Numbered channels (Velmor, TRL, Pellix, Ostrel) or the Brannic interface entries; before the family
// is known, both.
constexpr XmlChildType kAnyNiu[] = {{u"CHANNEL", T_CHANNEL},   {u"SERIAL", T_BN_SERIAL}, {u"TCP", T_BN_TCP},
                                    {u"CLIENT", T_BN_CLIENT}, {u"SERVER", T_SERVER}};
constexpr XmlChildType kChannelNiu[] = {{u"CHANNEL", T_CHANNEL}};
// The nodes; in Snv documents also the audio channels and public-address relays after them.
constexpr XmlChildType kNodes[] = {{u"NODE", T_NODE}};
constexpr XmlChildType kSvNodes[] = {{u"NODE", T_NODE}, {u"AUDIO", T_SV_AUDIO}, {u"PA", T_PA}};
constexpr XmlChildType kPa[] = {{u"RELAY", T_RELAY}};
// The point elements; a Lumeda unit also has its topology and sources.
constexpr XmlChildType kNode[] = {{u"SMRY", T_POINT}, {u"COMM", T_POINT}, {u"DIAG", T_POINT}, {u"INPT", T_POINT_INPT},
                                  {u"OUTPT", T_POINT_OUTPT}};
constexpr XmlChildType kLdNode[] = {{u"SMRY", T_POINT},  {u"COMM", T_POINT}, {u"DIAG", T_POINT}, {u"INPT", T_POINT_INPT},
                                    {u"OUTPT", T_POINT_OUTPT}, {u"TOPOL", T_TEXT}, {u"SRC", T_LD_SRC}};
// An assignment; a Velmor point also has its logic element, audio channel and fan-out.
constexpr XmlChildType kPoint[] = {{u"QV_PNT", T_QV_PNT}, {u"BRANNIC", T_ASGN_BRANNIC}, {u"GTXT_ON", T_TEXT},
                                   {u"GTXT_OFF", T_TEXT}, {u"OnG", T_ASGN_ONG},         {u"GENETEC", T_ASGN_GENETEC}};
// An output's OnGuard element is a relay, without a status.
constexpr XmlChildType kOutptPoint[] = {{u"QV_PNT", T_QV_PNT}, {u"BRANNIC", T_ASGN_BRANNIC}, {u"GTXT_ON", T_TEXT},
                                        {u"GTXT_OFF", T_TEXT}, {u"OnG", T_ASGN_ONG_RELAY},   {u"GENETEC", T_ASGN_GENETEC}};
// A Velmor input also has its logic element; an output its audio channel and fan-out.
constexpr XmlChildType kVmInptPoint[] = {{u"QV_PNT", T_QV_PNT}, {u"BRANNIC", T_ASGN_BRANNIC}, {u"GTXT_ON", T_TEXT},
                                         {u"GTXT_OFF", T_TEXT}, {u"OnG", T_ASGN_ONG},         {u"GENETEC", T_ASGN_GENETEC},
                                         {u"LOGIC", T_LOGIC}};
constexpr XmlChildType kVmOutptPoint[] = {{u"QV_PNT", T_QV_PNT}, {u"BRANNIC", T_ASGN_BRANNIC}, {u"GTXT_ON", T_TEXT},
                                          {u"GTXT_OFF", T_TEXT}, {u"OnG", T_ASGN_ONG_RELAY},   {u"GENETEC", T_ASGN_GENETEC},
                                          {u"AUDIO", T_VM_AUDIO}, {u"FANOUT", T_FANOUT}};
// Before the family is known (the root's own tag): every family's elements together.
constexpr XmlChildType kAnyNodes[] = {{u"NODE", T_NODE}, {u"AUDIO", T_SV_AUDIO}, {u"PA", T_PA}};
constexpr XmlChildType kAnyNode[] = {{u"SMRY", T_POINT},  {u"COMM", T_POINT}, {u"DIAG", T_POINT}, {u"INPT", T_POINT_INPT},
                                     {u"OUTPT", T_POINT_OUTPT}, {u"TOPOL", T_TEXT}, {u"SRC", T_LD_SRC}};
constexpr XmlChildType kLogic[] = {{u"QV_PNT", T_LOGIC_SRC}};
constexpr XmlChildType kFanout[] = {{u"DRIVE", T_DRIVE}};
constexpr XmlChildType kDrive[] = {{u"QV_PNT", T_QV_PNT}, {u"BRANNIC", T_ASGN_BRANNIC}, {u"GTXT_ON", T_TEXT},
                                   {u"GTXT_OFF", T_TEXT}, {u"OnG", T_ASGN_ONG},         {u"GENETEC", T_ASGN_GENETEC}};

// The attributes each element has, as the readers take them and the writers write them (older forms
// included).
constexpr Names kNone[] = {u""};  // an element without attributes (the entry itself matches none)
constexpr Names aSms[] = {u"alarm_hold", u"queue_time", u"hold_time", u"locn_rprt", u"alarm_filter", u"pre_alarm"};
constexpr Names aSmsClient[] = {u"id", u"ip", u"TLS"};
constexpr Names aQvPnt[] = {u"net", u"node", u"type", u"pnt"};
constexpr Names aGText[] = {u"comm_type", u"encoding", u"msg_size", u"msg_fill", u"prefix1", u"prefix2", u"prefix3",
                            u"prefix4",   u"delim1",   u"delim2",   u"delim3",   u"delim4"};
constexpr Names aGtSerial[] = {u"com", u"baud", u"bits", u"stop", u"parity", u"flow"};
constexpr Names aIpClient[] = {u"id", u"ip", u"tcp"};
constexpr Names aServer[] = {u"tcp", u"ip1", u"ip2"};
constexpr Names aUdp[] = {u"listen", u"id", u"ip", u"udp"};
constexpr Names aHttp[] = {u"snd_timeout", u"rcv_timoeut", u"retries"};
constexpr Names aKeepAlive[] = {u"enable", u"period"};
constexpr Names aSmsBrannic[] = {u"comm_type", u"com", u"baud", u"ip", u"tcp"};
constexpr Names aBnSerial[] = {u"com", u"baud"};
constexpr Names aBnTcp[] = {u"ip", u"tcp"};
constexpr Names aOnGuard[] = {u"id", u"ip"};
constexpr Names aEnable[] = {u"enable"};
constexpr Names aTlsLoc[] = {u"location"};
constexpr Names aRedun[] = {u"primary", u"ip", u"ip1", u"ip2", u"mate_time"};
constexpr Names aAsgnBrannic[] = {u"pnt", u"type"};
constexpr Names aAsgnOnG[] = {u"pnl", u"pnt", u"type"};
constexpr Names aAsgnOnGRelay[] = {u"pnl", u"pnt"};
constexpr Names aPnt[] = {u"pnt"};
constexpr Names aId[] = {u"id"};
constexpr Names aDays[] = {u"days"};
constexpr Names aPoint[] = {u"id", u"desc"};
constexpr Names aInptPoint[] = {u"id", u"type", u"desc"};
constexpr Names aLogic[] = {u"oper", u"hold", u"elog", u"var1", u"var2", u"desc"};
constexpr Names aLogicSrc[] = {u"id", u"net", u"node", u"type", u"pnt", u"invert", u"trbl"};
constexpr Names aDesc[] = {u"desc"};
constexpr Names aVmAudio[] = {u"node", u"type", u"pnt"};
constexpr Names aLdSrc[] = {u"prim", u"alt"};
constexpr Names aSvAudio[] = {u"channel", u"label", u"ptt", u"tone", u"folder"};
constexpr Names aPa[] = {u"channel"};
constexpr Names aRelay[] = {u"prim_ip", u"secd_ip", u"id"};
// The families' own: NIU, its channels, NODES and NODE.
constexpr Names aVmNiu[] = {u"comm_type", u"timeout", u"startup", u"ack"};
constexpr Names aBaudNiu[] = {u"comm_type", u"baud"};
constexpr Names aOsNiu[] = {u"comm_type", u"baud", u"rply_time"};
constexpr Names aBnNiu[] = {u"comm_type", u"timeout"};
constexpr Names aNoteNiu[] = {u"comm_type"};
constexpr Names aChannel[] = {u"id", u"com", u"ip", u"tcp"};
constexpr Names aUsbChannel[] = {u"id", u"com", u"usb", u"ip", u"tcp"};
constexpr Names aNodes[] = {u"db_ver"};
constexpr Names aVmNodes[] = {u"net_length", u"time_sync", u"db_ver"};
constexpr Names aBnNodes[] = {u"time_sync", u"db_ver"};
constexpr Names aDnNodes[] = {u"db_ver",     u"global_enable", u"global_frequency", u"global_altfrequency",
                              u"hold_time",  u"bad_id",        u"satu_low",         u"satu_high",
                              u"satu_id",    u"ppd_low",       u"ppd_high",         u"enable",
                              u"test",       u"pull_pin",      u"man_down",         u"push_button",
                              u"low_batt",   u"id_oor",        u"invalid_id",       u"alt_freq_en",
                              u"multi_bc_en", u"repeat_transmit_en"};
constexpr Names aNode[] = {u"id", u"type", u"desc"};
constexpr Names aIpNode[] = {u"id", u"type", u"desc", u"ip"};
constexpr Names aVmNode[] = {u"id", u"type", u"desc", u"ip", u"userDesc"};
constexpr Names aLdNode[] = {u"id", u"type", u"desc", u"ip", u"tcp", u"zones"};
constexpr Names aKvNode[] = {u"id", u"type", u"desc", u"ip", u"logging", u"images"};
constexpr Names aBnNode[] = {u"id", u"type", u"desc", u"actv_inp", u"actv_outp"};
constexpr Names aOsNode[] = {u"id", u"type", u"desc", u"loop", u"tcp", u"ip"};
// Before the family is known: any family's.
constexpr Names aAnyNiu[] = {u"comm_type", u"timeout", u"startup", u"ack", u"baud", u"rply_time"};
constexpr Names aAnyNodes[] = {u"db_ver",     u"net_length", u"time_sync", u"global_enable", u"global_frequency",
                               u"global_altfrequency", u"hold_time", u"bad_id", u"satu_low", u"satu_high",
                               u"satu_id", u"ppd_low", u"ppd_high", u"enable", u"test", u"pull_pin", u"man_down",
                               u"push_button", u"low_batt", u"id_oor", u"invalid_id", u"alt_freq_en",
                               u"multi_bc_en", u"repeat_transmit_en"};
constexpr Names aAnyNode[] = {u"id",   u"type",  u"desc",    u"ip",     u"userDesc", u"tcp",      u"zones",
                              u"loop", u"logging", u"images", u"actv_inp", u"actv_outp"};

template <size_t N>
constexpr int Count(const Names (&names)[N])
{
    return +names == +kNone ? 0 : int(N);
}

template <size_t N, size_t A = 1>
constexpr XmlElemType Type(const XmlChildType (&children)[N], const Names (&attrs)[A] = kNone)
{
    return XmlElemType{children, int(N), false, nullptr, attrs, Count(attrs)};
}

// An element without children.
template <size_t A = 1>
constexpr XmlElemType Leaf(const Names (&attrs)[A] = kNone, const char16_t* key = nullptr, bool text = false)
{
    return XmlElemType{nullptr, 0, text, key, attrs, Count(attrs)};
}

// A section stands once in the root, a node once by its address, a client once by its id: a later copy
// is read and reported.
template <size_t N, size_t A = 1>
constexpr XmlElemType Once(const XmlChildType (&children)[N], const Names (&attrs)[A] = kNone, const char16_t* key = u"")
{
    return XmlElemType{children, int(N), false, key, attrs, Count(attrs)};
}

struct DocTypes {
    XmlElemType types[T_COUNT];
};

// What a family's document has of its own.
struct FamilyTypes {
    XmlElemType niu, channel, nodes, node, point, inptPoint, outptPoint;
};

template <size_t N, size_t A>
constexpr XmlElemType Niu(const XmlChildType (&children)[N], const Names (&attrs)[A])
{
    return Once(children, attrs);
}
template <size_t A>
constexpr XmlElemType Niu(std::nullptr_t, const Names (&attrs)[A])
{
    return XmlElemType{nullptr, 0, false, u"", attrs, Count(attrs)};
}

// One family's types: the levels where the families differ are given, the others are shared.
constexpr DocTypes Family(FamilyTypes f)
{
    f.nodes.key = u"";
    f.node.key = u"id";
    f.channel.key = u"id";
    return DocTypes{{
        Type(kFile),
        XmlElemType{kRoot, int(std::size(kRoot))},  // the root's attributes are its reader's to tell
        Once(kSms, aSms),
        Once(kSmsClient, aSmsClient, u"id"),
        Once(kGText, aGText),
        Once(kHttp, aHttp),
        Once(kBnLink, aSmsBrannic),
        Once(kRedun, aRedun),
        Once(kDrk),
        Once(kXBar),
        Once(kQvs, aId, u"id"),
        Once(kLogging),
        f.niu,
        f.nodes,
        Type(kPa, aPa),
        f.node,
        f.point,
        Once(kLogic, aLogic),
        Once(kFanout, aDesc),
        Once(kDrive, aId, u"id"),
        Leaf(),
        Leaf(kNone, u"", true),
        Leaf(aQvPnt, u""),
        Leaf(aAsgnBrannic, u""),
        Leaf(aAsgnOnG, u""),
        Leaf(aPnt, u""),
        Leaf(aGtSerial, u""),
        Leaf(aIpClient),
        Leaf(aServer, u""),
        Leaf(aUdp),
        Leaf(aBnSerial, u""),
        Leaf(aBnTcp, u""),
        Leaf(aIpClient, u"id"),
        Leaf(aOnGuard, u"id"),
        Leaf(aOnGuard, u"id"),
        Leaf(aLogicSrc, u"id"),
        f.channel,
        Leaf(aEnable, u""),
        Leaf(aTlsLoc, u""),
        Leaf(aDays, u""),
        Leaf(aLdSrc, u""),
        Leaf(aRelay),
        Leaf(aSvAudio, u"channel"),
        Leaf(aKeepAlive, u"", true),
        Leaf(aVmAudio, u"", true),
        f.inptPoint,
        f.outptPoint,
        Leaf(aAsgnOnGRelay, u""),
    }};
}

constexpr XmlElemType kChannelsOnly = Niu(kChannelNiu, aBaudNiu);

constexpr DocTypes kAny = Family({Niu(kAnyNiu, aAnyNiu), Leaf(aUsbChannel), Type(kAnyNodes, aAnyNodes),
                                  Type(kAnyNode, aAnyNode), Type(kPoint, aPoint), Type(kVmInptPoint, aInptPoint),
                                  Type(kVmOutptPoint, aPoint)});
constexpr DocTypes kVm = Family({Niu(kChannelNiu, aVmNiu), Leaf(aUsbChannel), Type(kNodes, aVmNodes),
                                 Type(kNode, aVmNode), Type(kPoint, aPoint), Type(kVmInptPoint, aInptPoint),
                                 Type(kVmOutptPoint, aPoint)});
constexpr DocTypes kTl = Family({kChannelsOnly, Leaf(aChannel), Type(kNodes, aNodes), Type(kNode, aNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kPx = Family({kChannelsOnly, Leaf(aChannel), Type(kNodes, aNodes), Type(kNode, aIpNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kOs = Family({Niu(kChannelNiu, aOsNiu), Leaf(aUsbChannel), Type(kNodes, aNodes),
                                 Type(kNode, aOsNode), Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kBn = Family({Niu(kBnLink, aBnNiu), Leaf(aChannel), Type(kNodes, aBnNodes), Type(kNode, aBnNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kDn = Family({Niu(nullptr, aNoteNiu), Leaf(aChannel), Type(kNodes, aDnNodes), Type(kNode, aIpNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kKv = Family({Niu(nullptr, aNoteNiu), Leaf(aChannel), Type(kNodes, aNodes), Type(kNode, aKvNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kSv = Family({Niu(nullptr, aNoteNiu), Leaf(aChannel), Type(kSvNodes, aNodes), Type(kNode, aIpNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});
constexpr DocTypes kLd = Family({Niu(nullptr, aNoteNiu), Leaf(aChannel), Type(kNodes, aNodes), Type(kLdNode, aLdNode),
                                 Type(kPoint, aPoint), Type(kPoint, aInptPoint),
                                 Type(kOutptPoint, aPoint)});

// A copy of an element that stands once is read alone: its entry is what the later copy gives.
constexpr XmlStructure kAnyStructure{kAny.types, T_COUNT, true};
constexpr XmlStructure kVmStructure{kVm.types, T_COUNT, true};
constexpr XmlStructure kTlStructure{kTl.types, T_COUNT, true};
constexpr XmlStructure kPxStructure{kPx.types, T_COUNT, true};
constexpr XmlStructure kOsStructure{kOs.types, T_COUNT, true};
constexpr XmlStructure kBnStructure{kBn.types, T_COUNT, true};
constexpr XmlStructure kDnStructure{kDn.types, T_COUNT, true};
constexpr XmlStructure kKvStructure{kKv.types, T_COUNT, true};
constexpr XmlStructure kSvStructure{kSv.types, T_COUNT, true};
constexpr XmlStructure kLdStructure{kLd.types, T_COUNT, true};

}  // namespace

const XmlStructure& ConfigDocStructure()
{
    return kAnyStructure;
}

QStringView ConfigDocRootName()
{
    return QStringView(kFile[0].name);
}

bool ConfigDocIsSection(QStringView name)
{
    for (const XmlChildType& section : kRoot)
        if (name == QStringView(section.name))
            return true;
    return false;
}

const XmlStructure& ConfigDocStructure(int netType)
{
    switch (netType) {
    case NETTYPE_VM: return kVmStructure;
    case NETTYPE_TL: return kTlStructure;
    case NETTYPE_PX: return kPxStructure;
    case NETTYPE_OS: return kOsStructure;
    case NETTYPE_BN: return kBnStructure;
    case NETTYPE_DN: return kDnStructure;
    case NETTYPE_KV: return kKvStructure;
    case NETTYPE_SNV: return kSvStructure;
    case NETTYPE_LD: return kLdStructure;
    default: return kAnyStructure;
    }
}
