// Every dialog template shown as the program shows it (its font and face colour, offscreen): each
// text of a static, button, check box and radio button is whole in its control, and every dialog paints
// the one face colour.
#include "LayoutChecks.h"

#include "vistrel/res/DialogTemplate.h"
#include "vistrel/simul/devices/vmdevices/SimulVmDlgs.h"

namespace {

class DialogLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureTestApp();
        UseProgramLook();
    }
};

TEST_F(DialogLayout, EveryTemplateShowsItsTextsWholeOnTheFaceColour)
{
    const QString face = ProgramFaceColour().name();
    ASSERT_EQ(DialogFaceColour().name(), face);
    const std::vector<unsigned> ids = DialogTemplateIds();
    ASSERT_GT(ids.size(), 100u);
    for (unsigned id : ids) {
        CDialog dlg(*FindDialogTemplate(id));
        ASSERT_TRUE(dlg.BuildAndInit());
        dlg.show();
        EXPECT_EQ(dlg.font(), ProgramDialogFont()) << id;
        for (QWidget* w : Controls(dlg)) {
            const QString cut = TextCut(w);
            EXPECT_TRUE(cut.isEmpty()) << Where(dlg, w).toStdString() << ": " << cut.toStdString();
        }
        const QPoint p = FreePoint(dlg);
        if (p.x() >= 0) {
            EXPECT_EQ(dlg.grab().toImage().pixelColor(p).name(), face) << dlg.Template().file.toStdString();
        }
        dlg.hide();
    }
}

// ---- Run-time texts at their longest, controls against group lines

// The widest text of n hexadecimal digits at the program's font.
QString WidestHex(int n)
{
    const QFontMetrics fm(ProgramDialogFont());
    QChar widest = u'0';
    for (QChar c : QStringLiteral("0123456789ABCDEF"))
        if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest))
            widest = c;
    return QString(n, widest);
}

TEST_F(DialogLayout, RunTimeTextsAtTheirLongestShowWhole)
{
    const QString path = QStringLiteral("/home/engineer1/Vistrel Data/Network 10/Node Config Archives");
    ASSERT_EQ(path.size(), 60);
    const struct Row {
        unsigned dlg;
        std::vector<int> ids;
        QString text;
    } rows[] = {
        {179, {1141, 1142, 1143, 1144, 1136, 1137, 1138, 1139}, WidestHex(4)},  // prefixes, delimiters under Unicode
        {179, {1145}, WidestHex(2)},                                            // the fill byte
        {221, {1005}, path},                                                    // Configuration Retrieval's destination
        {155, {1030, 1035}, path},                                              // the export's source and destination
    };
    for (const Row& row : rows) {
        CDialog dlg(*FindDialogTemplate(row.dlg));
        ASSERT_TRUE(dlg.BuildAndInit());
        dlg.show();
        for (int id : row.ids) {
            dlg.SetDlgItemText(id, row.text);
            QWidget* w = dlg.GetDlgItem(id);
            ASSERT_NE(w, nullptr) << row.dlg << " " << id;
            const QString cut = TextCut(w);
            EXPECT_TRUE(cut.isEmpty()) << Where(dlg, w).toStdString() << ": " << cut.toStdString();
            EXPECT_EQ(dlg.GetDlgItemText(id), row.text) << row.dlg << " " << id;
            if (auto* p = qobject_cast<CPathText*>(w)) {
                // The path is shortened before its last folder name, which stays whole.
                EXPECT_TRUE(p->ShownText().endsWith(QStringLiteral(".../Node Config Archives"))) << p->ShownText().toStdString();
            }
        }
        dlg.hide();
    }
}

