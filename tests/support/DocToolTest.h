#pragma once
// A table test that runs the document tool in-process over documents it writes under a temporary root,
// with the program's globals and the page registry reset after each row.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/FwTestSupport.h"

template <typename Row>
class DocToolTest : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_VersionText = QStringLiteral("2.4.1");
    }
    void TearDown() override
    {
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
    }

    CScopedRegistryDirs m_reg;
    QTemporaryDir m_root;
};
