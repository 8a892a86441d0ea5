#pragma once
// What the assignment pages and point dialogs share, free of widgets: the kinds that choose a page's
// remembered values, the page numbers the tabs carry, and whether an OnGuard server is configured.
#include "vistrel/model/NodeRecords.h"

// The kind of a page: selects its remembered values in the profile and a few rules.
enum AsgnKind : int {
    ASGNKIND_ALRM = 0,   // alarm conditions, and every host that sets no kind
    ASGNKIND_SUPRV = 1,  // supervision conditions
    ASGNKIND_PREA = 2,   // pre-alarm conditions
    ASGNKIND_INPUT = 3,  // what drives an output (Brannic Input, OnGuard relay, output texts)
    ASGNKIND_REDUN = 4,  // the Mate Offline pages of the redundancy page and the QVS Link dialog
};

// Page numbers of the alarm-type pages: the item data of their tabs and the remembered "Asgn".
enum AsgnPage : int {
    ASGNPAGE_QV = 0,
    ASGNPAGE_TEXT = 1,
    ASGNPAGE_BN = 2,
    ASGNPAGE_ONG = 3,
    ASGNPAGE_GTEC = 4,
};

// Page numbers of the output-type pages (what drives an output): the remembered "AsgnOutpt".
enum OutptPage : int {
    OUTPTPAGE_TEXT = 0,
    OUTPTPAGE_BN = 1,
    OUTPTPAGE_ONG = 2,
};

// Templates of the pages; the host picks one when it constructs a page.
enum AsgnTemplate : unsigned {
    IDD_ASGN_QVPNT = 180,
    IDD_ASGN_ONG_ZONE = 181,      // Panel, Zone, "Fail"/"Fault"
    IDD_ASGN_BNPNT = 182,
    IDD_ASGN_GTXT = 183,          // "Active:" / "Inactive:"
    IDD_ASGN_ONG_RELAY = 186,     // Panel, Relay, no status
    IDD_ASGN_ONG_ALARM = 187,     // Panel, Zone, "Alarm"/"Tamper"
    IDD_ASGN_GTXT_OUTPT = 189,    // "Activate:" / "Deactivate:"
    IDD_ASGN_QVPNT_DLG = 194,     // the modal QV Output dialog
    IDD_ASGN_GTEC = 203,
};

// The profile section of every remembered choice of the pages and point dialogs.
inline constexpr const char* kAsgnProfileSection = "Config";

// An OnGuard server is configured: true at start; the SMS section reader sets it exactly when one of
// its two server addresses is not 0; nothing else changes it.
extern bool g_OnGuardConfigured;

// Either text of an assignment is not empty.
inline bool HasGTxtAsgn(const TextPair& texts)
{
    return !texts[0].isEmpty() || !texts[1].isEmpty();
}
inline bool HasGTxtAsgn(const PntAsgn& a)
{
    return !a.onText.IsEmpty() || !a.offText.IsEmpty();
}
inline bool HasGTxtAsgn(const OutptAsgn& a)
{
    return !a.onText.IsEmpty() || !a.offText.IsEmpty();
}