TEST_F(DialogLayout, PathEllipsisKeepsTheLastNameAndAsMuchOfTheStartAsFits)
{
    const QFontMetrics fm(ProgramDialogFont());
    auto w = [&](const QString& s) { return fm.boundingRect(QRect(), Qt::TextSingleLine, s).width(); };  // as drawn
    const QString path = QStringLiteral("/srv/vistrel/Network 3/Node Config");
    const int whole = w(path);
    EXPECT_EQ(PathEllipsis(path, fm, whole), path);
    const QString shorter = PathEllipsis(path, fm, whole - 1);
    EXPECT_TRUE(shorter.startsWith(QStringLiteral("/srv/vistrel/")) && shorter.endsWith(QStringLiteral(".../Node Config")) &&
                w(shorter) < whole)
        << shorter.toStdString();
    const int tail = w(QStringLiteral(".../Node Config"));
    EXPECT_EQ(PathEllipsis(path, fm, tail), QStringLiteral(".../Node Config"));
    const QString name = PathEllipsis(path, fm, tail - 1);
    EXPECT_TRUE(name.startsWith(QStringLiteral(".../Node")) && name.endsWith(QStringLiteral("...")) && w(name) < tail)
        << name.toStdString();
    const QString noFolder = PathEllipsis(QStringLiteral("ABCDEFGHIJKLMNOP"), fm, w(QStringLiteral("ABCD...OP")));
    EXPECT_TRUE(noFolder.startsWith(QStringLiteral("ABC")) && noFolder.contains(QStringLiteral("...")) && noFolder.endsWith(u'P'))
        << noFolder.toStdString();
    EXPECT_EQ(PathEllipsis(QStringLiteral("C:\\Data\\Node Config"), fm, w(QStringLiteral("...\\Node Config"))),
              QStringLiteral("...\\Node Config"));
}

TEST_F(DialogLayout, NoControlLiesOverAGroupLineInAnyTemplate)
{
    for (unsigned id : DialogTemplateIds()) {
        CDialog dlg(*FindDialogTemplate(id));
        ASSERT_TRUE(dlg.BuildAndInit());
        dlg.show();
        for (const QString& hit : ControlsOverGroupLines(dlg))
            ADD_FAILURE() << hit.toStdString();
        dlg.hide();
    }
}

// The Brontel I/O window's point labels hold two lines, "P-8" over "(8)" up to "8-32" over "(264)": every
// label shows both lines of every text it takes while scrolling.
TEST_F(DialogLayout, BrontelPointLabelsShowBothLinesOfEveryPoint)
{
    CDialog dlg(*FindDialogTemplate(254));
    ASSERT_TRUE(dlg.BuildAndInit());
    dlg.show();
    int labels = 0;
    for (int first : {int(CSimulNodeDlg::IDC_INPUT_LABEL), int(CSimulNodeDlg::IDC_OUTPUT_LABEL)}) {
        for (int k = 0; k < 16; ++k) {
            QWidget* w = dlg.GetDlgItem(first + k);
            ASSERT_NE(w, nullptr) << first + k;
            ++labels;
            for (int p = 1; p <= 264; ++p) {
                dlg.SetDlgItemText(first + k, CSimulVmBTIODlg::PointLabel(p));
                const QString cut = TextCut(w);
                if (!cut.isEmpty()) {
                    ADD_FAILURE() << Where(dlg, w).toStdString() << ": " << cut.toStdString();
                    break;
                }
            }
        }
    }
    EXPECT_EQ(labels, 32);
}

// A node simulator window is as large as what it shows: no control reaches past it, and no band wider
// than 8 dialog units is left empty right of or below its controls (249 was once as tall as 250).
TEST_F(DialogLayout, SimulatorWindowsAreAsLargeAsTheirContent)
{
    int windows = 0;
    for (unsigned id : DialogTemplateIds()) {
        const CDlgTemplate& t = *FindDialogTemplate(id);
        if (!t.file.contains(QLatin1String("_simul")) || t.file.contains(QLatin1String("_cfig")) || !t.Has("popup"))
            continue;
        CDialog dlg(t);
        ASSERT_TRUE(dlg.BuildAndInit());
        dlg.show();
        ++windows;
        QRect content;
        for (QWidget* w : Controls(dlg))
            if (!w->isHidden())
                content |= w->geometry();
        const QSize band = dlg.MapDialogRect(QRect(0, 0, 8, 8)).size();
        EXPECT_TRUE(dlg.rect().contains(content)) << t.file.toStdString() << ": controls reach to "
                                                   << content.right() << "," << content.bottom() << " of "
                                                   << Size(dlg.rect()).toStdString();
        EXPECT_LE(dlg.width() - 1 - content.right(), band.width()) << t.file.toStdString() << " is empty at the right";
        EXPECT_LE(dlg.height() - 1 - content.bottom(), band.height()) << t.file.toStdString() << " is empty below";
        dlg.hide();
    }
    EXPECT_GE(windows, 37);
}

}  // namespace
