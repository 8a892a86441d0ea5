#pragma once
// The Brannic network page (dialog 173): the interface to the Brannic device and the timeout, with
// the interface page of the chosen interface shown in frame 1140. Until a section is read or a button
// clicked, no interface page is visible.
#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/config/brannic/CCfigBnNetItf.h"

// The values of the section's NIU attributes: the interface of the radio group (BnItf; none
// checked: -1) and the timeout in seconds.
inline constexpr ValueMeaning kBnNiuValues[] = {
    ValueChoice(u"comm_type", -1, BNITF_SERVER).Or(-1),
    ValueRange(u"timeout", 0, 30),
};

class CCfigBnNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    explicit CCfigBnNetTab(ICfigOwner* owner);

    // The page's exchange, then the four interface pages', stopping at the first failure.
    bool UpdateAll(bool saveAndValidate) override;
    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;
    void ShowItfPage() { m_itf.ShowItfPage(m_commType); }

    // m_commType: BnItf.
    int m_timeout;  // s
    CBnNetItfPages m_itf;

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommType();
};
