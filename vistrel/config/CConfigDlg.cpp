#include "vistrel/config/CConfigDlg.h"

#include <QDateTime>
#include <QDir>

#include "vistrel/common/CPasswordDlg.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/DocFindings.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/WaitCursor.h"
#include "vistrel/framework/checkedread/SafePath.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CfigPages.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DocAccess.h"

namespace {

const char* const kXmlFilter = "XML files (*.xml)|*.xml|All Files (*.*)|*.*||";
const char* const kCsvFilter = "CSV files (*.csv)|*.csv|All Files (*.*)|*.*||";

// Our own texts: the question before an entry without an address goes, the way out of a refused save, and
// the refusal for a page this program lacks.
enum : unsigned { IDS_ENTRY_DROPPED = 3320, IDS_EDITS_KEPT = 3321, IDS_NO_PAGE = 3322, IDS_ADDRESS_ZERO = 3420 };

CDlgTemplate StandInTemplate()
{
    CDlgTemplate t;
    t.styles.insert(QStringLiteral("child"));
    t.cx = 320;
    t.cy = 220;
    return t;
}

// A blank page for a role that no page was registered for: it reads past its section and writes none.
class CStandInTab : public CCfigTabWnd
{
public:
    explicit CStandInTab(ICfigOwner* owner) : CCfigTabWnd(StandInTemplate(), owner) {}
    int ReadXml(CXmlStream& stream) override
    {
        stream.SkipElement();
        return 0;
    }
};

class CStandInNodeTab : public CCfigNodeTabWnd
{
public:
    CStandInNodeTab(int capacity, ICfigOwner* owner)
        : CCfigNodeTabWnd(StandInTemplate(), capacity, owner), m_nodes(size_t(capacity), nullptr)
    {
    }
    CNode** GetNodeArray() override { return m_nodes.data(); }
    int ReadXml(CXmlStream& stream) override
    {
        stream.SkipElement();
        return 0;
    }

private:
    std::vector<CNode*> m_nodes;
};

QString FixedPageName(int which)
{
    static const unsigned ids[] = {200, 201, 202, 205, 206};
    return which >= 0 && which < CFIG_FIXED_COUNT ? LoadString(ids[which]) : QString();
}

}  // namespace

CConfigDlg::CConfigDlg(int serviceNo, QWidget* parent) : CDialog(IDD, parent), CConfigDoc(serviceNo)
{
    for (int which = 0; which < CFIG_FIXED_COUNT; ++which)
        SetFixedPage(which, AddPage(CFIG_ROLE_FIXED, which));
    for (int netType : kCfigFamilies) {
        CCfigTab* net = AddPage(CFIG_ROLE_NET, netType);
        auto* node = dynamic_cast<CCfigNodeTab*>(AddPage(CFIG_ROLE_NODE, netType));
        SetFamilyPages(netType, net, node);
    }

    OnNotify(IDC_NET_TYPE, CBN_SELCHANGE, [this] { OnSelchangeNetType(); });
    OnNotify(IDC_TABS, TCN_SELCHANGE, [this] { OnSelchangeTab(); });
    OnCommand(IDOK, [this] { OnSaveAndRestart(); });
    OnCommand(IDC_ARCHIVE, [this] { OnArchive(); });
    OnCommand(IDC_LOAD, [this] { OnLoad(); });
}

CConfigDlg::~CConfigDlg()
{
    for (CNetDesc& d : m_netDesc)
        d.SetNone();
    // Pages go in the reverse order of construction.
    while (!m_pages.empty())
        m_pages.pop_back();
}

