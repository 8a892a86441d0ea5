#pragma once
// The Dorvin Nodes page (dialog 172): addresses 1 to 200 of generation 1 and 2 sensor units, and the
// radio network's global settings ("Global Settings Enable", the "Global Settings" dialog), which the
// NODES start tag carries.
#include <memory>

#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CIpNodeTraits.h"
#include "vistrel/framework/core/ValueMeaning.h"

class CCfigDnNodeTab;
class GlobalConfigDlg;
struct DnGlobalSettings;
class CXmlStream;

// The values of the global settings on the NODES start tag that have a meaning beyond a number: the
// main frequency's range (in Hz, above 420 MHz and below 470 MHz) and the yes/no switches, which
// read another number as they always did: on above 0, enable on for any but 0.
inline constexpr ValueMeaning kDnNodesValues[] = {
    ValueYesNo(u"global_enable").OnAboveZero(),
    ValueRange(u"global_frequency", 420000001, 469999999),
    ValueYesNo(u"enable").OnUnlessZero(),
    ValueYesNo(u"test").OnAboveZero(),
    ValueYesNo(u"pull_pin").OnAboveZero(),
    ValueYesNo(u"man_down").OnAboveZero(),
    ValueYesNo(u"push_button").OnAboveZero(),
    ValueYesNo(u"low_batt").OnAboveZero(),
    ValueYesNo(u"id_oor").OnAboveZero(),
    ValueYesNo(u"invalid_id").OnAboveZero(),
    ValueYesNo(u"alt_freq_en").OnAboveZero(),
    ValueYesNo(u"multi_bc_en").OnAboveZero(),
    ValueYesNo(u"repeat_transmit_en").OnAboveZero(),
};

// The global settings' part of the NODES start tag, without windows.
struct DnNodesAttrs {
    // MHz text to Hz as the document holds it: the leading decimal number of the text (none gives 0)
    // times 1,000,000, to the nearest hertz and kept inside the 32-bit range.
    static int ToHz(const QString& mhz);
    // Hz to the settings' text: "%f" of Hz / 1,000,000.
    static QString FromHz(int hz);
    // The main frequency lies above 420 MHz and below 470 MHz.
    static bool MainInRange(const DnGlobalSettings& s);
    // What follows db_ver: the settings when enabled and in range, else global_enable 0 (the first
    // three after two blanks, as our files have them).
    static void Write(CXmlStream& xml, bool enabled, const DnGlobalSettings& s, int satuId);
    // One attribute of the start tag; false when it is none of the settings. A switch that is neither 0
    // nor 1 is told and read as it always was (enable on when not 0, the others when above 0); a main
    // frequency out of its range is told and the old one stays, so that the other settings are still
    // written; satu_id is kept as written. A setting beside a switch that is off is told: Save leaves it
    // out.
    static bool Read(CXmlStream& xml, const QString& name, const QString& value, int& enabled, DnGlobalSettings& s,
                     int& satuId);
};

class CDnNodeTraits : public CIpNodeTraits
{
public:
    explicit CDnNodeTraits(CCfigDnNodeTab* page);

    // The IP address only: Dorvin nodes keep no user description.
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    void WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const override;
    void ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const override;

private:
    CCfigDnNodeTab* m_page;
};

class CCfigDnNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 172, IDC_GLOBAL_ENABLE = 1190, IDC_GLOBAL_SETTINGS = 1204 };
    explicit CCfigDnNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);
    ~CCfigDnNodeTab() override;

    // CCfigDnNode: the type and the IP address.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
    // Settings switched on with a main frequency out of range are not written: the user is told.
    bool UpdateAll(bool saveAndValidate) override;
    // The global settings as built: off, at their defaults, no SaTU identifier.
    void ForgetKeptValues() override;

    // "Global Settings": the dialog runs; nothing is stamped.
    void OnGlobalSettings();

    GlobalConfigDlg& GlobalDlg() { return *m_pGlobalDlg; }
    int m_globalEnable = 0;  // check box 1190
    // The SaTU identifier the start tag carries; only a document sets it, and it is written back.
    int m_satuId = 0;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::unique_ptr<GlobalConfigDlg> m_pGlobalDlg;
};
