#include "vistrel/config/snv/CCfigSvAudio.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "vistrel/common/CFolderSlctDlg.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/model/CNetDesc.h"

namespace {

constexpr const ValueMeaning& kSvDlgPtt = ValueNamed(kSvAudioValues, u"ptt");
constexpr const ValueMeaning& kSvDlgUnitId = ValueNamed(kSvAudioValues, u"id");
constexpr unsigned kIconDelete = 131;
constexpr unsigned kIconAdd = 141;

}  // namespace

QString SvRelaySortKey(uint32_t primIp, qint64 unit)
{
    return QStringLiteral("%1-%2").arg(primIp, 8, 16, QLatin1Char('0')).arg(quint32(unit), 0, 16);
}

namespace {
// The record's id of a unit shown in the list; a unit read from a document keeps its value.
int UnitToRelayId(const QString& unit)
{
    return int(std::clamp<qint64>(unit.toLongLong() - 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

CCfigSvAudio::CCfigSvAudio(SvAudioSetup& setup, QWidget* parent) : CDialog(IDD, parent), m_setup(setup)
{
    for (int i = 0; i < kSvAudioChans; ++i) {
        const SvAudioChan& c = setup.m_audioChans[size_t(i)];
        m_label[i] = c.label.Str();
        m_ptt[i] = c.ptt;
        m_tone[i] = c.tone ? 1 : 0;
        m_folder[i] = c.folder.Str();
    }
    m_paIndex = setup.m_paChannel;
    for (int i = 0; i < kSvAudioChans; ++i) {
        OnCommand(kBrowseIds[i], [this, i] { OnBrowseFolder(i); });
        OnCommand(kClearIds[i], [this, i] { OnClearFolder(i); });
    }
    OnCommand(IDC_ADD, [this] { OnAddRelay(); });
    OnCommand(IDC_DELETE, [this] { OnDeleteRelays(); });
}

CListCtrl* CCfigSvAudio::RelayList() const { return Item<CListCtrl>(IDC_RELAYS); }

bool CCfigSvAudio::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = RelayList();
    // The columns stand over the entry row's controls.
    auto left = [this](int id) { return GetDlgItem(id) ? GetDlgItem(id)->geometry().left() : 0; };
    auto right = [this](int id) { return GetDlgItem(id) ? GetDlgItem(id)->geometry().right() + 1 : 0; };
    const int listLeft = list->geometry().left();
    list->InsertColumn(0, QStringLiteral("Sort Column"), CListCtrl::LVCFMT_LEFT, 0);
    list->InsertColumn(1, LoadString(841), CListCtrl::LVCFMT_LEFT, left(IDC_SECD_IP) - listLeft);
    list->InsertColumn(2, LoadString(842), CListCtrl::LVCFMT_LEFT, left(IDC_UNIT) - left(IDC_SECD_IP));
    list->InsertColumn(3, LoadString(843), CListCtrl::LVCFMT_LEFT, right(IDC_UNIT_SPIN) - left(IDC_UNIT));
    // The small buttons show their icons in place of their texts.
    const auto showIcon = [this](int id, unsigned iconId) {
        auto* button = Item<QPushButton>(id);
        const QIcon icon = LoadResIcon(iconId);
        if (!button || icon.isNull())
            return;
        button->setIcon(icon);
        button->setIconSize(QSize(12, 12));
        button->setText(QString());
    };
    for (int id : kClearIds)
        showIcon(id, kIconDelete);
    showIcon(IDC_DELETE, kIconDelete);
    showIcon(IDC_ADD, kIconAdd);
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_UNIT_SPIN)) {
        spin->SetRange(int(kSvDlgUnitId.lo) + 1, int(kSvDlgUnitId.hi) + 1);
        spin->SetPos(1);
    }
    for (int i = 0; i < kSvAudioChans; ++i)
        if (auto* spin = Item<CSpinButtonCtrl>(kPttIds[i] + 1))
            spin->SetRange(int(kSvDlgPtt.lo), int(kSvDlgPtt.hi));
    for (const SvPaRelay& r : m_setup.m_paRelays)
        AddRelayRow(r.primIp, r.secdIp, qint64(r.id) + 1);  // a document's id may be at the int bound
    UpdateData(false);
    return true;
}

void CCfigSvAudio::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kSvAudioChans; ++i) {
        DDX_Text(pDX, kLabelIds[i], m_label[i]);
        DDV_Meaning(pDX, kSvAudioLabel, m_label[i]);
        DDX_Text(pDX, kPttIds[i], m_ptt[i]);
        DDV_Meaning(pDX, kSvDlgPtt, m_ptt[i]);
        DDX_Check(pDX, kToneIds[i], m_tone[i]);
        // The folder text is not typed into: the member is the value, the text only shows it.
        DDV_Meaning(pDX, kSvAudioFolder, m_folder[i]);
    }
    // A channel outside 1..5 (a hand-edited document) checks no button; Save then keeps it.
    DDX_Radio(pDX, IDC_DISABLE, m_paIndex);
    DDX_IPAddress(pDX, IDC_PRIM_IP, m_primIp);
    DDX_IPAddress(pDX, IDC_SECD_IP, m_secdIp);
    DDX_Text(pDX, IDC_UNIT, m_unit);
    DDV_MinMaxInt(pDX, m_unit, kSvDlgUnitId.lo + 1, kSvDlgUnitId.hi + 1);  // the unit as shown: its id + 1
    if (!pDX->m_bSaveAndValidate)
        ShowFolders();
}

