#pragma once
// The Pellix, Ostrel, Snv and Kavra pages without their windows: an owner that stands for the dialog,
// the NODES section in and out as text, and the node dialogs answered through the UI double.
#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "tests/configdlg/RecordingPages.h"
#include "tests/support/DialogTestEnv.h"
#include "tests/support/NodesSectionText.h"
#include "vistrel/config/CCfigNode.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CNetDesc.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The dialog as a page sees it: ten descriptors; the edited service holds the page's array.
class PageOwner : public ICfigOwner
{
public:
    explicit PageOwner(int netType, int serviceNo = 1) : m_netType(netType), m_serviceNo(serviceNo)
    {
        for (int i = 0; i < 10; ++i)
            m_desc[i].m_nSvc = i + 1;
    }
    ~PageOwner() override
    {
        for (CNetDesc& d : m_desc)
            d.SetNone();
    }
    int ServiceNo() const override { return m_serviceNo; }
    int NetType() const override { return m_netType; }
    const CNetDesc* NetDescs() const override { return m_desc; }
    CCfigNodeTab* NodeTab() const override { return m_page; }
    void RefreshAfterNodeRemoved() override { ++refreshes; }
    int NetCommType() const override { return commType; }

    void Attach(CCfigNodeTab* page)
    {
        m_page = page;
        m_desc[m_serviceNo - 1].SetNet(m_netType, page->GetNodeArray());
    }

    int commType = -1;
    int refreshes = 0;
    CNetDesc m_desc[10];

private:
    int m_netType;
    int m_serviceNo;
    CCfigNodeTab* m_page = nullptr;
};

inline QString Fixture(const char* name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

inline QString RowText(CCfigNodeTab& page, int slot)
{
    return page.Tree().GetItemText(page.NodeRow(slot));
}

// The node dialog of the next double-click: the script gets the dialog built and shown, and ends it.
inline void AnswerNodeDlg(CFakeUiService& ui, unsigned dialogId, std::function<void(CCfigNode&)> script)
{
    ui.AnswerDialog(dialogId, [script](CDialog& d) { script(dynamic_cast<CCfigNode&>(d)); });
}

// Selects the entry of a type in the node dialog's list (none for -1).
inline void ChooseType(CCfigNode& d, int type)
{
    CComboBox* list = d.Item<CComboBox>(CCfigNode::IDC_NODE_TYPE);
    int index = -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (int(list->GetItemData(i)) == type)
            index = i;
    list->SetCurSel(index);
}

inline std::vector<int> OfferedTypes(CCfigNode& d)
{
    std::vector<int> types;
    CComboBox* list = d.Item<CComboBox>(CCfigNode::IDC_NODE_TYPE);
    for (int i = 0; i < list->GetCount(); ++i)
        types.push_back(int(list->GetItemData(i)));
    return types;
}

// Recording fixed pages and, for each network type, a recording network page (NIU): they give their
// sections back as read, so a document goes through the configuration dialog around the node page.
inline void RegisterRecordingPages(CallLog* log, std::initializer_list<int> netTypes)
{
    using Tab = TRecordingTab<CCfigTabWnd>;
    const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
    for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        RegisterCfigPage(CFIG_ROLE_FIXED, i,
                         [=](ICfigOwner* o) { return std::make_unique<Tab>(log, name, ChildPageTemplate(), o); });
    }
    for (int netType : netTypes)
        RegisterCfigPage(CFIG_ROLE_NET, netType,
                         [=](ICfigOwner* o) { return std::make_unique<Tab>(log, QStringLiteral("NIU"), ChildPageTemplate(), o); });
}
