#include "vistrel/config/CCfigNode.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevModels.h"

CCfigNode::CCfigNode(unsigned templateId, int id, int type, QWidget* parent)
    : CDialog(templateId, parent), m_id(id), m_type(type)
{
    OnCommand(IDC_CLEAR, [this] { OnClear(); });
    OnNotify(IDC_NODE_TYPE, CBN_SELCHANGE, [this] { OnTypeChange(); });
}

bool CCfigNode::OnInitDialog()
{
    m_typeCombo = Item<CComboBox>(IDC_NODE_TYPE);
    PrepareControls();
    CDialog::OnInitDialog();
    setWindowTitle(LoadFormatMessage(106, m_id));
    FillTypeList();
    OnInitFields();
    return true;
}

void CCfigNode::FillTypeList()
{
    if (!m_typeCombo)
        return;
    m_typeCombo->ResetContent();
    for (int type : OfferedTypes()) {
        const int index = m_typeCombo->AddString(LoadString(unsigned(DevModelNameId(type, m_id))));
        m_typeCombo->SetItemData(index, uintptr_t(type));
    }
    int sel = -1;
    for (int i = m_typeCombo->GetCount() - 1; i >= 0; --i) {
        if (int(m_typeCombo->GetItemData(i)) == m_type) {
            sel = i;
            break;
        }
    }
    m_typeCombo->SetCurSel(sel);
}

int CCfigNode::SelectedType() const
{
    if (!m_typeCombo)
        return -1;
    const int sel = m_typeCombo->GetCurSel();
    return sel < 0 ? -1 : int(m_typeCombo->GetItemData(sel));
}

void CCfigNode::OnClear()
{
    if (m_typeCombo)
        m_typeCombo->SetCurSel(-1);
}

void CCfigNode::OnOK()
{
    TakeType();
    CDialog::OnOK();
}

const CNode* CCfigNode::FamilyNode(CNode* const* nodes, int netType, int address)
{
    int capacity = 0, first = 0;
    if (!nodes || !CNetDesc::NetGeometry(netType, &capacity, &first, nullptr))
        return nullptr;
    const int slot = address - first;
    return slot >= 0 && slot < capacity ? nodes[slot] : nullptr;
}

const CNode* CCfigNode::StartFromNode(CNode* const* nodes, int netType)
{
    const CNode* node = FamilyNode(nodes, netType, m_id);
    m_type = node ? node->m_nType : -1;
    return node;
}

void CCfigNode::ShowIpField(bool show)
{
    ShowDlgItem(IDC_IP_LABEL, show);
    ShowDlgItem(IDC_IP, show);
}

void CCfigNode::ExchangeMeaning(CDataExchange* pDX, int id, int& value, const ValueMeaning& m)
{
    DDX_Text(pDX, id, value);
    DDV_Meaning(pDX, m, value);
}