void CCfigSvAudio::ShowFolders()
{
    for (int i = 0; i < kSvAudioChans; ++i) {
        auto* text = Item<QLabel>(kFolderIds[i]);
        if (!text)
            continue;
        const int width = std::max(text->width() - 4, 8);
        text->setText(QFontMetrics(text->font()).elidedText(m_folder[i], Qt::ElideMiddle, width));
        text->setToolTip(m_folder[i]);
    }
}

int CCfigSvAudio::AddRelayRow(uint32_t primIp, uint32_t secdIp, qint64 unit)
{
    CListCtrl* list = RelayList();
    const QString key = SvRelaySortKey(primIp, unit);
    int row = 0;
    while (row < list->GetItemCount() && list->GetItemText(row, 0) <= key)
        ++row;
    row = list->InsertItem(row, key);
    list->SetItemText(row, 1, IpDwordToText(primIp));
    list->SetItemText(row, 2, IpDwordToText(secdIp));
    list->SetItemText(row, 3, QString::number(unit));
    return row;
}

void CCfigSvAudio::OnBrowseFolder(int channel)
{
    UpdateData(true);  // a refused field has shown its message; the choice goes on
    CFolderSlctDlg dlg(this);
    dlg.SetPath((m_folder[channel].isEmpty() ? g_RootDir : m_folder[channel]) + QLatin1Char('/'));
    if (dlg.DoModal() != IDOK)
        return;
    QString folder = dlg.GetPath();
    // The root of the file system stays "/": nothing of it would be left.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    m_folder[channel] = folder;
    UpdateData(false);
}

void CCfigSvAudio::OnClearFolder(int channel)
{
    UpdateData(true);
    if (m_folder[channel].isEmpty())
        return;
    m_folder[channel].clear();
    UpdateData(false);
}

void CCfigSvAudio::OnAddRelay()
{
    if (!UpdateData(true))
        return;
    RelayList()->EnsureVisible(AddRelayRow(m_primIp, m_secdIp, m_unit));
}

void CCfigSvAudio::OnDeleteRelays()
{
    CListCtrl* list = RelayList();
    if (list->GetSelectedCount() > 0) {
        for (int row = list->GetItemCount() - 1; row >= 0; --row)
            if (list->GetNextSelected(row - 1) == row)
                list->DeleteItem(row);
        return;
    }
    if (MessageBox(LoadString(844), windowTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        list->DeleteAllItems();
}

void CCfigSvAudio::OnOK()
{
    if (!UpdateData(true))
        return;
    for (int i = 0; i < kSvAudioChans; ++i) {
        SvAudioChan& c = m_setup.m_audioChans[size_t(i)];
        c.label = m_label[i];
        c.ptt = m_ptt[i];
        c.tone = m_tone[i] ? 1 : 0;
        c.folder = m_folder[i];
    }
    if (m_paIndex >= 0)
        m_setup.m_paChannel = m_paIndex;
    CListCtrl* list = RelayList();
    m_setup.m_paRelays.clear();
    for (int row = 0; row < list->GetItemCount(); ++row)
        m_setup.m_paRelays.push_back(SvPaRelay{IpTextToDword(list->GetItemText(row, 1)),
                                           IpTextToDword(list->GetItemText(row, 2)),
                                           UnitToRelayId(list->GetItemText(row, 3))});
    EndDialog(IDOK);
}
