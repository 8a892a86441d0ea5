#include "vistrel/common/CTraceInfo.h"
#include "vistrel/common/WindowPos.h"
#include "vistrel/framework/Monitors.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cerrno>
#include <thread>

namespace {

class TraceInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
        AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
        g_TraceLevel = 1;
        SetMonitors(&monitors);
        wnd = std::make_unique<CTraceInfo>();
        ASSERT_TRUE(wnd->Create());
    }
    void TearDown() override
    {
        SetTraceSink(nullptr);
        wnd.reset();
        SetMonitors(nullptr);
    }
    QStringList Lines() const
    {
        QStringList out;
        for (int i = 0; i < wnd->List()->GetCount(); ++i)
            out << wnd->List()->GetText(i);
        return out;
    }
    QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    CFakeMonitors monitors;
    CFakeClock clock{1000, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))};
    CScopedClock useClock{clock};
    std::unique_ptr<CTraceInfo> wnd;
    QTemporaryDir tmp;
};

TEST_F(TraceInfoTest, TheLineOverTenThousandDropsTheHundredOldest)
{
    for (int i = 1; i <= 10000; ++i)
        wnd->AddLine(0, QString("line %1").arg(i));
    EXPECT_EQ(wnd->List()->GetCount(), 10000);
    wnd->show();  // lines added while hidden appear when shown
    wnd->AddLine(12345678, "line 10001");
    ASSERT_EQ(wnd->List()->GetCount(), 9901);
    EXPECT_EQ(wnd->List()->GetText(0), "line 101");
    EXPECT_EQ(wnd->List()->GetText(9900), "2345.678 line 10001");
    // With Auto Scroll on, the new last line is the caret line and in view.
    EXPECT_EQ(wnd->List()->GetCaretIndex(), 9900);
    QListWidgetItem* last = wnd->List()->item(9900);
    EXPECT_TRUE(wnd->List()->viewport()->rect().intersects(wnd->List()->visualItemRect(last)));
    EXPECT_GT(wnd->WidestLine(), 0);

    // With Auto Scroll off the lines in view stay in view while the oldest go.
    for (int i = 10002; i <= 10100; ++i)
        wnd->AddLine(0, QString("line %1").arg(i));
    ASSERT_EQ(wnd->List()->GetCount(), 10000);
    wnd->ClickButton(CTraceInfo::IDC_AUTO_SCROLL);
    wnd->List()->SetTopIndex(5000);
    ASSERT_EQ(wnd->List()->GetTopIndex(), 5000);
    wnd->AddLine(0, "line 10101");
    EXPECT_EQ(wnd->List()->GetCount(), 9901);
    EXPECT_EQ(wnd->List()->GetTopIndex(), 4900);
    EXPECT_EQ(wnd->List()->GetText(4900), "line 5101");
    EXPECT_EQ(wnd->List()->GetCaretIndex(), 9899);  // the caret stayed on its line

    wnd->SendCommand(CTraceInfo::IDC_CLEAR);
    EXPECT_EQ(wnd->List()->GetCount(), 0);
    EXPECT_EQ(wnd->WidestLine(), 0);
}

TEST_F(TraceInfoTest, LinesFromTracePrintAndFromOtherThreads)
{
    SetTraceSink(wnd.get());
    clock.SetTick(10012345);
    TracePrint("QV %d %s", 2, QString("connected"));
    wnd->hide();  // hidden, it still takes every line
    std::thread worker([] { TracePrint("from %s", "worker"); });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return wnd->List()->GetCount() == 2; }));
    EXPECT_EQ(Lines(), QStringList({"12.345 QV 2 connected", "12.345 from worker"}));
    // A trace window that goes takes itself out of the trace output.
    wnd.reset();
    EXPECT_FALSE(TraceActive());
    TracePrint("after %d", 1);
}