CCfigTab* CConfigDlg::AddPage(int role, int key)
{
    Page page;
    if (CfigPageFactory factory = FindCfigPageFactory(role, key)) {
        page.wnd = factory(this);
        page.tab = dynamic_cast<CCfigTab*>(page.wnd.get());
        if (role == CFIG_ROLE_NODE && !dynamic_cast<CCfigNodeTab*>(page.tab))
            page.tab = nullptr;
        if (!page.tab)
            page.wnd.reset();
    }
    if (!page.wnd) {
        page.standIn = true;
        if (role == CFIG_ROLE_NODE) {
            int capacity = 0;
            CNetDesc::NetGeometry(key, &capacity, nullptr, nullptr);
            auto* w = new CStandInNodeTab(capacity, this);
            page.wnd.reset(w);
            page.tab = w;
        } else {
            auto* w = new CStandInTab(this);
            page.wnd.reset(w);
            page.tab = w;
        }
    }
    page.tab->SetOwner(this);
    CCfigTab* tab = page.tab;
    m_pages.push_back(std::move(page));
    return tab;
}

void CConfigDlg::CreatePageWindow(Page& page)
{
    if (page.wnd->IsCreated())
        return;
    page.wnd->Create(this);
    PlacePage(page.wnd.get(), m_tabCtrl.Ctrl() ? m_tabCtrl.DisplayRect() : rect());
    page.wnd->hide();
    SetPageRevealer(page.wnd.get(), [this, wnd = page.wnd.get()] {
        for (int tab = TAB_SMS; tab <= TAB_ELOG; ++tab)
            if (PageWindow(TabPage(tab)) == wnd) {
                m_tabCtrl.SetCurSel(tab);
                OnSelchangeTab();
                return;
            }
    });
}

void CConfigDlg::OnFamilyPagesNeeded(int netType)
{
    if (!m_pagesCanBeMade)
        return;
    const CCfigTab* const family[] = {FamilyNetTab(netType), FamilyNodeTab(netType)};
    for (Page& p : m_pages)
        for (const CCfigTab* tab : family)
            if (tab && p.tab == tab)
                CreatePageWindow(p);
}

CDialog* CConfigDlg::PageWindow(const CCfigTab* page) const
{
    for (const Page& p : m_pages)
        if (p.tab == page)
            return p.wnd.get();
    return nullptr;
}

bool CConfigDlg::IsStandIn(const CCfigTab* page) const
{
    for (const Page& p : m_pages)
        if (p.tab == page)
            return p.standIn;
    return false;
}

bool CConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(LoadFormatMessage(116, m_serviceNo));
    SetCfigBackground(this);
    m_pIpAddrTable = LocalIpAddrTable();

    if (auto* combo = Item<CComboBox>(IDC_NET_TYPE)) {
        combo->ResetContent();
        int i = combo->AddString(LoadString(120));
        combo->SetItemData(i, uintptr_t(intptr_t(NETTYPE_NONE)));
        for (int netType : kCfigFamilies) {
            int nameId = 126;
            CNetDesc::NetGeometry(netType, nullptr, nullptr, &nameId);
            i = combo->AddString(LoadString(unsigned(nameId)));
            combo->SetItemData(i, uintptr_t(intptr_t(netType)));
        }
    }

    m_tabCtrl.Attach(Item<CTabCtrl>(IDC_TABS));
    for (int i = 0; i < 7; ++i)
        m_tabCtrl.InsertItem(i, LoadString(unsigned(200 + i)));

    // The fixed pages now; a family's pages when a document or the type list first makes it current,
    // as most families never are in one dialog and their pages are most of its controls.
    m_pagesCanBeMade = true;
    for (int which = 0; which < CFIG_FIXED_COUNT; ++which)
        for (Page& p : m_pages)
            if (p.tab == FixedPage(which))
                CreatePageWindow(p);
    if (m_netType != NETTYPE_NONE)
        OnFamilyPagesNeeded(m_netType);
    m_tabCtrl.SetCurSel(TAB_SMS);
    if (QWidget* sms = PageWindow(FixedPage(CFIG_SMS)))
        sms->show();

    {
        const CWaitCursor wait;
        LoadNetDescs();
        ReadConfigFile(ServiceDocPath(m_serviceNo));
    }
    if (ICfigSmsPage* sms = SmsPage())
        sms->UpdateOnGuardPage();
    if (ICfigRedunPage* redun = RedunPage())
        redun->UpdateOnGuardPage();
    SelectNetTypeEntry();
    return true;
}

