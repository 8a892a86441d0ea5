#pragma once
// The "OnGuard" sub-page of the SMS page (dialog 176): the address of the OnGuard communication
// server. The second address has no control; it is kept as read.
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/config/CCfigPageWnd.h"

class CCfigSmsOnGTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum { IDD = 176, IDC_SERVER = 1010, IDC_EXPORT = 1149 };
    CCfigSmsOnGTab(std::array<uint32_t, 2>& servers, ICfigOwner* owner, QWidget* parent = nullptr);
    void SetDefaults() override;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::array<uint32_t, 2>& m_servers;
};

// The "Genetec" sub-page (dialog 202): whether the service talks to the Genetec gateway.
class CCfigSmsGtecSCTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum { IDD = 202, IDC_ENABLE = 1124, IDC_EXPORT = 1149 };
    CCfigSmsGtecSCTab(bool& enable, ICfigOwner* owner, QWidget* parent = nullptr);
    void SetDefaults() override;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool& m_enable;
};
