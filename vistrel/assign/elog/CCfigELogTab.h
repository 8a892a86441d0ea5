#pragma once
// The "Logging" page (dialog 224) and the "DRK" page (dialog 135) with their sections.
#include "vistrel/assign/elog/ELogSection.h"
#include "vistrel/config/CCfigPageWnd.h"

class CCfigELogTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum {
        IDD = 224,
        IDC_ELOG = 1234,
        IDC_ELOG_DAYS = 1230,
        IDC_ELOG_SPIN = 1232,
        IDC_EVAD = 1235,
        IDC_EVAD_DAYS = 1231,
        IDC_EVAD_SPIN = 1233,
    };

    explicit CCfigELogTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // The controls show the defaults too, so that a document without LOGGING does not get the previous
    // values back at the next save.
    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override { WriteELogSection(xml, m_data); }

    ELogData m_data;

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The day fields follow their check boxes; then the members are shown.
    void UpdateEnabling();
    void EnableDays();
};

class CCfigDrkTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum { IDD = 135, IDC_CLIENT1 = 1010 };

    explicit CCfigDrkTab(ICfigOwner* owner, QWidget* parent = nullptr);

    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override { WriteDrkSection(xml, m_clients); }

    DrkClients m_clients{};

protected:
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Registers the Logging and DRK pages as the dialog's fixed pages.
void RegisterELogPages();