TEST_F(TraceInfoTest, FindWrapsBothWaysAndKeepsOtherSelections)
{
    for (const char* t : {"alpha", "beta one", "gamma", "beta two", "delta"})
        wnd->AddLine(0, t);
    CListBox* list = wnd->List();
    const auto find = [&](const char* text, int button) {
        wnd->SetDlgItemText(CTraceInfo::IDC_FIND_TEXT, text);
        wnd->SendCommand(button);
    };
    const auto selected = [&] { return list->GetSelItems(); };

    list->SetCaretIndex(2);
    find("beta", CTraceInfo::IDC_FIND_NEXT);
    EXPECT_EQ(selected(), std::vector<int>({3}));
    find("beta", CTraceInfo::IDC_FIND_NEXT);  // wraps to the top; the old caret line is let go
    EXPECT_EQ(selected(), std::vector<int>({1}));
    find("beta", CTraceInfo::IDC_FIND_PREV);  // wraps to the bottom
    EXPECT_EQ(selected(), std::vector<int>({3}));

    // A text only in the caret line: found again after a full round, both ways.
    list->SetSel(-1, false);
    list->SetSel(0, true);
    list->SetCaretIndex(4);
    find("delt", CTraceInfo::IDC_FIND_NEXT);
    EXPECT_EQ(selected(), std::vector<int>({0, 4}));
    find("delt", CTraceInfo::IDC_FIND_PREV);
    EXPECT_EQ(selected(), std::vector<int>({0, 4}));
    // Case matters; no match leaves the caret line unselected.
    find("DELTA", CTraceInfo::IDC_FIND_NEXT);
    EXPECT_EQ(selected(), std::vector<int>({0}));
    // An empty find text does nothing.
    list->SetSel(4, true);
    find("", CTraceInfo::IDC_FIND_NEXT);
    EXPECT_EQ(selected(), std::vector<int>({0, 4}));
}

TEST_F(TraceInfoTest, SaveWritesTheSelectedLinesOrAll)
{
    for (int i = 0; i < 10; ++i)
        wnd->AddLine(0, QString::fromUtf8("line %1 ä€✓").arg(i));
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 10; ++i)
            b += "line " + QByteArray::number(i) + " \xE4\x80?\r\n";
        return b;
    }();
    const struct {
        const char* name;
        std::vector<int> select;
        QByteArray expected;
    } cases[] = {
        {"none", {}, all},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, all},
        {"some", {7, 2, 5}, "line 2 \xE4\x80?\r\nline 5 \xE4\x80?\r\nline 7 \xE4\x80?\r\n"},
    };
    for (const auto& c : cases) {
        wnd->List()->SetSel(-1, false);
        for (int i : c.select)
            wnd->List()->SetSel(i, true);
        const QString path = tmp.filePath(QString("%1.txt").arg(c.name));
        ui.AnswerFileDialog(path);
        wnd->SendCommand(CTraceInfo::IDC_SAVE);
        EXPECT_EQ(ReadFile(path), c.expected) << c.name;
    }
    // The dialog offered today's name, the text filter and the overwrite question.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].text, "QV20240102.txt");
    EXPECT_EQ(ui.shown[0].defExt, "txt");
    EXPECT_FALSE(ui.shown[0].open);
    EXPECT_TRUE(ui.shown[0].type & OFN_OVERWRITEPROMPT);

    // A file that cannot be created is reported.
    ui.Clear();
    ui.AnswerFileDialog(tmp.filePath("no/such/folder/x.txt"));
    wnd->SendCommand(CTraceInfo::IDC_SAVE);
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_TRUE(ui.LastMessageBox()->text.contains("x.txt"));

    // Written over the old file, but its folder not synced: the user hears that it may not last.
    struct FolderSyncFails : CPosixFileWriterOps {
        int SyncFolder(int, const QByteArray&) override
        {
            errno = EIO;
            return -1;
        }
    } ops;
    SetFileWriterOps(&ops);
    ui.Clear();
    wnd->List()->SetSel(-1, false);
    ui.AnswerFileDialog(tmp.filePath("none.txt"));
    wnd->SendCommand(CTraceInfo::IDC_SAVE);
    SetFileWriterOps(nullptr);
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_TRUE(ui.LastMessageBox()->text.contains("none.txt")) << ui.LastMessageBox()->text.toStdString();
    EXPECT_TRUE(ui.LastMessageBox()->text.contains("may not survive a crash")) << ui.LastMessageBox()->text.toStdString();
    EXPECT_EQ(ReadFile(tmp.filePath("none.txt")), all);
}

