#pragma once
// The ground a dialog test stands on: the test application, the scripted UI double in place, the
// registry in scratch folders and the program root in a temporary folder; all given back afterwards.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/DocAccess.h"

// The service runs under this account (empty: as this test's user, so the documents it writes are its
// own).
inline void SetServiceAccount(const QByteArray& account)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), 0);
    key.SetString8(QString::fromLatin1(kServiceAccountValue),
                   account.isEmpty() ? QByteArray(getpwuid(geteuid())->pw_name) : account);
}

inline void SetServiceAccountToTestUser()
{
    SetServiceAccount(QByteArray());
}

// A page's template in the tests: a 100 x 80 child.
inline CDlgTemplate ChildPageTemplate()
{
    CDlgTemplate t;
    t.styles.insert(QStringLiteral("child"));
    t.cx = 100;
    t.cy = 80;
    return t;
}

// A fixture's first base, so that the application exists before any widget member is built.
struct TestAppFirst {
    TestAppFirst() { EnsureTestApp(); }
};

class DialogTestEnv : public ::testing::Test
{
protected:
    // Fixtures call these first (ASSERT_NO_FATAL_FAILURE) and last.
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        ResetProgramGlobals();
    }

    CScopedRegistryDirs m_reg;
    QTemporaryDir m_root;
    CFakeUiService ui;
};
