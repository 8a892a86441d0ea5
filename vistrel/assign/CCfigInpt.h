#pragma once
// The "Point" dialog of an input (template 185): the alarm and supervision conditions, each on its five
// alarm-type pages; CCfigInpt2 (template 208) adds the pre-alarm condition on top. Written into the node
// on OK only.
#include "vistrel/assign/CPointDlg.h"

class CCfigInpt : public CAlrmPointDlg
{
    Q_OBJECT
public:
    CCfigInpt(CNode* node, int input, ICfigOwner* owner, QWidget* parent = nullptr);

protected:
    CCfigInpt(unsigned templateId, int conditions, CNode* node, int input, ICfigOwner* owner, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;

    CNode* m_pNode;
    int m_nInput;
    std::vector<PntAsgn> m_stored;  // per condition, as it was
};

class CCfigInpt2 : public CCfigInpt
{
    Q_OBJECT
public:
    CCfigInpt2(CNode* node, int input, ICfigOwner* owner, QWidget* parent = nullptr);
};
