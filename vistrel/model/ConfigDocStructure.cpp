#include "vistrel/model/ConfigDocStructure.h"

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
    T_LEAF,  // an empty element: nothing inside
    T_TEXT,  // a text: nothing but text inside
    T_ID_LEAF,       // an empty element that stands once in its parent by its id
    T_ID_LEAF2,      // the same for a second name beside it (a type is one kind of element)
    T_CHANNEL_LEAF,  // likewise by its channel
    T_COUNT
};

constexpr XmlChildType kFile[] = {{u"QV_Serv", T_ROOT}};
constexpr XmlChildType kRoot[] = {{u"SMS", T_SMS},         {u"REDUN", T_REDUN}, {u"DRK", T_DRK}, {u"XBAR", T_XBAR},
                                  {u"LOGGING", T_LOGGING}, {u"NIU", T_NIU},     {u"NODES", T_NODES}};
// SMS: the clients with their QV output, generic text, the Brannic link (also the older empty forms of
// CLIENT and BRANNIC), OnGuard, Genetec and the key file.
constexpr XmlChildType kSms[] = {{u"CLIENT", T_SMS_CLIENT}, {u"GTEXT", T_GTEXT}, {u"BRANNIC", T_SMS_BRANNIC},
                                 {u"OnGUARD", T_ID_LEAF},   {u"GENETEC", T_LEAF}, {u"TLS_LOC", T_LEAF}};
constexpr XmlChildType kSmsClient[] = {{u"QV_PNT", T_LEAF}};
// The generic text and its HTTP settings number their clients alike: a lost HTTP start tag must not
// read as copies.
constexpr XmlChildType kGText[] = {{u"SERIAL", T_LEAF}, {u"CLIENT", T_LEAF}, {u"SERVER", T_LEAF},
                                   {u"UDP", T_LEAF},    {u"HTTP", T_HTTP},   {u"KEEP_ALIVE", T_TEXT}};
constexpr XmlChildType kHttp[] = {{u"CLIENT", T_LEAF}, {u"URI", T_TEXT}, {u"CRED", T_TEXT}, {u"PSWD", T_TEXT}};
// The interface entries of a Brannic link: the SMS section's and the Brannic network page's NIU.
constexpr XmlChildType kBnLink[] = {{u"SERIAL", T_LEAF}, {u"TCP", T_LEAF}, {u"CLIENT", T_ID_LEAF}, {u"SERVER", T_LEAF}};
// The mate-offline assignment.
constexpr XmlChildType kRedun[] = {{u"QV_PNT", T_LEAF},  {u"GTXT_ON", T_TEXT}, {u"GTXT_OFF", T_TEXT},
                                   {u"BRANNIC", T_LEAF}, {u"OnG", T_LEAF},     {u"GENETEC", T_LEAF}};
constexpr XmlChildType kDrk[] = {{u"CLIENT", T_ID_LEAF}};
constexpr XmlChildType kXBar[] = {{u"QVS", T_QVS}};
constexpr XmlChildType kQvs[] = {{u"QV_PNT", T_LEAF}};
constexpr XmlChildType kLogging[] = {{u"ELOG", T_LEAF}, {u"EVAD", T_LEAF}};
// Numbered channels (Velmor, TRL, Pellix, Ostrel) or the Brannic interface entries.
constexpr XmlChildType kNiu[] = {{u"CHANNEL", T_ID_LEAF}, {u"SERIAL", T_LEAF}, {u"TCP", T_LEAF},
                                 {u"CLIENT", T_ID_LEAF2}, {u"SERVER", T_LEAF}};
// The nodes; in Snv documents also the audio channels and public-address relays after them.
constexpr XmlChildType kNodes[] = {{u"NODE", T_NODE}};
constexpr XmlChildType kSvNodes[] = {{u"NODE", T_NODE}, {u"AUDIO", T_CHANNEL_LEAF}, {u"PA", T_PA}};
constexpr XmlChildType kPa[] = {{u"RELAY", T_LEAF}};
// The point elements; a Lumeda unit also has its topology and sources.
constexpr XmlChildType kNode[] = {{u"SMRY", T_POINT}, {u"COMM", T_POINT}, {u"DIAG", T_POINT}, {u"INPT", T_POINT},
                                  {u"OUTPT", T_POINT}};
constexpr XmlChildType kLdNode[] = {{u"SMRY", T_POINT},  {u"COMM", T_POINT}, {u"DIAG", T_POINT}, {u"INPT", T_POINT},
                                    {u"OUTPT", T_POINT}, {u"TOPOL", T_TEXT}, {u"SRC", T_LEAF}};
