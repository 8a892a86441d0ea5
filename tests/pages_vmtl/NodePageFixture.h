#pragma once
// A family node page without its window, on an owner that records what a removal asks of the dialog:
// the fixture of the Velmor, TRL, Lumeda, Brannic and Dorvin page tests.
#include "tests/pages_pxossvkv/PageSupport.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CNode.h"

// The dialog as the pages see it, recording what a removal asks of it.
class RecordingOwner : public PageOwner
{
public:
    using PageOwner::PageOwner;
    void ClearQVOutputsTo(int service, int node) override
    {
        calls.push_back("Clear(" + std::to_string(service) + "," + std::to_string(node) + ")");
    }
    void RefreshAfterNodeRemoved() override { calls.push_back("Refresh"); }
    std::vector<std::string> calls;
};

template <class Page>
struct PageFixture : testing::Test {
    explicit PageFixture(int netType) : owner(netType)
    {
        EnsureTestApp();
        SetUiService(&ui);
        page = std::make_unique<Page>(&owner);
        owner.Attach(page.get());
    }
    ~PageFixture() override
    {
        page.reset();
        SetUiService(nullptr);
    }
    CNode* Node(int address) { return page->GetNode(page->SlotOf(address)); }
    CfigTreeItem Row(int address) { return page->NodeRow(page->SlotOf(address)); }
    QString PointRow(int address, int group, int point)
    {
        return page->Tree().GetItemText(page->FindPointRow(address, group, point));
    }
    bool DragPoint(int address, int group, int from, int to, bool ctrl)
    {
        page->BeginDrag(page->FindPointRow(address, group, from), ctrl);
        page->DragOver(page->FindPointRow(address, group, to));
        return page->Drop();
    }

    CFakeClock clock{1000, QDateTime::fromSecsSinceEpoch(1800000000)};
    CScopedClock scopedClock{clock};
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    RecordingOwner owner;
    std::unique_ptr<Page> page;
};

