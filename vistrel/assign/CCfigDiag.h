#pragma once
// The "Point" dialog of a summary, communication or diagnostic point (template 156): what the point
// drives, on the five alarm-type pages; written into the node on OK only.
#include "vistrel/assign/CPointDlg.h"

class CCfigDiag : public CAlrmPointDlg
{
    Q_OBJECT
public:
    enum Category { SMRY = 1, COMM = 2, DIAG = 3 };

    CCfigDiag(CNode* node, int category, int point, ICfigOwner* owner, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

    CNode* m_pNode;
    int m_nCategory;
    int m_nPoint;
    PntAsgn m_stored;  // the record as it was, carried through where a page is not offered
};