// An assignment; a Velmor point also has its logic element, audio channel and fan-out.
constexpr XmlChildType kPoint[] = {{u"QV_PNT", T_LEAF},   {u"BRANNIC", T_LEAF}, {u"GTXT_ON", T_TEXT},
                                   {u"GTXT_OFF", T_TEXT}, {u"OnG", T_LEAF},     {u"GENETEC", T_LEAF}};
constexpr XmlChildType kVmPoint[] = {{u"QV_PNT", T_LEAF},   {u"BRANNIC", T_LEAF}, {u"GTXT_ON", T_TEXT},
                                     {u"GTXT_OFF", T_TEXT}, {u"OnG", T_LEAF},     {u"GENETEC", T_LEAF},
                                     {u"LOGIC", T_LOGIC},   {u"AUDIO", T_TEXT},   {u"FANOUT", T_FANOUT}};
// Before the family is known (the root's own tag): every family's elements together.
constexpr XmlChildType kAnyNodes[] = {{u"NODE", T_NODE}, {u"AUDIO", T_CHANNEL_LEAF}, {u"PA", T_PA}};
constexpr XmlChildType kAnyNode[] = {{u"SMRY", T_POINT},  {u"COMM", T_POINT}, {u"DIAG", T_POINT}, {u"INPT", T_POINT},
                                     {u"OUTPT", T_POINT}, {u"TOPOL", T_TEXT}, {u"SRC", T_LEAF}};
constexpr XmlChildType kLogic[] = {{u"QV_PNT", T_ID_LEAF}};
constexpr XmlChildType kFanout[] = {{u"DRIVE", T_DRIVE}};
constexpr XmlChildType kDrive[] = {{u"QV_PNT", T_LEAF},   {u"BRANNIC", T_LEAF}, {u"GTXT_ON", T_TEXT},
                                   {u"GTXT_OFF", T_TEXT}, {u"OnG", T_LEAF},     {u"GENETEC", T_LEAF}};

template <size_t N>
constexpr XmlElemType Type(const XmlChildType (&children)[N])
{
    return XmlElemType{children, int(N)};
}

// A section stands once in the root, a node once by its address, a client once by its id: a later copy
// is read and reported.
template <size_t N>
constexpr XmlElemType Once(const XmlChildType (&children)[N], const char16_t* key = u"")
{
    return XmlElemType{children, int(N), false, key};
}

struct DocTypes {
    XmlElemType types[T_COUNT];
};

// One family's types: the levels where the families differ are given, the others are shared.
constexpr DocTypes Family(XmlElemType nodes, XmlElemType node, XmlElemType point)
{
    nodes.key = u"";
    node.key = u"id";
    return DocTypes{{
        Type(kFile),  Type(kRoot), Once(kSms),  Once(kSmsClient, u"id"), Type(kGText),   Type(kHttp), Type(kBnLink),
        Once(kRedun), Once(kDrk),  Once(kXBar), Once(kQvs, u"id"),       Once(kLogging), Once(kNiu),  nodes,
        Type(kPa),    node,        point,       Type(kLogic),            Type(kFanout),  Once(kDrive, u"id"),
        XmlElemType{nullptr, 0},   XmlElemType{nullptr, 0, true},        XmlElemType{nullptr, 0, false, u"id"},
        XmlElemType{nullptr, 0, false, u"id"},                           XmlElemType{nullptr, 0, false, u"channel"},
    }};
}

constexpr DocTypes kAny = Family(Type(kAnyNodes), Type(kAnyNode), Type(kVmPoint));
constexpr DocTypes kPlain = Family(Type(kNodes), Type(kNode), Type(kPoint));
constexpr DocTypes kVm = Family(Type(kNodes), Type(kNode), Type(kVmPoint));
constexpr DocTypes kSv = Family(Type(kSvNodes), Type(kNode), Type(kPoint));
constexpr DocTypes kLd = Family(Type(kNodes), Type(kLdNode), Type(kPoint));

constexpr XmlStructure kAnyStructure{kAny.types, T_COUNT};
constexpr XmlStructure kPlainStructure{kPlain.types, T_COUNT};
constexpr XmlStructure kVmStructure{kVm.types, T_COUNT};
constexpr XmlStructure kSvStructure{kSv.types, T_COUNT};
constexpr XmlStructure kLdStructure{kLd.types, T_COUNT};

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
    case NETTYPE_SNV: return kSvStructure;
    case NETTYPE_LD: return kLdStructure;
    default: return kPlainStructure;
    }
}
