#pragma once
// The "Point" dialog of a fan-out of an Alarm Logic Engine output (template 205): its description, what
// activates the output (the output pages) and its eight drives, each a full alarm-type assignment shown
// one at a time on one set of pages. A drive tab is ticked while its drive holds anything. Written into
// the node on OK only.
#include "vistrel/assign/CPointDlg.h"

class CCfigFanout : public CPointDlg
{
    Q_OBJECT
public:
    CCfigFanout(CNode** nodeTable, int index, int number, ICfigOwner* owner, QWidget* parent = nullptr);

    // A drive holds an output, a Brannic point, an OnGuard zone, a Genetec alarm or a text.
    static bool IsDriveDefined(const PntAsgn& drive);

    COutptPageSet& ActPages() { return m_act; }
    CAlrmPageSet& DrivePages() { return m_drive; }
    CTabCtrlEx& ActTabs() { return m_actTabs; }
    CTabCtrlEx& DriveTabs() { return m_driveTabs; }
    CTabCtrlEx& DrivePageTabs() { return m_drivePageTabs; }
    int CurrentDrive() const { return m_nDrive; }
    const Fanout& WorkingRecord() const { return m_fanout; }

    static constexpr int IDC_DESC = 1146;
    static constexpr int IDC_ACT_TAB = 1131;
    static constexpr int IDC_DRIVE_PAGE_TAB = 1132;
    static constexpr int IDC_DRIVE_TAB = 1174;
    static constexpr int IDC_DRIVE_FRAME = 1175;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Refuses a drive change while a drive page fails its validation.
    bool OnDriveChanging();
    void OnDriveChange();
    void CollectDrive();
    void ShowDrive();
    bool ValidateDrivePages();

    CNode* m_pNode;
    int m_nNumber;
    QString m_desc;
    Fanout m_fanout;        // working copy
    int m_nDrive = 0;
    bool m_bActOnG = true;  // the activation OnGuard page is offered
    AsgnOffer m_driveOffer;
    OutptAsgn m_storedOutpt;
    CTabCtrlEx m_actTabs;
    CTabCtrlEx m_driveTabs;
    CTabCtrlEx m_drivePageTabs;
    COutptPageSet m_act;
    CAlrmPageSet m_drive;
};
