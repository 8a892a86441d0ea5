#pragma once
// How a node page opens the dialog of a point row. The node pages build the point dialog of the row's
// kind, run it modally and, on OK, rebuild the row's text and stamp the version; the dialogs themselves
// live with the assignment pages and are installed here when the program starts, so the node pages
// never name their classes and tests can put a double in their place.
#include <functional>

class CNode;
class ICfigOwner;
class QWidget;

enum CfigPointDlgKind : int {
    CFIG_PTDLG_DIAG = 0,    // summary, communication or diagnostic point (group 1..3)
    CFIG_PTDLG_INPT = 1,    // an input: alarm and supervision
    CFIG_PTDLG_INPT2 = 2,   // an input with pre-alarm: the three conditions
    CFIG_PTDLG_OUTPT = 3,   // an output
    CFIG_PTDLG_CHAN = 4,    // an audio channel of an Audio Mux
    CFIG_PTDLG_LOGIC = 5,   // a logic element of an Alarm Logic Engine
    CFIG_PTDLG_FANOUT = 6,  // a fan-out of an Alarm Logic Engine
};

struct CfigPointDlgArgs {
    int kind = CFIG_PTDLG_DIAG;
    CNode** nodes = nullptr;  // the page's node array
    int capacity = 0;         // its number of slots
    int slot = 0;             // the node's index in the array (never its address)
    int group = 0;            // for CFIG_PTDLG_DIAG: 1 summary, 2 communication, 3 diagnostic
    int point = 0;            // the point, channel, element or fan-out number, from 1
    ICfigOwner* owner = nullptr;
    QWidget* parent = nullptr;

    CNode* Node() const { return nodes && slot >= 0 && slot < capacity ? nodes[slot] : nullptr; }
};

// Runs the dialog; IDOK after it has written the node, anything else when the node is unchanged.
using CfigPointDlgRunner = std::function<int(const CfigPointDlgArgs&)>;

// Replaces the runner; an empty one restores the default, which shows nothing and answers IDCANCEL.
void SetCfigPointDlgRunner(CfigPointDlgRunner runner);
int RunCfigPointDlg(const CfigPointDlgArgs& args);
