#pragma once
// The base of the node edit dialogs of the nine families: the type list 1013, "Clear" and OK, the title
// "Node %1!d!" with the address. A node dialog only collects values and never changes a node; the page
// that runs it reads m_type and the family's members after IDOK and applies them itself.
#include <vector>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/DevTypes.h"

class CNode;

class CCfigNode : public CDialog
{
public:
    enum { IDD = 139, IDC_CLEAR = 1000, IDC_NODE_TYPE = 1013, IDC_IP_LABEL = 1059, IDC_IP = 1008 };

    int m_id = 0;                        // the node's address, shown in the title
    int m_type = -1;                     // the current type on entry; after IDOK the chosen one, -1 for none
    CComboBox* m_typeCombo = nullptr;    // the type list while the window exists

    // The type of the selected entry, -1 when none is selected.
    int SelectedType() const;

protected:
    CCfigNode(unsigned templateId, int id, int type, QWidget* parent);

    // The family's entries in list order; the names come from the device models.
    virtual std::vector<int> OfferedTypes() const = 0;
    // Before the first data exchange: spin ranges and fixed list items the bound fields need.
    virtual void PrepareControls() {}
    // After the type list has been filled and the current type selected.
    virtual void OnInitFields() {}
    virtual void OnTypeChange() {}
    virtual void OnClear();
    // Takes the chosen type before the fields; a family that reads other lists first does so here.
    virtual void TakeType() { m_type = SelectedType(); }

    bool OnInitDialog() override;
    void OnOK() override;

    // The node of an address in a family's node array; null for an empty slot or an address outside it.
    static const CNode* FamilyNode(CNode* const* nodes, int netType, int address);
    // The node of m_id, whose type becomes m_type (-1 without a node).
    const CNode* StartFromNode(CNode* const* nodes, int netType);
    // Label 1059 and the IP-address field 1008 together.
    void ShowIpField(bool show);
    // An integer field with the range of the value's row. A hidden field keeps its member on OK, unread
    // and unchecked (the exchange's rule for a box out of use): a node read without a value the field
    // checks can be closed.
    void ExchangeMeaning(CDataExchange* pDX, int id, int& value, const ValueMeaning& m);

private:
    void FillTypeList();
};
