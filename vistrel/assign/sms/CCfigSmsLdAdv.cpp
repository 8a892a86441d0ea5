#include "vistrel/assign/sms/CCfigSmsLdAdv.h"

#include "vistrel/framework/DataExchange.h"

void CCfigSmsLdAdv::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ALARM_CLASS, m_alarmClass);
    DDX_Check(pDX, IDC_CUT_LOCN, m_cutLocn);
}
