#include "vistrel/assign/CCfigFanout.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/model/CNode.h"

namespace {
constexpr unsigned kTickImages = 184;
constexpr int kTickCell = 12;
}  // namespace

CCfigFanout::CCfigFanout(CNode** nodeTable, int index, int number, ICfigOwner* owner, QWidget* parent)
    : CPointDlg(205, owner, parent), m_pNode(nodeTable && index >= 0 ? nodeTable[index] : nullptr),
      m_nNumber(number), m_drive(IDD_ASGN_ONG_ALARM)
{
    m_drive.SetKind(ASGNKIND_ALRM);
    OnNotify(IDC_ACT_TAB, TCN_SELCHANGE, [this] {
        int page = SelectedPage(m_actTabs);
        if (page != OUTPTPAGE_BN && page != OUTPTPAGE_ONG)
            page = OUTPTPAGE_TEXT;
        m_act.ShowPage(page);
        WriteProfileInt("AsgnOutpt", page);
    });
    OnNotify(IDC_DRIVE_PAGE_TAB, TCN_SELCHANGE, [this] {
        int page = SelectedPage(m_drivePageTabs);
        if (page < ASGNPAGE_QV || page > ASGNPAGE_GTEC)
            page = ASGNPAGE_QV;
        m_drive.ShowPage(page);
        WriteProfileInt("AsgnDrv", page);
    });
    OnNotify(IDC_DRIVE_TAB, TCN_SELCHANGE, [this] { OnDriveChange(); });
}

bool CCfigFanout::IsDriveDefined(const PntAsgn& d)
{
    return d.qv.pnt > 0 || d.bnType != 0 || d.onGPnt != 0 || d.gtecPnt != 0 || HasGTxtAsgn(d);
}

bool CCfigFanout::OnInitDialog()
{
    CPointDlg::OnInitDialog();
    setWindowTitle(m_pNode ? m_pNode->GetOutptName(m_nNumber) : QString());
    if (m_pNode)
        m_pNode->GetFanout(m_nNumber, m_fanout);
    m_desc = m_fanout.desc.Str();

    // What activates the output.
    m_bActOnG = g_OnGuardConfigured;
    m_actTabs.Attach(Item<CTabCtrl>(IDC_ACT_TAB));
    InsertOutptTabs(m_actTabs, m_bActOnG);
    m_act.Create(this);
    m_act.Place(FrameRect(IDC_ACT_TAB));
    m_actTabs.SelectByData(ReadProfileInt("AsgnOutpt", 0));
    m_act.ShowPage(SelectedPage(m_actTabs));
    if (const OutptAsgn* rec = m_pNode ? m_pNode->OutptAsgnRec(m_nNumber) : nullptr)
        m_storedOutpt = *rec;
    m_act.SetAssignment(m_storedOutpt);

    // The drive tabs on the frame's rectangle, ticked where a drive holds anything.
    m_driveTabs.Attach(Item<CTabCtrl>(IDC_DRIVE_TAB));
    if (QWidget* frame = GetDlgItem(IDC_DRIVE_FRAME))
        m_driveTabs.Ctrl()->setGeometry(frame->geometry());
    m_driveTabs.SetImageList(LoadImageList(kTickImages, kTickCell));
    for (int i = 0; i < FANOUT_DRIVE_COUNT; ++i) {
        m_driveTabs.InsertItem(i, LoadFormatMessage(377, i + 1), i);
        m_driveTabs.SetItemImage(i, IsDriveDefined(m_fanout.drive[i]) ? 1 : 0);
    }
    const int drive = ReadProfileInt("AsgnDrive", 0);
    m_nDrive = drive >= 0 && drive < FANOUT_DRIVE_COUNT ? drive : 0;
    m_driveTabs.SetCurSel(m_nDrive);
    m_driveTabs.SetSelChanging([this] { return OnDriveChanging(); });

    // One set of drive pages for the drive shown.
    m_driveOffer.onGuard = g_OnGuardConfigured;
    m_driveOffer.genetec = g_GatewayInstalled;
    m_drive.SetNetTable(NetDescs(), ServiceNo() - 1);
    m_drivePageTabs.Attach(Item<CTabCtrl>(IDC_DRIVE_PAGE_TAB));
    m_drivePageTabs.Ctrl()->raise();
    InsertAlrmTabs(m_drivePageTabs, m_driveOffer);
    m_drive.Create(this);
    m_drive.Place(FrameRect(IDC_DRIVE_PAGE_TAB));
    m_drivePageTabs.SelectByData(ReadProfileInt("AsgnDrv", 0));
    m_drive.ShowPage(SelectedPage(m_drivePageTabs));
    ShowDrive();
    UpdateData(false);
    return true;
}

void CCfigFanout::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESC, m_desc);
    DDV_Meaning(pDX, kAsgnDesc, m_desc);
}

void CCfigFanout::ShowDrive()
{
    m_drive.SetAssignment(m_fanout.drive[m_nDrive]);
}

bool CCfigFanout::ValidateDrivePages()
{
    const int failed = m_drive.Validate(m_driveOffer);
    if (failed < 0)
        return true;
    m_drive.ShowFailed(m_drivePageTabs, failed);
    return false;
}

void CCfigFanout::CollectDrive()
{
    PntAsgn& d = m_fanout.drive[m_nDrive];
    d = m_drive.Collect(d, m_driveOffer);
    m_driveTabs.SetItemImage(m_nDrive, IsDriveDefined(d) ? 1 : 0);
}

bool CCfigFanout::OnDriveChanging()
{
    return !ValidateDrivePages();
}

void CCfigFanout::OnDriveChange()
{
    const int sel = m_driveTabs.GetCurSel();
    if (sel < 0 || sel == m_nDrive)
        return;
    CollectDrive();
    m_nDrive = int(m_driveTabs.GetItemData(sel));
    ShowDrive();
    WriteProfileInt("AsgnDrive", m_nDrive);
}

void CCfigFanout::OnOK()
{
    if (!UpdateData(true))
        return;
    const int failed = m_act.Validate(m_bActOnG);
    if (failed >= 0) {
        m_act.ShowFailed(m_actTabs, failed);
        return;
    }
    if (!ValidateDrivePages())
        return;
    const OutptAsgn a = m_act.Collect(m_storedOutpt, m_bActOnG);
    if (m_pNode)
        m_pNode->SetOutptAsgn(m_nNumber, {a.bnPnt, a.bnType}, {a.onText.Str(), a.offText.Str()},
                              {a.onGPnl, a.onGPnt, a.onGType});
    m_fanout.desc = TextCut(m_desc, kAsgnDesc.hi);
    CollectDrive();
    if (m_pNode)
        m_pNode->SetFanout(m_nNumber, m_fanout);
    EndDialog(IDOK);
}
