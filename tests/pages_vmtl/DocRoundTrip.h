#pragma once
// A whole document with a family's NODES section goes through the document tool (the real dialog with
// recording fixed and network pages and the five families' node pages) and must come back byte for byte.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "QvCfgDoc.h"
#include "tests/configdlg/RecordingPages.h"
#include "tests/pages_pxossvkv/PageSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/velmor/CfigVmTlLdBnDnPages.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/DevTypes.h"

inline CallLog& DocRoundTripLog()
{
    static CallLog log;
    return log;
}

inline void RegisterDocRoundTripPages()
{
    using Tab = TRecordingTab<CCfigTabWnd>;
    auto child = [] {
        CDlgTemplate t;
        t.styles.insert(QStringLiteral("child"));
        t.cx = 100;
        t.cy = 80;
        return t;
    };
    const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
    for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        RegisterCfigPage(CFIG_ROLE_FIXED, i, [name, child](ICfigOwner* o) {
            return std::make_unique<Tab>(&DocRoundTripLog(), name, child(), o);
        });
    }
    for (int netType : {NETTYPE_VM, NETTYPE_TL, NETTYPE_LD, NETTYPE_BN, NETTYPE_DN})
        RegisterCfigPage(CFIG_ROLE_NET, netType, [child](ICfigOwner* o) {
            return std::make_unique<Tab>(&DocRoundTripLog(), QStringLiteral("NIU"), child(), o);
        });
    RegisterCfigVmTlLdBnDnNodePages();
}

// The section of fixture in a document of docType ("Vm", "Tl"...), read and saved by the tool.
inline void ExpectDocRoundTrip(const char* fixture, const char* docType)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    g_VersionText = QStringLiteral("2.4.1");
    const QString section = Fixture(fixture);
    CFakeClock clock(1000, QDateTime::fromSecsSinceEpoch(1));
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
    ASSERT_EQ(RunQvCfgDoc({QStringLiteral("--root"), root.path(), QStringLiteral("--service"), QStringLiteral("1")}, os, es,
                          RegisterDocRoundTripPages),
              0)
        << err.toStdString();
    ClearCfigPageRegistry();
    EXPECT_EQ(out, QString()) << "no reader problem";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData()), written.size() / 2).toStdString(),
              QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2).toStdString());
}
