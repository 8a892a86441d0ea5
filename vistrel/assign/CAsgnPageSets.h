#pragma once
// The page sets the point dialogs are built from: the five alarm-type pages of one condition (or one
// fan-out drive), and the three pages of what drives an output. A set creates, places, shows, validates
// and collects its pages together; the pages a dialog does not offer carry the stored part through.
#include <QRect>
#include <vector>

#include "vistrel/assign/CAsgnBnPnt.h"
#include "vistrel/assign/CAsgnGTecPnt.h"
#include "vistrel/assign/CAsgnGTxt.h"
#include "vistrel/assign/CAsgnOnGPnt.h"
#include "vistrel/assign/CAsgnQVPnt.h"

class CNetDesc;
class CTabCtrlEx;

// Which of the optional pages a dialog offers.
struct AsgnOffer {
    bool onGuard = true;
    bool genetec = true;
};

// Pages numbered by their position; created, placed and shown together.
class CAsgnPageList
{
public:
    // Kind of every page, set before Create.
    void SetKind(int kind);
    bool Create(QWidget* host);
    void Place(const QRect& rect);
    // Shows the page of that number and hides the others (an unknown number shows the first).
    void ShowPage(int page);
    CAsgnPnt* Page(int page);
    // After page's check failed: its tab selected, it shown and the focus in its failing control.
    void ShowFailed(CTabCtrlEx& tabs, int page);

protected:
    std::vector<CAsgnPnt*> m_list;
};

// QV Output, Text, Brannic Output, OnGuard, Genetec (page numbers ASGNPAGE_*).
class CAlrmPageSet : public CAsgnPageList
{
public:
    explicit CAlrmPageSet(unsigned onGuardTemplate = IDD_ASGN_ONG_ALARM);

    void SetNetTable(const CNetDesc* descs, int presetIndex);

    // Shows a stored assignment on the five pages.
    void SetAssignment(const PntAsgn& stored);
    // The number of the first offered page that fails validation, -1 when all pass.
    int Validate(const AsgnOffer& offer);
    // The parts as the pages give them, cleared first so that a page that is not enabled stores none;
    // the pages not offered give the stored part unchanged (they only remember their values).
    PntAsgn Collect(const PntAsgn& stored, const AsgnOffer& offer);

    CAsgnQVPnt m_qv;
    CAsgnGTxt m_text;
    CAsgnBnPnt m_bn;
    CAsgnOnGPnt m_onG;
    CAsgnGTecPnt m_gtec;
};

// Text, Brannic Input, OnGuard relay (page numbers OUTPTPAGE_*), all of kind 3.
class COutptPageSet : public CAsgnPageList
{
public:
    COutptPageSet();

    void SetAssignment(const OutptAsgn& stored);
    int Validate(bool onGuardOffered);
    OutptAsgn Collect(const OutptAsgn& stored, bool onGuardOffered);

    CAsgnGTxt m_text;
    CAsgnBnPnt m_bn;
    CAsgnOnGPnt m_onG;
};

// Tabs of the alarm-type pages: "QV Output" (0), "Text" (1), "Brannic Output" (2), then "OnGuard" (3)
// and "Genetec" (4) when offered.
void InsertAlrmTabs(CTabCtrlEx& tabs, const AsgnOffer& offer);
// Tabs of the output pages: "Text" (0), "Brannic Input" (1), "OnGuard" (2) when offered.
void InsertOutptTabs(CTabCtrlEx& tabs, bool onGuardOffered);
// The page number of the selected tab (its item data); 0 for none.
int SelectedPage(const CTabCtrlEx& tabs);
