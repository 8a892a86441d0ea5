// The dialogs that host pages in frames, built by their own classes as the program opens them: each
// page lies in its frame, inside its group's lines and clear of the dialog's buttons, and paints the
// face colour.
#include "LayoutChecks.h"

#include <functional>
#include <memory>

#include "tests/support/TestCfigOwner.h"
#include "vistrel/assign/CCfigDiag.h"
#include "vistrel/assign/CCfigInpt.h"
#include "vistrel/assign/redun/CCfigRedunTab.h"
#include "vistrel/assign/sms/CCfigSmsGTxtTab.h"
#include "vistrel/assign/sms/CCfigSmsTab.h"
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/snv/CCfigSvAudio.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/DevTypes.h"

namespace {

class HostedPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureTestApp();
        UseProgramLook();
    }
    void SetUp() override
    {
        SetUiService(&m_ui);
        g_OnGuardConfigured = true;
        g_GatewayInstalled = true;
        m_owner.SetNet(3, NETTYPE_VM, {{DEVTYPE_VM_HVK20, 7}, {DEVTYPE_VM_IO16, 9}});
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        g_GatewayInstalled = false;
    }
    void Check(CDialog& dlg)
    {
        ASSERT_TRUE(dlg.BuildAndInit());
        dlg.show();
        ExpectPagesInTheirFrames(dlg);
        for (QObject* o : dlg.findChildren<CDialog*>()) {
            auto* page = static_cast<CDialog*>(o);
            const QPoint p = FreePoint(*page);
            if (p.x() >= 0 && page->isVisible()) {
                EXPECT_EQ(page->grab().toImage().pixelColor(p).name(), ProgramFaceColour().name()) << page->TemplateId();
            }
        }
        const QPoint p = FreePoint(dlg);
        if (p.x() >= 0) {
            EXPECT_EQ(dlg.grab().toImage().pixelColor(p).name(), ProgramFaceColour().name()) << dlg.TemplateId();
        }
        ExpectGroupsAroundPagesOnTheFace(dlg);
    }
    // A group that holds a shown page shows, inside its lines beside the page, the face colour that the
    // page paints: one face inside and outside the page.
    void ExpectGroupsAroundPagesOnTheFace(CDialog& dlg)
    {
        for (CDialog* page : dlg.findChildren<CDialog*>()) {
            auto* host = dynamic_cast<CDialog*>(page->parentWidget());
            if (!host || !page->isVisible())
                continue;
            for (QGroupBox* g : host->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
                if (g->isHidden() || !g->geometry().intersects(page->geometry()))
                    continue;
                const QPoint at = PointInsideGroup(*host, g, page->geometry());
                ASSERT_GE(at.x(), 0) << "no room beside page " << page->TemplateId() << " in " << g->title().toStdString();
                EXPECT_EQ(host->grab().toImage().pixelColor(at).name().toStdString(), ProgramFaceColour().name().toStdString())
                    << host->TemplateId() << " group \"" << g->title().toStdString() << "\" beside page " << page->TemplateId();
                ++m_groupsSeen;
            }
        }
    }
    int m_groupsSeen = 0;
    CScopedRegistryDirs m_dirs;
    CFakeUiService m_ui;
    TestCfigOwner m_owner;
};

TEST_F(HostedPages, PointDialogsAndSmsAndBrannicPagesKeepTheirPagesInTheirFrames)
{
    GTxtSettings text;
    SvAudioSetup audio;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
    } cases[] = {
        {"input, two conditions", [&] { return std::make_unique<CCfigInpt>(m_owner.Node(3, 9), 1, &m_owner); }},
        {"input, three conditions", [&] { return std::make_unique<CCfigInpt2>(m_owner.Node(3, 7), 3, &m_owner); }},
        {"diagnostic point", [&] { return std::make_unique<CCfigDiag>(m_owner.Node(3, 9), CCfigDiag::SMRY, 1, &m_owner); }},
        {"SMS text page", [&] { return std::make_unique<CCfigSmsGTxtTab>(text, nullptr); }},
        {"SMS page", [&] { return std::make_unique<CCfigSmsTab>(&m_owner); }},
        {"Brannic network page", [&] { return std::make_unique<CCfigBnNetTab>(&m_owner); }},
        {"Snv audio setup, no pages", [&] { return std::make_unique<CCfigSvAudio>(audio); }},
        {"Redundancy page", [&] { return std::make_unique<CCfigRedunTab>(&m_owner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dlg = c.make();
        Check(*dlg);
    }
    // Both condition groups of each input dialog, the SMS Interface group and the Redundancy Offline
    // group at least.
    EXPECT_GE(m_groupsSeen, 6);
}

}  // namespace
