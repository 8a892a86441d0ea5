#pragma once
// What the point dialogs share: the configuration dialog they were opened from (service number and the
// ten network descriptors), the common background, the remembered choices, and for the dialogs of
// alarm-type points the tabs over one page set per condition.
#include <memory>
#include <vector>

#include "vistrel/assign/CAsgnPageSets.h"
#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/framework/Dialog.h"

class ICfigOwner;
class CNetDesc;
class CNode;

class CPointDlg : public CDialog
{
    Q_OBJECT
public:
    CPointDlg(unsigned templateId, ICfigOwner* owner, QWidget* parent);

    // The service being configured (0 without an owner) and its ten network descriptors (or null).
    int ServiceNo() const;
    const CNetDesc* NetDescs() const;

    static constexpr int IDC_ASGN_TAB = 1131;

protected:
    bool OnInitDialog() override;
    static int ReadProfileInt(const char* entry, int def);
    static void WriteProfileInt(const char* entry, int value);
    // The geometry of a hidden frame control, or the display area of a tab control, in dialog coordinates.
    QRect FrameRect(int id) const;

    ICfigOwner* m_pOwner;
};

// A dialog of an alarm-type point: tabs 1131 choose the page shown in every condition's page set.
class CAlrmPointDlg : public CPointDlg
{
    Q_OBJECT
public:
    CAlrmPointDlg(unsigned templateId, ICfigOwner* owner, QWidget* parent);

    // The page set of condition i.
    CAlrmPageSet& Condition(int i) { return *m_conds[size_t(i)]; }
    int ConditionCount() const { return int(m_conds.size()); }
    CTabCtrlEx& AsgnTabs() { return m_asgnTabs; }
    const AsgnOffer& Offer() const { return m_offer; }

protected:
    // Makes count page sets of the given kinds (OnGuard template onGTemplate), with the network table.
    void MakeConditions(int count, const int* kinds, unsigned onGTemplate);
    // Creates the sets' pages in the frames (or the tab's display area for frame 0), the tabs as offered,
    // and selects the remembered "Asgn" page.
    void CreateConditions(const int* frames);
    // The tab the user chose: shows its page in every condition and remembers it as "Asgn".
    void OnAsgnTabChange();
    // Validates every condition, the first first; on a failure its page is brought to the front.
    bool ValidateConditions();
    void ShowAsgnPage(int page);

    CTabCtrlEx m_asgnTabs;
    std::vector<std::unique_ptr<CAlrmPageSet>> m_conds;
    AsgnOffer m_offer;
};
