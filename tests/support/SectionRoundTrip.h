#pragma once
// A whole document with one family's NODES section goes through the document tool (the real dialog with
// the pages registerPages puts up) and must come back byte for byte. For tests linking qvcfgdoc_core.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "QvCfgDoc.h"
#include "tests/support/NodesSectionText.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/core/Clock.h"

// section in a document of docType ("Vm", "Px"...) under a clock at clockSecs, read and saved by the tool.
inline void ExpectSectionRoundTrip(const QString& section, const char* docType, void (*registerPages)(),
                                   qint64 clockSecs = 1)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    g_VersionText = QStringLiteral("2.4.1");
    CFakeClock clock(1000, QDateTime::fromSecsSinceEpoch(clockSecs));
    CScopedClock scoped(clock);
    const QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<QV_Serv type=\"%1\" ver=\"2.4.1\">\n"
                                       " <SMS v=\"s\">\n </SMS>\n <REDUN v=\"r\">\n </REDUN>\n <DRK v=\"d\">\n </DRK>\n"
                                       " <XBAR v=\"x\">\n </XBAR>\n <LOGGING v=\"l\">\n </LOGGING>\n <NIU v=\"n\">\n </NIU>\n")
                            .arg(QString::fromLatin1(docType)) +
                        section + QStringLiteral("</QV_Serv>\n");
    const QByteArray bytes = Utf16(QString(QChar(0xFEFF)) + doc);
    const QString path = root.filePath(QStringLiteral("Network 1/QV.xml"));
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString out, err;
    QTextStream os(&out), es(&err);
    ASSERT_EQ(RunQvCfgDoc({QStringLiteral("--root"), root.path(), QStringLiteral("--service"), QStringLiteral("1")}, os,
                          es, registerPages),
              0)
        << err.toStdString();
    ClearCfigPageRegistry();
    EXPECT_EQ(out, QString()) << "no reader problem";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written.size(), bytes.size());
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData()), written.size() / 2).toStdString(),
              QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2).toStdString());
}