namespace {

// A message's text with what it lists after it, a line each.
QString WithList(QString text, const QStringList& lines)
{
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    return text;
}

// The findings a box lists before it says how many more there are.
constexpr int kFindingsShown = 10;

}  // namespace

void CConfigDlg::ShowLoadProblem(int stringId, int /*line: the detail names it*/, const QString& detail)
{
    // The page's text says what was dropped, and where the first of it stands; ours, that it can be got
    // back.
    QString text = LoadString(unsigned(stringId));
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail + QStringLiteral("\n\n");
    else
        text += u' ';
    MessageBox(text + LoadString(IDS_DOC_LEFT_OUT_KEPT), LoadString(147), MB_ICONEXCLAMATION);
}

void CConfigDlg::ShowLoadDamage(int line)
{
    MessageBox(WithList(LoadFormatMessage(IDS_DOC_DAMAGED, line),
                        DocFindingLines(LoadFindings(), LoadFindingTotal(), kFindingsShown)),
               LoadString(147), MB_ICONEXCLAMATION);
}

void CConfigDlg::ShowLoadNote(int stringId, int line, int otherLine, const QString& what)
{
    QString text;
    switch (stringId) {
    case IDS_DOC_DUPLICATE:
        text = WithList(LoadFormatMessage(unsigned(stringId), line, otherLine),
                        DocFindingLines(LoadFindings(), LoadFindingTotal(), kFindingsShown));
        break;
    case IDS_DOC_UNKNOWN_HOLDS:
    case IDS_DOC_NOT_WRITTEN_BACK:
        text = WithList(LoadFormatMessage(unsigned(stringId), line),
                        DocFindingLines(LoadFindings(), LoadFindingTotal(), kFindingsShown));
        break;
    case IDS_DOC_COMMENTS: text = LoadFormatMessage(unsigned(stringId), line); break;
    case IDS_DOC_DOCTYPE: text = LoadFormatMessage(unsigned(stringId), line, what); break;
    case IDS_DOC_PEER_DAMAGED: text = LoadFormatMessage(unsigned(stringId), otherLine, what, line); break;
    case IDS_DOC_UNREADABLE: {
        const qsizetype cut = what.lastIndexOf(u'\n');
        text = LoadFormatMessage(unsigned(stringId), what.left(cut), what.mid(cut + 1));
        break;
    }
    default: text = LoadFormatMessage(unsigned(stringId), what); break;
    }
    MessageBox(text, LoadString(147), MB_ICONEXCLAMATION);
}

