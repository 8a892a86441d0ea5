#pragma once
// The SMS page tests' ground: service 1's dialog over a document of the test's, another service whose
// nodes the clients may name, and the helpers the tests share.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include "SmsTestDocs.h"
#include "tests/support/DialogTestEnv.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/assign/sms/CCfigSmsTab.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CXmlStream.h"

inline const char* kOtherService =
    "<QV_Serv type=\"Vm\">\n <NODES>\n  <NODE id=\"5\" type=\"515\">\n  </NODE>\n  <NODE id=\"6\" type=\"516\">\n  </NODE>\n"
    " </NODES>\n</QV_Serv>\n";

class SmsPageTest : public DialogTestEnv
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTestEnv::SetUp());
        g_OnGuardConfigured = true;
        RegisterSmsPages();
        PutDoc(2, kOtherService);
    }
    void TearDown() override
    {
        ClearCfigPageRegistry();
        DialogTestEnv::TearDown();
        g_OnGuardConfigured = true;
    }
    void PutDoc(int service, const QString& body)
    {
        const QString path = CConfigDoc::ServiceDocPath(service);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(QString::fromLatin1(kDecl) + body));
    }
    // Service 1's document with an SMS section of this body, its root of this type.
    void PutOwn(const QString& smsBody, const char* type = "Vm")
    {
        PutDoc(1, QStringLiteral("<QV_Serv type=\"%1\">\n <SMS alarm_hold=\"5\" queue_time=\"0\">\n%2 </SMS>\n</QV_Serv>\n")
                      .arg(QLatin1String(type), smsBody));
    }
    // Runs the dialog of service 1; the script gets the SMS page.
    void Run(const std::function<void(CConfigDlg&, CCfigSmsTab&)>& script)
    {
        CConfigDlg dlg(1);
        bool ran = false;
        ui.AnswerDialog(133, [&](CDialog& d) {
            auto& c = static_cast<CConfigDlg&>(d);
            auto* sms = dynamic_cast<CCfigSmsTab*>(c.FixedPage(CFIG_SMS));
            ASSERT_NE(sms, nullptr);
            script(c, *sms);
            ran = true;
        });
        dlg.DoModal();
        EXPECT_TRUE(ran);
    }
    static QString ComboText(CDialog& page, int id)
    {
        auto* c = page.Item<CComboBox>(id);
        return c && c->GetCurSel() >= 0 ? c->GetLBText(c->GetCurSel()) : QString();
    }
    static bool HasOnGuardTab(CCfigSmsTab& sms)
    {
        for (int i = 0; i < sms.Tabs().GetItemCount(); ++i)
            if (sms.Tabs().GetItemData(i) == CCfigSmsTab::SMSTAB_ONGUARD)
                return sms.Tabs().GetItemText(i) == QStringLiteral("OnGuard");
        return false;
    }

};

inline QString Client(int id, int node, int pnt)
{
    return QStringLiteral("  <CLIENT id=\"%1\" ip=\"10.0.0.%1\" TLS=\"0\"> <QV_PNT net=\"2\" node=\"%2\" type=\"%3\" pnt=\"%4\"/> </CLIENT>\n")
        .arg(id)
        .arg(node)
        .arg(node == 5 ? 515 : 516)
        .arg(pnt);
}
