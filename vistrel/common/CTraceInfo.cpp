#include "vistrel/common/CTraceInfo.h"

#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/res/ResImages.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <cerrno>

namespace {

constexpr unsigned kIconId = 132;

QString TextOfFileError(const QFile& file)
{
    const QString name = file.fileName();
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("Access to %1 was denied.").arg(name);
    case QFileDevice::ResourceError:
        return QStringLiteral("There was not enough space on the disk for %1.").arg(name);
    default:
        return QStringLiteral("An unexpected error occurred while accessing %1.").arg(name);
    }
}

// The same report for a save that the writer refused (its errno).
QString TextOfWriteError(const QString& name, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Access to %1 was denied.").arg(name);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There was not enough space on the disk for %1.").arg(name);
    default:
        return QStringLiteral("An unexpected error occurred while accessing %1.").arg(name);
    }
}

// Controls that follow the bottom edge when the window is resized.
constexpr int kBottomRow[] = {CTraceInfo::IDC_CLEAR, CTraceInfo::IDC_SAVE, CTraceInfo::IDC_RECORD,
                              CTraceInfo::IDC_LEVEL, CTraceInfo::IDC_LEVEL_SPIN};

}  // namespace

CTraceInfo::CTraceInfo(QWidget* parent) : CDialog(IDD, parent)
{
    OnCommand(IDC_FIND_PREV, [this] { Find(false); });
    OnCommand(IDC_FIND_NEXT, [this] { Find(true); });
    OnCommand(IDC_CLEAR, [this] { OnClear(); });
    OnCommand(IDC_SAVE, [this] { OnSave(); });
    OnCommand(IDC_RECORD, [this] { OnRecord(); });
    OnCommand(IDC_AUTO_SCROLL, [this] { UpdateData(true); });
    OnNotify(IDC_LEVEL, EN_CHANGE, [this] { OnLevelChange(); });
    m_level = g_TraceLevel;
}

CTraceInfo::~CTraceInfo()
{
    RemoveTraceSink(this);
    QMutexLocker lock(&g_TraceFileLock);
    m_recordFile.close();
}

bool CTraceInfo::OnInitDialog()
{
    m_baseClient = size();
    for (int id : {IDC_TRACE_LIST, IDC_CLEAR, IDC_SAVE, IDC_RECORD, IDC_LEVEL, IDC_LEVEL_SPIN})
        if (QWidget* w = GetDlgItem(id))
            m_baseRects[id] = w->geometry();
    for (int id : {IDC_FIND_PREV, IDC_FIND_NEXT, IDC_CLEAR, IDC_SAVE, IDC_RECORD})
        if (auto* b = Item<QPushButton>(id))
            b->setAutoDefault(false);  // Enter in the find field closes nothing
    const auto [w, h] = RestoreWindowPos(QString::fromLatin1(kPlacementSection), this, true);
    m_minWidth = w;
    m_minHeight = h;
    if (QPixmap icon; icon.loadFromData(FindImageResource(kIconId)))
        setWindowIcon(QIcon(icon));
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_LEVEL_SPIN))
        spin->SetRange(0, 3);
    UpdateData(false);
    m_initialised = true;
    return true;
}

void CTraceInfo::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FIND_TEXT, m_findText);
    DDX_Check(pDX, IDC_AUTO_SCROLL, m_autoScroll);
    DDX_Text(pDX, IDC_LEVEL, m_level);
    DDV_MinMaxInt(pDX, m_level, 0, 3);
}

QString CTraceInfo::RecordLine(const QDateTime& local, const QString& line)
{
    return local.toString(QStringLiteral("dd-HH:mm:ss")) + u'\t' + line + QStringLiteral("  ");
}

void CTraceInfo::AddLine(uint32_t tick, const QString& text)
{
    if (QThread::currentThread() != thread()) {
        // The list belongs to the user-interface thread; a line from elsewhere is posted there.
        QPointer<CTraceInfo> self(this);
        QMetaObject::invokeMethod(
            this, [self, tick, text] {
                if (self)
                    self->AddLineNow(tick, text);
            },
            Qt::QueuedConnection);
        return;
    }
    AddLineNow(tick, text);
}

void CTraceInfo::AddLineNow(uint32_t tick, const QString& text)
{
    CListBox* list = List();
    if (!list)
        return;
    list->setUpdatesEnabled(false);
    const QString line = FormatTraceLine(tick, text);
    // The top line in view, taken before the list lays itself out again for the new line.
    const int top = list->GetCount() >= kMaxLines ? list->GetTopIndex() : 0;
    int index = list->AddString(line);
    const int width = list->fontMetrics().horizontalAdvance(line + QStringLiteral("  "));
    if (list->GetCount() > kMaxLines) {
        list->model()->removeRows(0, kDropLines);  // one block per hundred lines
        list->doItemsLayout();                      // so that the top index below is the new one
        list->SetTopIndex(m_autoScroll == BST_UNCHECKED && top >= kDropLines ? top - kDropLines : 0);
        index -= kDropLines;
    }
    if (m_autoScroll != BST_UNCHECKED)
        list->SetCaretIndex(index);
    if (width > m_widest) {
        m_widest = width;
        list->SetHorizontalExtent(m_widest);
    }
    list->setUpdatesEnabled(true);

    QString failed;
    {
        QMutexLocker lock(&g_TraceFileLock);
        if (m_recordFile.isOpen()) {
            // Written through at once (unbuffered), so a recording survives a crash of the program.
            const QByteArray bytes = ToCp1252(RecordLine(CurrentLocalTime(), line)) + "\r\n";
            if (m_recordFile.write(bytes) != bytes.size()) {
                // Told once, in the window itself: the recording stops rather than failing line by line.
                failed = LoadFormatMessage(IDS_RECORD_FAILED, QDir::toNativeSeparators(m_recordFile.fileName()),
                                           m_recordFile.errorString());
                m_recordFile.close();
            }
        }
    }
    if (!failed.isEmpty()) {
        SetDlgItemText(IDC_RECORD, QStringLiteral("Record"));
        AddLineNow(tick, failed);
    }
}

