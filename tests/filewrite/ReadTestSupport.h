#pragma once
// What the tests of the readers share: a root folder and settings of their own, and a document that
// keeps what it tells.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CConfigDoc.h"

class ReadRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        m_rootDir = m_root.path();
        g_RootDir = m_rootDir;
        g_VersionText = QStringLiteral("2.4.1");
    }
    void TearDown() override
    {
        SetFileReadSeam({});
        SetUiService(nullptr);
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
    }

    CScopedRegistryDirs m_reg;
    QTemporaryDir m_root;
    QString m_rootDir;
};

// The document with what it tells kept.
class CNotedDoc : public CConfigDoc
{
public:
    using CConfigDoc::CConfigDoc;
    QString notes;

protected:
    void ShowLoadNote(int stringId, int line, int otherLine, const QString& what) override
    {
        notes += what + u'\n';
        CConfigDoc::ShowLoadNote(stringId, line, otherLine, what);
    }
};
