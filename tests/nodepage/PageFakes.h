#pragma once
// The fake family as a window page: a child template with the tree control 1012, the fake traits, and a
// node dialog that answers as the test says. RegisterFakeFamily puts it in the page registry as the
// Kavra family's node page (its descriptor geometry, 32 slots from 1).
#include <functional>
#include <memory>

#include "NodeFakes.h"
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CfigPageRegistry.h"

inline CDlgTemplate FakeNodePageTemplate()
{
    CDlgTemplate t;
    t.styles.insert(QStringLiteral("child"));
    t.cx = 300;
    t.cy = 200;
    CDlgItemTemplate tree;
    tree.kind = CtlKind::TreeView;
    tree.id = CCfigNodePage::IDC_TREE;
    tree.x = 5;
    tree.y = 5;
    tree.cx = 290;
    tree.cy = 190;
    t.items.push_back(tree);
    return t;
}

class FakeNodePage : public CCfigNodePage
{
public:
    explicit FakeNodePage(ICfigOwner* owner, QWidget* parent = nullptr)
        : CCfigNodePage(FakeNodePageTemplate(), std::make_unique<FakeTraits>(), owner, parent)
    {
    }
    int RunNodeDlg(int slot, int address, CfigNodeValues& v) override
    {
        (void)slot;
        (void)address;
        return nodeDlg ? nodeDlg(v) : IDCANCEL;
    }
    std::function<int(CfigNodeValues&)> nodeDlg;
};

inline void RegisterFakeFamily()
{
    RegisterCfigPage(CFIG_ROLE_NODE, NETTYPE_KV, [](ICfigOwner* o) { return std::make_unique<FakeNodePage>(o); });
}