void CTraceInfo::Find(bool forward)
{
    UpdateData(true);
    CListBox* list = List();
    if (m_findText.isEmpty() || !list)
        return;
    const int caret = list->GetCaretIndex();
    const int count = list->GetCount();
    list->SetSel(caret, false);
    const auto found = [&](int i) {
        if (!list->GetText(i).contains(m_findText, Qt::CaseSensitive))
            return false;
        list->SetSel(i, true);
        list->SetCaretIndex(i);  // the next search goes on from here
        return true;
    };
    if (forward) {
        for (int i = caret + 1; i < count; ++i)
            if (found(i))
                return;
        for (int i = 0; i <= caret && i < count; ++i)
            if (found(i))
                return;
    } else {
        for (int i = caret - 1; i >= 0; --i)
            if (found(i))
                return;
        for (int i = count - 1; i >= caret && i >= 0; --i)
            if (found(i))
                return;
    }
}

void CTraceInfo::OnClear()
{
    if (CListBox* list = List()) {
        list->ResetContent();
        list->SetHorizontalExtent(0);
    }
    m_widest = 0;
}

QString CTraceInfo::AskFileName()
{
    CFileDialog dlg(false, QStringLiteral("txt"),
                    CurrentLocalTime().toString(QStringLiteral("'QV'yyyyMMdd'.txt'")),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*||"), this);
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : QString();
}

void CTraceInfo::ReportFileError(const QFile& file)
{
    MessageBox(TextOfFileError(file), std::nullopt, MB_OK | MB_ICONEXCLAMATION);
}

void CTraceInfo::OnSave()
{
    const QString path = AskFileName();
    if (path.isEmpty())
        return;
    CListBox* list = List();
    const int count = list->GetCount();
    const int selected = list->GetSelCount();
    QByteArray out;
    if (selected > 0 && selected < count) {
        for (int i : list->GetSelItems())
            out += ToCp1252(list->GetText(i)) + "\r\n";
    } else {
        for (int i = 0; i < count; ++i)
            out += ToCp1252(list->GetText(i)) + "\r\n";
    }
    // An existing file is replaced only by the whole save: a full disk leaves it as it was.
    CFileWriter file(path);
    if (file.Open() && file.write(out) == out.size() && file.Commit())
        return;
    // Written, but its folder not synced: the old file is gone, so the user hears what is at stake.
    const QString text = file.Replaced() ? QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.Reason()
                                         : TextOfWriteError(path, file.Error());
    MessageBox(text, std::nullopt, MB_OK | MB_ICONEXCLAMATION);
}

void CTraceInfo::OnRecord()
{
    {
        QMutexLocker lock(&g_TraceFileLock);
        if (m_recordFile.isOpen()) {
            m_recordFile.close();
            SetDlgItemText(IDC_RECORD, QStringLiteral("Record"));
            return;
        }
    }
    const QString path = AskFileName();  // no lock held while the user chooses
    if (path.isEmpty())
        return;
    bool opened;
    {
        QMutexLocker lock(&g_TraceFileLock);
        m_recordFile.setFileName(path);
        opened = m_recordFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }
    if (!opened) {
        ReportFileError(m_recordFile);
        return;
    }
    SetDlgItemText(IDC_RECORD, QStringLiteral("Stop"));
}

void CTraceInfo::OnLevelChange()
{
    if (!m_initialised)
        return;
    if (!UpdateData(true))
        return;  // the message has been shown; the level stays as it was
    g_TraceLevel = m_level;
    AppProfile().WriteProfileInt(QString(), QStringLiteral("Debug"), m_level);
}

void CTraceInfo::OnSize(int cx, int cy)
{
    if (!m_baseClient.isEmpty()) {
        const int dx = cx - m_baseClient.width();
        const int dy = cy - m_baseClient.height();
        if (QWidget* list = GetDlgItem(IDC_TRACE_LIST)) {
            const QRect r = m_baseRects[IDC_TRACE_LIST];
            list->setGeometry(r.x(), r.y(), std::max(20, r.width() + dx), std::max(20, r.height() + dy));
        }
        for (int id : kBottomRow)
            if (QWidget* w = GetDlgItem(id); w && m_baseRects.count(id))
                w->move(m_baseRects[id].topLeft() + QPoint(0, dy));
    }
    if (m_initialised) {
        EnsureMinWindowSize(this, m_minWidth, m_minHeight);
        SaveWindowPos(QString::fromLatin1(kPlacementSection), this);
        update();
    }
}

void CTraceInfo::OnMove(int, int)
{
    if (m_initialised)
        SaveWindowPos(QString::fromLatin1(kPlacementSection), this);
}

void CTraceInfo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (CListBox* list = List())
            list->SetSel(-1, false);
    CDialog::mousePressEvent(event);
}
