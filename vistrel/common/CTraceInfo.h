#pragma once
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/Dialog.h"

#include <QDateTime>
#include <QFile>
#include <QRect>
#include <QString>

#include <map>

// The "Trace Information" window: the last trace lines, find, clear, save, record and the trace level.
// Created hidden with the main window; closing it only hides it.
class CTraceInfo : public CDialog, public ITraceSink
{
    Q_OBJECT
public:
    enum { IDD = 131 };
    static constexpr int IDC_TRACE_LIST = 1002, IDC_FIND_TEXT = 1567, IDC_FIND_PREV = 1568,
                         IDC_FIND_NEXT = 1569, IDC_CLEAR = 1000, IDC_SAVE = 1003, IDC_RECORD = 1005,
                         IDC_AUTO_SCROLL = 1006, IDC_LEVEL = 2193, IDC_LEVEL_SPIN = 2194;
    static constexpr int kMaxLines = 10000;
    static constexpr int kDropLines = 100;
    // The line shown when a write to the record file failed (file, reason).
    static constexpr unsigned IDS_RECORD_FAILED = 193;
    static constexpr const char* kPlacementSection = "TraceInfoDlg";

    explicit CTraceInfo(QWidget* parent = nullptr);
    ~CTraceInfo() override;

    // Adds one line; from another thread the line is handed on to the window's own thread.
    void AddLine(uint32_t tick, const QString& text) override;

    CListBox* List() const { return Item<CListBox>(IDC_TRACE_LIST); }
    bool IsRecording() const { return m_recordFile.isOpen(); }
    int WidestLine() const { return m_widest; }
    QSize MinimumSize() const { return {m_minWidth, m_minHeight}; }

    // The record file's line (without its line end) for a line added at the given local time.
    static QString RecordLine(const QDateTime& local, const QString& line);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { hide(); }
    void OnSize(int cx, int cy) override;
    void OnMove(int x, int y) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void AddLineNow(uint32_t tick, const QString& text);
    void Find(bool forward);
    void OnClear();
    void OnSave();
    void OnRecord();
    void OnLevelChange();
    QString AskFileName();
    void ReportFileError(const QFile& file);

    bool m_initialised = false;
    int m_widest = 0;
    int m_level = 1;
    QString m_findText;
    int m_autoScroll = BST_CHECKED;
    QFile m_recordFile;
    int m_minWidth = 0;
    int m_minHeight = 0;
    // The client size and the control rectangles of the template, for resizing.
    QSize m_baseClient;
    std::map<int, QRect> m_baseRects;
};