bool CConfigDlg::ConfirmOverwriteChanged(const QString& path, QString* why)
{
    // As editors ask; No is the default, and leaves the file and the dialog as they are.
    why->clear();
    return MessageBox(LoadFormatMessage(IDS_DOC_CHANGED, QDir::toNativeSeparators(path)), std::nullopt,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CConfigDlg::OnDocumentRead()
{
    SelectNetTypeEntry();
    CheckDlgButton(IDC_DISABLE, m_disable ? BST_CHECKED : BST_UNCHECKED);
    // Every page shows what the document gave it, or its defaults where the document has no section
    // for it: Save takes the values from the screen, never what an earlier document left there.
    for (CCfigTab* page : WrittenPages()) {
        if (const CDialog* wnd = page ? PageWindow(page) : nullptr; wnd && wnd->IsCreated())
            page->UpdateAll(false);
        if (page)
            page->NoteAddressPairs(false);
    }
}

std::array<CCfigTab*, 7> CConfigDlg::WrittenPages()
{
    return {FixedPage(CFIG_SMS), FixedPage(CFIG_REDUN), FixedPage(CFIG_DRK), FixedPage(CFIG_XBAR),
            FixedPage(CFIG_ELOG), m_pNetTab, m_pNodeTab};
}

void CConfigDlg::SelectNetTypeEntry()
{
    auto* combo = Item<CComboBox>(IDC_NET_TYPE);
    if (!combo)
        return;
    int sel = 0;
    for (int i = combo->GetCount() - 1; i >= 1; --i) {
        if (int(intptr_t(combo->GetItemData(i))) == m_netType) {
            sel = i;
            break;
        }
    }
    combo->SetCurSel(combo->GetCount() ? sel : -1);
}

int CConfigDlg::SelectedNetType() const
{
    auto* combo = Item<CComboBox>(IDC_NET_TYPE);
    if (!combo || combo->GetCurSel() < 0)
        return m_netType;
    return int(intptr_t(combo->GetItemData(combo->GetCurSel())));
}

CCfigTab* CConfigDlg::TabPage(int tab) const
{
    switch (tab) {
    case TAB_SMS: return FixedPage(CFIG_SMS);
    case TAB_REDUN: return FixedPage(CFIG_REDUN);
    case TAB_DRK: return FixedPage(CFIG_DRK);
    case TAB_NET: return m_pNetTab;
    case TAB_NODES: return m_pNodeTab;
    case TAB_XBAR: return FixedPage(CFIG_XBAR);
    case TAB_ELOG: return FixedPage(CFIG_ELOG);
    default: return nullptr;
    }
}

void CConfigDlg::ShowTabPage(int tab)
{
    CDialog* shown = PageWindow(TabPage(tab));
    for (Page& p : m_pages)
        if (p.wnd.get() != shown)
            p.wnd->hide();
    if (shown) {
        shown->show();
        shown->setFocus(Qt::OtherFocusReason);
    }
}

void CConfigDlg::OnSelchangeTab()
{
    const int tab = m_tabCtrl.GetCurSel();
    if (tab == TAB_SMS) {
        if (ICfigSmsPage* sms = SmsPage()) {
            sms->RefreshQVOutputs();
            sms->UpdateControls();
        }
    } else if (tab == TAB_REDUN) {
        if (ICfigRedunPage* redun = RedunPage())
            redun->RefillQVOutput();
    }
    ShowTabPage(tab);
}

void CConfigDlg::OnSelchangeNetType()
{
    ChangeNetType(SelectedNetType());
}

void CConfigDlg::OnCurrentPagesChanged(CCfigTab* oldNetTab, CCfigNodeTab* oldNodeTab)
{
    if (CDialog* w = PageWindow(oldNetTab))
        w->hide();
    if (CDialog* w = PageWindow(oldNodeTab))
        w->hide();
    const int tab = m_tabCtrl.GetCurSel();
    CDialog* shown = tab == TAB_NET ? PageWindow(m_pNetTab) : tab == TAB_NODES ? PageWindow(m_pNodeTab) : nullptr;
    if (shown)
        shown->show();
}

bool CConfigDlg::PagesCanWrite()
{
    std::vector<const CCfigTab*> writers;
    for (int which = 0; which < CFIG_FIXED_COUNT; ++which)
        writers.push_back(FixedPage(which));
    writers.push_back(m_pNetTab);
    writers.push_back(m_pNodeTab);
    for (size_t i = 0; i < writers.size(); ++i) {
        if (!writers[i] || !IsStandIn(writers[i]))
            continue;
        // Writing now would drop that page's section from the document.
        const QString page = i < CFIG_FIXED_COUNT ? FixedPageName(int(i)) : LoadString(i == CFIG_FIXED_COUNT ? 203 : 204);
        ShowSaveRefusal(LoadFormatMessage(IDS_NO_PAGE, page));
        return false;
    }
    return true;
}

void CConfigDlg::ShowSaveRefusal(const QString& why)
{
    MessageBox(why + QStringLiteral("\n\n") + LoadString(IDS_EDITS_KEPT), std::nullopt, MB_ICONEXCLAMATION);
}

bool CConfigDlg::EntriesMayGo()
{
    for (const CCfigTab* page : WrittenPages()) {
        if (!page)
            continue;
        for (size_t i = 0; i < page->AddressPairs().size(); ++i) {
            const CfigAddressPair& pair = page->AddressPairs()[i];
            if (!pair.empty())
                continue;
            QStringList beside = pair.beside ? pair.beside() : QStringList();
            // As noted: nothing goes that the document holds or the user was not asked about.
            if (page->AddressPairAsNoted(i, beside))
                continue;
            QString question;
            if (pair.save == CfigAddressPair::WRITES_ZERO) {
                question = LoadFormatMessage(IDS_ADDRESS_ZERO, pair.name);
            } else {
                if (beside.isEmpty())
                    continue;
                const QString last = beside.takeLast();
                const QString settings = beside.isEmpty() ? last : beside.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
                question = LoadFormatMessage(IDS_ENTRY_DROPPED, pair.name, settings);
            }
            if (MessageBox(question, std::nullopt, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
                continue;
            if (pair.show)
                pair.show();
            return false;
        }
    }
    return true;
}

bool CConfigDlg::WriteDocument(const QString& path)
{
    QString error;
    bool written = false;
    {
        const CWaitCursor wait;
        written = WriteConfigFile(path, &error);
    }
    if (!written) {
        // No text: the user chose not to write.
        if (!error.isEmpty())
            ShowSaveRefusal(error);
        return false;
    }
    for (CCfigTab* page : WrittenPages())
        if (page)
            page->NoteAddressPairs(true);
    if (!KeptCopy().isEmpty())
        MessageBox(LoadFormatMessage(IDS_DOC_KEPT, QDir::toNativeSeparators(KeptCopy())), std::nullopt,
                   MB_ICONINFORMATION);
    TellRightsNote();
    AfterDocumentWritten();
    return true;
}

void CConfigDlg::TellRightsNote()
{
    if (RightsProblem().isEmpty() || m_rightsNoteTold)
        return;
    m_rightsNoteTold = true;
    MessageBox(RightsProblem(), std::nullopt, MB_ICONEXCLAMATION);
}

bool CConfigDlg::AfterDocumentWritten()
{
    // Only a document written in full may change what the relay serves.
    if (auto* hook = dynamic_cast<ICfigWrittenHook*>(m_pNodeTab))
        return hook->AfterDocumentWritten();
    return true;
}

void CConfigDlg::OnSaveAndRestart()
{
    m_netType = SelectedNetType();
    if (!PagesCanWrite() || !ValidatePages() || !EntriesMayGo())
        return;
    if (!PasswordLockPasses("Password_Cfig", ScrambleKeyCfig(), this))
        return;
    OnOK();
}

bool CConfigDlg::SaveTo(const QString& path, QString* error)
{
    m_netType = SelectedNetType();
    if (!PagesCanWrite() || !ValidatePages() || !EntriesMayGo())
        return false;
    m_disable = IsDlgButtonChecked(IDC_DISABLE) == BST_CHECKED;
    const CWaitCursor wait;
    return WriteConfigFile(path, error);
}

void CConfigDlg::OnOK()
{
    m_disable = IsDlgButtonChecked(IDC_DISABLE) == BST_CHECKED;
    const QString folder = ServiceFolder(m_serviceNo);
    if (!QDir(folder).exists()) {
        // Made in the root folder held open, never through a link put in its way.
        if (!OpenSafeFolder(QFile::encodeName(folder).toStdString(), true, kMakeByUmask).Ok()) {
            TracePrint("Can't create network directory - %s", folder);
        } else {
            // A folder without the rights the others need is no place for the document: it goes again,
            // and nothing is written.
            QString error;
            if (!ApplyServiceFolderAccess(folder, &error)) {
                QDir().rmdir(folder);
                ShowSaveRefusal(error);
                return;
            }
        }
    }
    // A document that was not written keeps the dialog open: the service must not restart on it.
    if (!WriteDocument(QDir(folder).filePath(QStringLiteral("QV.xml"))))
        return;
    EndDialog(IDOK);
}

void CConfigDlg::OnArchive()
{
    m_netType = SelectedNetType();
    if (!PagesCanWrite() || !ValidatePages() || !EntriesMayGo())
        return;
    const QString name = QDir(g_RootDir).filePath(
        QStringLiteral("QVS %1 %2").arg(m_serviceNo).arg(CurrentLocalTime().toString(QStringLiteral("yyyyMMdd_HHmm"))));
    CFileDialog dlg(false, QStringLiteral("xml"), name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QString::fromLatin1(kXmlFilter), this);
    if (dlg.DoModal() != IDOK)
        return;
    WriteDocument(dlg.GetPathName());
}

void CConfigDlg::OnLoad()
{
    CFileDialog dlg(true, QStringLiteral("xml"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    QString::fromLatin1(kXmlFilter), this);
    if (dlg.DoModal() != IDOK)
        return;
    LoadDocument(dlg.GetPathName());
    m_tabCtrl.SetCurSel(TAB_SMS);
    ShowTabPage(TAB_SMS);
}

void CConfigDlg::LoadDocument(const QString& path)
{
    // Read as a fresh dialog reads, from no family's pages: a document that names no family (or no
    // document at all) is then read into none, and what Save writes of it never depends on the pages the
    // document before it left current.
    const CWaitCursor wait;
    ChangeNetType(NETTYPE_NONE);
    SetPagesDefaults();
    ReadConfigFile(path);
    // The loaded SMS section may have switched OnGuard on or off: the pages with OnGuard tabs follow it
    // here as they do after the first read.
    if (ICfigSmsPage* sms = SmsPage())
        sms->UpdateOnGuardPage();
    if (ICfigRedunPage* redun = RedunPage())
        redun->UpdateOnGuardPage();
}

void CConfigDlg::ExportCsv(int report)
{
    CFileDialog dlg(false, QStringLiteral("csv"), ReportDefaultPath(report, m_serviceNo, CurrentLocalTime()),
                    OFN_HIDEREADONLY, QString::fromLatin1(kCsvFilter), this);
    if (dlg.DoModal() != IDOK)
        return;
    QString error;
    if (!WriteCsvReport(*this, report, dlg.GetPathName(), &error))
        MessageBox(error, std::nullopt, MB_ICONEXCLAMATION);
}

void CConfigDlg::FillNetCombos(CComboBox* netCombo, CComboBox* nodeCombo, CComboBox* outptCombo, int service,
                               int node, int output)
{
    CCfigComboAdapter net(netCombo), nodes(nodeCombo), outputs(outptCombo);
    CConfigDoc::FillNetCombos(netCombo ? &net : nullptr, nodeCombo ? &nodes : nullptr,
                              outptCombo ? &outputs : nullptr, service, node, output);
}

void CConfigDlg::FillNodeCombos(CComboBox* nodeCombo, CComboBox* outptCombo, int service, int node, int output)
{
    CCfigComboAdapter nodes(nodeCombo), outputs(outptCombo);
    CConfigDoc::FillNodeCombos(nodeCombo ? &nodes : nullptr, outptCombo ? &outputs : nullptr, service, node,
                               output);
}

bool RunConfigDialog(int serviceNo, QWidget* parent)
{
    if (serviceNo < 1 || serviceNo > 10)
        return false;
    CConfigDlg dlg(serviceNo, parent);
    return dlg.DoModal() == IDOK;
}
