#pragma once
// The base of the assignment pages: small child dialogs that each edit one part of a point's
// assignment record (PntAsgn or OutptAsgn) and remember the values last entered per user.
//
// How a host (point dialog, SMS, redundancy or QVS Link page) uses a page:
//   1. Hold it as a member, constructed with the template it wants (e.g. CAsgnOnGPnt m_onG{IDD_ASGN_ONG_ALARM}).
//   2. Before creating it set m_nKind (AsgnKind) and what the page takes from the host: for CAsgnQVPnt
//      SetNetTable(owner->NetDescs(), serviceNo - 1) and, where the network is fixed, m_bNetChoosable.
//   3. CreatePage(hostWindow): builds the controls and reads the remembered values of its kind.
//   4. Place(rect) in the host's coordinates (a tab control's DisplayRect or a hidden frame's geometry);
//      ShowPage(true/false) with the tab selection.
//   5. Fix what the host fixes (CAsgnOnGPnt::SetStatusFixed), for a Text page SetDefaultTexts, then
//      SetAssignment(stored part).
//   6. When the user confirms: Validate() (the page's data exchange: range messages, false keeps the host
//      open); then clear the host's part to zero and GetAssignment(part). A page that is not enabled
//      leaves the Brannic, OnGuard and Genetec parts untouched, so the cleared part stays none.
//      GetAssignment also writes the remembered values (profile section "Config").
// Pages of tabs that are not shown are validated and collected like the shown one. A host that does not
// offer a page at all (OnGuard without a server, Genetec without the gateway) keeps the stored part itself
// and only calls StoreProfile(). m_bModified tells whether the user changed anything since the last
// SetAssignment (CAsgnQVPnt::SetAssignment leaves it alone).
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/framework/Dialog.h"

class CAsgnPnt : public CDialog
{
    Q_OBJECT
public:
    explicit CAsgnPnt(unsigned templateId, QWidget* parent = nullptr);

    // Builds the page as a child of host and initialises it (remembered values of m_nKind).
    bool CreatePage(QWidget* host);
    // Puts the page into rect (host coordinates): at its top-left corner, grown to fill it.
    void Place(const QRect& rect);
    void ShowPage(bool show);
    // The page's data exchange with its range checks; false after the message was shown.
    bool Validate() { return UpdateData(true); }
    // Whether the page holds an assignment (its Enable box).
    bool IsAsgnEnabled() const { return m_bEnabled; }
    // Keeps the user from ticking Enable (an input without supervision); what is shown stays.
    void DisableEnableBox();
    // Writes the remembered values of the page's kind from what it shows now (values out of range are
    // brought into it first). GetAssignment calls it; hosts call it for pages they do not offer.
    virtual void StoreProfile() {}

    bool m_bModified = false;
    int m_nKind = ASGNKIND_ALRM;

    static constexpr int IDC_ENABLE = 1124;

    // The profile infix of a kind: "Alrm", "Suprv", "PreA", "" (kind 3 has its own names), "Redun".
    static QString KindInfix(int kind);

protected:
    bool OnInitDialog() override;
    // Esc is the host's (Enter inside a page closes nothing: the framework's page OK).
    void OnCancel() override;

    // What follows the Enable box: the page's other controls.
    virtual void UpdateEnabling() {}
    // Writes the members to the controls (not a user change) and applies the enabling; a page showing a
    // stored part or its remembered values also starts unmodified.
    void Refresh(bool unmodified);

    int ReadProfileInt(const QString& entry, int def) const;
    void WriteProfileInt(const QString& entry, int value) const;
    // Marks every user change of a control (edit changes, clicks, list choices).
    void TrackChanges(std::initializer_list<int> editIds, std::initializer_list<int> buttonIds);

    bool m_bEnabled = false;
    // Set while the page itself writes its controls, so that their change notices are not the user's.
    bool m_bLoading = false;
};
