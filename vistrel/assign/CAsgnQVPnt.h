#pragma once
// The "QV Output" page: an output of a network of this system (QVPnt) that an alarm-type point drives.
// Lists: network (the configured networks of the ten descriptors, data service number | index << 16),
// node (data slot << 16 | address) and point (the node's outputs, data = output number).
#include "vistrel/assign/CAsgnPnt.h"

class CNetDesc;
class CComboBox;

class CAsgnQVPnt : public CAsgnPnt
{
    Q_OBJECT
public:
    explicit CAsgnQVPnt(unsigned templateId = IDD_ASGN_QVPNT, QWidget* parent = nullptr);

    // The ten network descriptors (index = service number - 1) and the index an unassigned page starts
    // from, normally the own service number - 1. Set before CreatePage.
    void SetNetTable(const CNetDesc* descs, int presetIndex);

    void FillNetCombo();
    void FillNodeCombo(int networkIndex);
    void FillPointCombo(int nodeSlot);

    // Shows a stored output; a network, node or output that is gone shows Enable ticked with nothing
    // selected there. The modified flag is left as it is.
    void SetAssignment(const QVPnt& q);
    // The selected output when enabled and all three lists have a selection, else {0,0,0}; becomes the
    // current QVPnt. Writes the remembered network index, node slot and point position (kinds 0, 1, 2, 4).
    virtual void GetAssignment(QVPnt& out);
    void StoreProfile() override;

    static constexpr int IDC_NETWORK = 1125;
    static constexpr int IDC_NODE = 1122;
    static constexpr int IDC_POINT = 1123;

    QVPnt m_qvPnt;              // the current output
    bool m_bNetChoosable = true;  // false keeps the network list disabled and the preset network
    int m_nPresetNet = 0;
    int m_nNetIdx = 0;          // remembered network index, node slot and point position
    int m_nNodeSlot = 0;
    int m_nPntPos = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;
    CComboBox* Combo(int id) const { return Item<CComboBox>(id); }

    const CNetDesc* m_pNetDesc = nullptr;
};

// The "QV Output" page run as a modal dialog with OK and Cancel (template 194): set the fields and
// m_qvPnt, run DoModal; after IDOK m_qvPnt and m_bModified hold the result.
class CAsgnQVPntDlg : public CAsgnQVPnt
{
    Q_OBJECT
public:
    explicit CAsgnQVPntDlg(QWidget* parent = nullptr);
    // The current output.
    void GetAssignment(QVPnt& out) override { out = m_qvPnt; }

protected:
    void OnOK() override;
    void OnCancel() override { EndDialog(IDCANCEL); }
};
