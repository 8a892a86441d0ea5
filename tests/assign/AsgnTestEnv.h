#pragma once
// What the assignment tests share: the profile in a temporary folder, a scripted UI service, and a
// configuration dialog as the pages see it, with real nodes in three services.
#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "tests/support/TestCfigOwner.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Service 3 (the one configured) is a Velmor network: an Alarm Logic Engine at 5, an Audio Mux at 6, a
// Horvik 20 (pre-alarm and audio-source inputs 3..22) at 7, a TPD730 (no supervision) at 8 and an IO16
// at 9. Service 4 is Velmor with a Horvik 20 at 2, service 6 Pellix with a TU at 4.
class AsgnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        AppProfile().SetRegistryKey(QStringLiteral("Orvane\\Quorvel"), QStringLiteral("QVS Vistrel"));
        SetUiService(&m_ui);
        g_OnGuardConfigured = true;
        g_GatewayInstalled = true;
        m_owner.SetNet(3, NETTYPE_VM,
                       {{DEVTYPE_VM_ALE, 5}, {DEVTYPE_VM_AMUX, 6}, {DEVTYPE_VM_HVK20, 7}, {DEVTYPE_VM_TPD730, 8},
                        {DEVTYPE_VM_IO16, 9}});
        m_owner.SetNet(4, NETTYPE_VM, {{DEVTYPE_VM_HVK20, 2}});
        m_owner.SetNet(6, NETTYPE_PX, {{DEVTYPE_PX_TU, 4}});
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        g_OnGuardConfigured = true;
        g_GatewayInstalled = false;
    }

    static int Profile(const char* name, int def = -12345)
    {
        return AppProfile().GetProfileInt(QStringLiteral("Config"), QString::fromLatin1(name), def);
    }
    static void SetProfile(const char* name, int value)
    {
        AppProfile().WriteProfileInt(QStringLiteral("Config"), QString::fromLatin1(name), value);
    }

    CScopedRegistryDirs m_dirs;
    CFakeUiService m_ui;
    TestCfigOwner m_owner;
};
