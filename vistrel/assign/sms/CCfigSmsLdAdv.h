#pragma once
// "Advanced" (dialog 223): the location options of a Lumeda network's SMS clients.
#include "vistrel/framework/Dialog.h"

class CCfigSmsLdAdv : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 223, IDC_ALARM_CLASS = 1216, IDC_CUT_LOCN = 1217 };
    explicit CCfigSmsLdAdv(QWidget* parent = nullptr) : CDialog(IDD, parent) {}

    int m_alarmClass = 0;
    int m_cutLocn = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