TEST_F(TraceInfoTest, RecordWritesEveryNewLineWithTheLocalTime)
{
    wnd->AddLine(5000, "before");
    const QString path = tmp.filePath("rec.txt");
    ui.AnswerFileDialog(path);
    wnd->SendCommand(CTraceInfo::IDC_RECORD);
    ASSERT_TRUE(wnd->IsRecording());
    EXPECT_EQ(wnd->GetDlgItemText(CTraceInfo::IDC_RECORD), "Stop");
    wnd->AddLine(12345678, "QV 1 frame");
    clock.SetLocalTime(QDateTime(QDate(2024, 1, 23), QTime(14, 5, 9)));
    wnd->AddLine(0, QString::fromUtf8("Ω"));
    wnd->SendCommand(CTraceInfo::IDC_RECORD);
    EXPECT_FALSE(wnd->IsRecording());
    EXPECT_EQ(wnd->GetDlgItemText(CTraceInfo::IDC_RECORD), "Record");
    wnd->AddLine(0, "after");
    EXPECT_EQ(ReadFile(path), "02-03:04:05\t2345.678 QV 1 frame  \r\n23-14:05:09\t?  \r\n");

    // Cancel, and a file that cannot be created: the recording state does not change.
    ui.CancelFileDialog();
    wnd->SendCommand(CTraceInfo::IDC_RECORD);
    ui.AnswerFileDialog(tmp.filePath("no/such/folder/rec.txt"));
    wnd->SendCommand(CTraceInfo::IDC_RECORD);
    EXPECT_FALSE(wnd->IsRecording());
    EXPECT_EQ(wnd->GetDlgItemText(CTraceInfo::IDC_RECORD), "Record");
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(TraceInfoTest, AFailedRecordWriteIsToldOnceInTheWindowAndStopsTheRecording)
{
    // A device that takes no byte: every write fails as on a full disk.
    const QString full = tmp.filePath("full.txt");
    if (!QFile::link("/dev/full", full))
        GTEST_SKIP() << "no link to /dev/full here";
    ui.AnswerFileDialog(full);
    wnd->SendCommand(CTraceInfo::IDC_RECORD);
    ASSERT_TRUE(wnd->IsRecording());
    for (int i = 1; i <= 3; ++i)
        wnd->AddLine(5000, QString("line %1").arg(i));
    EXPECT_FALSE(wnd->IsRecording());
    EXPECT_EQ(wnd->GetDlgItemText(CTraceInfo::IDC_RECORD), "Record");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "5.000 line 1");
    EXPECT_TRUE(lines[1].contains(full) && lines[1].contains("No space left on device"))
        << lines[1].toStdString();
    EXPECT_EQ(lines.mid(2), QStringList({"5.000 line 2", "5.000 line 3"}));
    EXPECT_TRUE(ui.MessageBoxes().empty());

    // A new recording starts afresh and is told again.
    ui.AnswerFileDialog(full);
    wnd->SendCommand(CTraceInfo::IDC_RECORD);
    wnd->AddLine(0, "line 4");
    wnd->AddLine(0, "line 5");
    EXPECT_EQ(Lines().filter("No space left on device").size(), 2);
    EXPECT_FALSE(wnd->IsRecording());
}

TEST_F(TraceInfoTest, TheLevelEditRefusesValuesOutsideZeroToThree)
{
    wnd->SetDlgItemText(CTraceInfo::IDC_LEVEL, "2");
    EXPECT_EQ(g_TraceLevel, 2);
    EXPECT_EQ(AppProfile().GetProfileInt("", "Debug", -1), 2);

    wnd->SetDlgItemText(CTraceInfo::IDC_LEVEL, "4");
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 0 and 3.");
    EXPECT_EQ(g_TraceLevel, 2);
    EXPECT_EQ(AppProfile().GetProfileInt("", "Debug", -1), 2);

    ui.Clear();
    wnd->SetDlgItemText(CTraceInfo::IDC_LEVEL, "");
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 0 and 3.");
    EXPECT_EQ(g_TraceLevel, 2);

    wnd->SetDlgItemText(CTraceInfo::IDC_LEVEL, "0");
    EXPECT_EQ(g_TraceLevel, 0);
    EXPECT_EQ(AppProfile().GetProfileInt("", "Debug", -1), 0);
}

TEST_F(TraceInfoTest, ClosingHidesAndThePlacementIsKept)
{
    wnd->show();
    wnd->move(300, 200);
    wnd->resize(wnd->width() + 100, wnd->height() + 50);
    const CRect placed = GetWindowRect(wnd.get());
    EXPECT_EQ(AppProfile().GetProfileInt("TraceInfoDlg", "LEFT", -1), placed.left);
    EXPECT_EQ(AppProfile().GetProfileInt("TraceInfoDlg", "BOTTOM", -1), placed.bottom);
    // The window does not shrink below its first size.
    wnd->resize(50, 40);
    EXPECT_GE(GetWindowRect(wnd.get()).Width(), wnd->MinimumSize().width());
    EXPECT_GE(GetWindowRect(wnd.get()).Height(), wnd->MinimumSize().height());
    wnd->resize(wnd->width() + 30, wnd->height());
    const CRect stored = GetWindowRect(wnd.get());

    wnd->AddLine(0, "kept");
    wnd->close();
    EXPECT_FALSE(wnd->isVisible());
    EXPECT_EQ(wnd->List()->GetCount(), 1);

    // A new window takes the stored placement.
    CTraceInfo second;
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(GetWindowRect(&second), stored);
}

}  // namespace
