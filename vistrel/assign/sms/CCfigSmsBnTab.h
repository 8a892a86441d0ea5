#pragma once
// The "Brannic" sub-page of the SMS page (dialog 178): the link to a Brannic panel on the interface
// pages of the Brannic network page. The settings are the SMS page's; the interface pages show them.
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/brannic/CCfigBnNetItf.h"

class CCfigSmsBnTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum { IDD = 178, IDC_SERIAL = 1000, IDC_FRAME = 1140, IDC_EXPORT = 1149 };

    CCfigSmsBnTab(BnLinkSettings& settings, ICfigOwner* owner, QWidget* parent = nullptr);

    // The page's exchange, then the serial, serial-server, client and server pages'.
    bool UpdateAll(bool saveAndValidate) override;
    void SetDefaults() override;
    // The page of the interface; USB and unknown values leave the pages as they are.
    void ShowItfPage() { m_itf.ShowItfPage(m_s.commType); }
    // Whether the port is in the serial page's list (the list a fill would give without the window).
    bool SerialPortListed();

    CBnNetItfPages m_itf;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The interface pages hold their own members: the settings go there to be shown, and come back.
    void ToPages();
    void FromPages();

    BnLinkSettings& m_s;
};
