// The document tool's runs that keep their dialog from one run to the next (the sweeps' runs) give
// exactly what a run in a dialog of its own gives, whatever the document before left in the dialog:
// what a Load keeps of it (the Disable box, the settings some pages' SetDefaults keeps), damage and its
// kept copy, a file that is no document, a refused save. Each family's full document.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/support/DocSlips.h"

namespace {

class DocRunnerTest : public docslips::DocSweepBase
{
};

TEST_P(DocRunnerTest, AKeptDialogReadsEachDocumentAsANewDialogDoes)
{
    m_checkEveryRun = true;
    const QString sound = Sound();
    // The service disabled and every setting a document can switch on set; then a document that gives
    // none of them, so that each is what a new dialog holds, not what the one before left.
    const QString marked =
        QString(sound).replace(u"<QV_Serv "_qs, u"<QV_Serv disable=\"yes\" "_qs).replace(u" ack=\"0\""_qs, u" ack=\"1\""_qs);
    static const QRegularExpression sectionAttrs(QStringLiteral("<(NIU|NODES|SMS|REDUN|DRK|XBAR|LOGGING) [^>]*>"));
    const QString bare = QString(sound).replace(sectionAttrs, QStringLiteral("<\\1>"));
    ASSERT_NE(bare, sound);
    // And one whose sections hold nothing at all.
    static const QRegularExpression sectionBodies(QStringLiteral("(<(SMS|REDUN|DRK|XBAR|LOGGING|NIU|NODES)\\b[^>]*>)[\\s\\S]*?</\\2>"));
    const QString empty = QString(sound).replace(sectionBodies, QStringLiteral("\\1</\\2>")).replace(sectionAttrs, QStringLiteral("<\\1>"));
    ASSERT_FALSE(empty.contains(u"<NODE "_qs)) << empty.toStdString();
    const QString damaged = QString(sound).replace(u"</NIU>"_qs, QString());
    // A family of another document is refused (its pages are not there): the next run builds again.
    const QString other = QString(sound).replace(QRegularExpression(QStringLiteral("<QV_Serv type=\"[^\"]*\"")),
                                                 QStringLiteral("<QV_Serv type=\"%1\"").arg(m_netType == NETTYPE_VM ? u"Tl"_qs : u"Vm"_qs));
    const int before = m_freshChecks;
    EXPECT_EQ(Save(marked).rc, 0);
    EXPECT_EQ(Save(bare).rc, 0);
    EXPECT_EQ(SaveInPlace(marked).run.rc, 0);
    EXPECT_EQ(SaveInPlace(damaged).run.rc, 0);
    EXPECT_FALSE(SaveInPlace(damaged).kept.isEmpty());
    EXPECT_EQ(SaveInPlace(bare).run.rc, 0);
    Save(u"not a document\n"_qs);
    Save(marked);
    EXPECT_NE(Save(other).rc, 0);
    Save(marked);
    Save(bare);
    Save(marked);
    EXPECT_EQ(SaveInPlace(empty).run.rc, 0);
    EXPECT_GE(m_freshChecks - before, 10) << "the runs did not keep their dialog";
}

INSTANTIATE_TEST_SUITE_P(Families, DocRunnerTest, DOCSWEEP_FAMILIES);

}  // namespace
