#pragma once
// What a test of a save through the program's own paths sets up and puts back: the application, the
// version the writer stamps, a recording user interface and settings of its own; then the pages
// registered and the program's globals.
#include <gtest/gtest.h>

#include <QString>

#include "tests/support/RecordingUi.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"

template <typename Base>
class SaveProgramFixture : public Base
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        g_VersionText = QStringLiteral("2.4.1");
        SetUiService(&m_ui);
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
    }

    CScopedRegistryDirs m_reg;
    CRecordingUi m_ui;
};
