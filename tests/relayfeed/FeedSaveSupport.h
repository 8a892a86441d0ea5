#pragma once
// What the end-to-end test and the save benchmark share: a private network namespace with the camera
// stand-in on port 10009, a root folder whose GStreamer folder holds a copy of the relay and its feed
// list, the relay run as the service the Kavra page restarts, and the configuration dialog of one
// service saving a Kavra page with two cameras.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <pwd.h>
#include <string>

#include "RelayProcessManager.h"
#include "tests/relay/RelayTestSupport.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CCfigNode.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/kavra/CCfigKvNode.h"
#include "vistrel/config/kavra/CConfigKvNodeTab.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/DocAccess.h"

#include <gst/gst.h>

class FeedSaveRig
{
public:
    FeedSaveRig()
    {
        if (!relaytest::EnterPrivateNetwork()) {
            m_skip = "needs root (a private network namespace for the relay's port 7444)";
            return;
        }
        const std::string registry = (std::filesystem::temp_directory_path() / "kavra-feedsave-registry.bin").string();
        ::setenv("GST_REGISTRY", registry.c_str(), 1);
        gst_init(nullptr, nullptr);
        EnsureTestApp();
        SetUiService(&ui);
        m_regDirs = std::make_unique<CScopedRegistryDirs>();
        g_RootDir = m_root.path();
        CRegKey key;
        key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath);
        key.SetString8(QString::fromLatin1(kServiceAccountValue), QByteArray(getpwuid(geteuid())->pw_name));
        RegisterVistrelCfigPages();

        QDir().mkpath(GstFolder());
        const std::string program = (GstFolder() + QStringLiteral("/KavraRTSPServer")).toStdString();
        std::filesystem::copy_file(RELAY_BIN, program);
        relay = std::make_unique<RelayProcessManager>(program, (GstFolder() + QStringLiteral("/relay.log")).toStdString());
        SetRelayServiceManager(relay.get());
        camera = std::make_unique<relaytest::Child>(std::vector<std::string>{CAMERA_BIN, "--port", "10009"});
        if (!camera->WaitFor("PORT 10009\n", std::chrono::seconds(30)))
            m_skip = "the camera stand-in did not start: " + camera->Output();
    }
    ~FeedSaveRig()
    {
        SetRelayServiceManager(nullptr);
        relay.reset();
        camera.reset();
        ClearCfigPageRegistry();
        SetUiService(nullptr);
    }

    bool Ready() const { return m_skip.empty(); }
    const std::string& SkipReason() const { return m_skip; }
    QString GstFolder() const { return m_root.filePath(QStringLiteral("GStreamer")); }

    void WriteFeedList(const QByteArray& bytes) const
    {
        QFile f(GstFolder() + QStringLiteral("/config.txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QByteArray FeedList() const
    {
        QFile f(GstFolder() + QStringLiteral("/config.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool StartRelay()
    {
        relay->Start(QString(), 10000);
        return relay->WaitReady(std::chrono::seconds(30));
    }

    // The service's document names the Kavra family; in the dialog the user gives addresses 1 and 2 the
    // camera at 127.0.0.1 and presses Save and Restart (onSave runs right before the press). The
    // dialog's result.
    int SaveTwoCameras(int service, const std::function<void()>& onSave = {})
    {
        QString text = QStringLiteral("\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<QV_Serv type=\"Kv\">\r\n</QV_Serv>\r\n");
        QDir().mkpath(CConfigDoc::ServiceFolder(service));
        QFile doc(CConfigDoc::ServiceDocPath(service));
        if (!doc.open(QIODevice::WriteOnly))
            return -1;
        doc.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        doc.close();
        CConfigDlg dlg(service);
        ui.AnswerDialog(CConfigDlg::IDD, [this, onSave](CDialog& d) {
            auto* page = dynamic_cast<CConfigKvNodeTab*>(dynamic_cast<CConfigDlg&>(d).m_pNodeTab);
            if (!page)
                return;
            for (int slot : {0, 1}) {
                ui.AnswerDialog(CCfigKvNode::IDD, [](CDialog& n) {
                    CComboBox* list = n.Item<CComboBox>(CCfigNode::IDC_NODE_TYPE);
                    list->SetCurSel(0);
                    n.Item<CIPAddressCtrl>(CCfigNode::IDC_IP)->SetAddress(0x7F000001u);
                    n.ClickButton(IDOK);
                });
                page->OnDblClk(page->NodeRow(slot));
            }
            if (onSave)
                onSave();
            d.ClickButton(IDOK);
        });
        return dlg.DoModal();
    }

    CFakeUiService ui;
    std::unique_ptr<RelayProcessManager> relay;
    std::unique_ptr<relaytest::Child> camera;

private:
    std::string m_skip;
    QTemporaryDir m_root;
    std::unique_ptr<CScopedRegistryDirs> m_regDirs;
};
