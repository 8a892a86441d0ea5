#pragma once
// The "Point" dialog of an output (template 157): what drives it from outside (texts, a Brannic input,
// an OnGuard relay). CCfigChan (template 199) is the same for an audio channel of an Audio Mux, with the
// channel's description and its audio source. Written into the node on OK only.
#include "vistrel/assign/CPointDlg.h"

class CComboBox;

class CCfigOutpt : public CPointDlg
{
    Q_OBJECT
public:
    // The node page's node array, its capacity, the node's index in it and the output number.
    CCfigOutpt(CNode** nodeTable, int capacity, int index, int output, ICfigOwner* owner,
               QWidget* parent = nullptr);

    COutptPageSet& Pages() { return m_pages; }
    CTabCtrlEx& Tabs() { return m_tabs; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnTabChange();

    CNode** m_pNodeTable;
    int m_nCapacity;
    CNode* m_pNode;
    int m_nOutput;
    bool m_bOnGOffered = true;
    OutptAsgn m_stored;
    CTabCtrlEx m_tabs;
    COutptPageSet m_pages;
};

class CCfigChan : public CPointDlg
{
    Q_OBJECT
public:
    CCfigChan(CNode** nodeTable, int index, int channel, ICfigOwner* owner, QWidget* parent = nullptr);

    COutptPageSet& Pages() { return m_pages; }
    CTabCtrlEx& Tabs() { return m_tabs; }

    static constexpr int IDC_DESC = 1146;
    static constexpr int IDC_SRC_NODE = 1122;
    static constexpr int IDC_SRC_POINT = 1123;
    static constexpr int IDC_CLEAR = 1000;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnTabChange();
    void OnClear();
    // The own network's audio-source nodes, and the audio-source inputs of the node in a slot.
    void FillNodeCombo();
    void FillPointCombo(int slot);
    CComboBox* Combo(int id) const;

    CNode* m_pNode;
    int m_nChannel;
    AudioChan m_chan;       // working copy
    QString m_desc;
    int m_nOwnNet = -1;     // own network's descriptor index
    int m_nSrcSlot = 0;     // remembered source node slot and input number
    int m_nSrcInput = 0;
    OutptAsgn m_stored;
    CTabCtrlEx m_tabs;
    COutptPageSet m_pages;
};
