// A node going on a page held by the configuration document: the fixed pages' recording doubles see
// their references cleared (by the Velmor rule) and their lists refreshed, in order, and every
// reference on the page to the node is gone.
#include <gtest/gtest.h>

#include "../configdlg/RecordingPages.h"
#include "NodeFakes.h"
#include "vistrel/model/CConfigDoc.h"

namespace {

using Tab = TRecordingTab<CCfigTab>;

struct DocFixture : ::testing::Test {
    DocFixture()
    {
        const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
        for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
            fixed.push_back(std::make_unique<Tab>(&log, QString::fromLatin1(names[i])));
            fixed.back()->SetOwner(&doc);
            doc.SetFixedPage(i, fixed.back().get());
        }
        doc.SetFamilyPages(NETTYPE_KV, nullptr, &page);
        doc.ChangeNetType(NETTYPE_KV);
        log.Clear();
    }
    CallLog log;
    CConfigDoc doc{1};
    std::vector<std::unique_ptr<Tab>> fixed;
    FakePage page{&doc};
};

TEST_F(DocFixture, RemovalRefreshesTheFixedPagesAndPurgesThePage)
{
    for (bool clearRule : {false, true}) {
        page.SetDefaults();
        page.Traits().m_removalAction =
            clearRule ? CCfigNodeTraits::REMOVAL_CLEAR_OUTPUTS : CCfigNodeTraits::REMOVAL_REFRESH_LISTS;
        CfigNodeValues v;
        page.SetNodeType(page.NodeRow(2), 3, DEVTYPE_PX_TU, v);
        page.SetNodeType(page.NodeRow(3), 4, DEVTYPE_PX_TU, v);
        CNode* other = page.GetNode(3);
        other->SmryAsgn(2)->qv = {1, 3, 1};
        other->InptAsgn(1, 1)->qv = {1, 3, 2};
        fixed[CFIG_REDUN]->m_sel = {1, 3, 0};
        log.Clear();
        page.SetNodeType(page.NodeRow(2), 3, -1, v);
        std::vector<std::string> expected;
        if (clearRule)
            expected = {"SMS.ClearQVOutputsTo(1,3)", "REDUN.SetQVOutputSelection(1,-1)", "REDUN.RefillQVOutput",
                        "XBAR.ClearQVOutputsTo(1,3)"};
        for (const char* c : {"SMS.RefreshQVOutputs", "SMS.UpdateControls", "REDUN.RefillQVOutput", "XBAR.RefreshList"})
            expected.push_back(c);
        EXPECT_EQ(log.calls, expected) << clearRule;
        EXPECT_EQ(other->SmryAsgn(2)->qv, QVPnt());
        EXPECT_EQ(other->InptAsgn(1, 1)->qv, QVPnt());
    }
}

}  // namespace
