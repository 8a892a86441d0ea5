#pragma once
// The REDUN section of QV.xml and the redundancy page's report lines, free of widgets: the two partner
// addresses, the mate timeout and what the service drives while its mate is offline.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "vistrel/model/BoundedText.h"
#include "vistrel/model/NodeRecords.h"

class CXmlStream;
class CNetDesc;
class QIODevice;
struct IpAddrRow;

// The Mate Offline assignment (its field order is not PntAsgn's).
struct RedunAsgn {
    int net = 0;
    int node = 0;
    int pnt = 0;      // 0 = no QV output
    int bnPnt = 0;    // stored zero-based
    int bnType = 0;   // 0 none, 1 Detection, 2 Tamper
    Text64 onText;
    Text64 offText;
    int onGPnl = 0;
    int onGPnt = 0;   // 0 = none
    int onGType = 0;  // 1 Fail, 2 Fault
    int gtecPnt = 0;  // 0 = none

    QVPnt Qv() const { return QVPnt{net, node, pnt}; }
    void SetQv(const QVPnt& q)
    {
        net = q.net;
        node = q.node;
        pnt = q.pnt;
    }
};

enum : int { REDUN_MATE_TIME_DEFAULT = 10 };
// What the values of REDUN mean; its children are the assignment elements (kQvPntValues and the rest).
inline constexpr ValueMeaning kRedunValues[] = {
    ValueYesNo(u"primary").OnUnlessZero(),  // the older form: this service is the primary one (not 0)
    ValueAddress(u"ip"),     // the older form: the mate
    ValueAddress(u"ip1"),
    ValueAddress(u"ip2"),
    ValueRange(u"mate_time", 10, 60).AsRead(),  // shown as written; the page refuses Save
};
// "Some point assignments have been deleted from the Redundancy configuration as targeted device not
// defined."
enum : int { IDS_REDUN_ASGN_DELETED = 150 };

struct RedunData {
    uint32_t primaryIp = 0;    // host order, first octet in the high byte; 0 = none
    uint32_t alternateIp = 0;
    int mateTime = REDUN_MATE_TIME_DEFAULT;
    RedunAsgn mateOffline;

    void SetDefaults() { *this = RedunData(); }
};

// What the reader needs of the configuration dialog.
struct RedunReadContext {
    int serviceNo = 0;
    const CNetDesc* netDescs = nullptr;              // the ten descriptors
    const std::vector<IpAddrRow>* ipAddrTable = nullptr;  // null when the system gave none
};

struct RedunReadResult {
    int problem = 0;      // 0 or IDS_REDUN_ASGN_DELETED
    bool children = false;  // the section was read to its end: the pages show the assignment again
};

// This computer's address on the mate's subnet: the first row of the table (network byte order) whose
// address agrees with the mate's (host order) under the row's mask; 0 when none does or there is no
// table.
uint32_t OwnAddressOnSubnet(const std::vector<IpAddrRow>* table, uint32_t mateIp);

// Reads REDUN entered just behind its start: the addresses and the timeout, then the children up to its
// end (none for the older form, `<REDUN ip=... primary=.../>`). A QV output of another service must
// name a node of that type there, else it is dropped and the result says so; one of the own network is
// kept as it is (its nodes are read later). What the pages cannot hold is told at its line: an address
// that is not one (the old value stays), a timeout beyond its range (taken: the page refuses Save), a
// text beyond its limit (cut), an output the node lacks and a Brannic, OnGuard or Genetec part with a
// value beyond its meaning (dropped).
RedunReadResult ReadRedunSection(CXmlStream& xml, const RedunReadContext& ctx, RedunData& data);

// Writes REDUN as it stands (the caller has collected the pages): nothing when both addresses are 0;
// the start tag on one line, the children that are set and the end tag on the next. A QV output whose
// target node is not found is left out.
void WriteRedunSection(CXmlStream& xml, const RedunData& data, const CNetDesc* netDescs);
// What the section holds beyond its addresses that a document without it does not give back: the
// timeout when not the default and each part of the assignment the writer would write.
QStringList RedunSettingsBeside(const RedunData& data, const CNetDesc* netDescs);

// The "Mate Offline" line of one report (CfigReport), when the assignment has that part.
void ExportRedunLine(QIODevice& file, int report, const RedunAsgn& asgn, const CNetDesc* netDescs);
