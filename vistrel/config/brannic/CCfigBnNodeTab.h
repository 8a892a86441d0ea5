#pragma once
// The Brannic Nodes page (dialog 174): the one device controller at address 0, how many of its 1024
// inputs and outputs are in use (the rows shown), and the "Synchronize time" choice.
#include "vistrel/config/CCfigNodePage.h"

class CCfigBnNodeTab;

// The values of the Brannic section: the time synchronisation, and how many of the device's inputs and
// outputs are in use.
inline constexpr ValueMeaning kBnNodesValues[] = {
    ValueYesNo(u"time_sync").OnUnlessZero(),  // neither 0 nor 1: on when not 0, as ever
    ValueRange(u"actv_inp", 0, 1024).Nearest(),
    ValueRange(u"actv_outp", 0, 1024).Nearest(),
};
// The two counts, which the section's reader and the node dialog's exchange share.
inline constexpr const ValueMeaning& kBnActvInp = ValueNamed(kBnNodesValues, u"actv_inp");
inline constexpr const ValueMeaning& kBnActvOutp = ValueNamed(kBnNodesValues, u"actv_outp");

class CBnNodeTraits : public CCfigNodeTraits
{
public:
    explicit CBnNodeTraits(CCfigBnNodeTab* page);

    // The active input and output counts (extra "inputs", "outputs"), each cut to 0..1024; a node read
    // without them uses all 1024.
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    CfigNodeValues NodeValues(const CNode& node) const override;
    // Inputs and outputs: the active counts.
    int ShownPoints(const CNode& node, int group) const override;

    // ` time_sync="%d" db_ver="%d"`.
    void WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const override;
    void ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const override;
    // actv_inp, actv_outp.
    void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const override;
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override;

    static constexpr int kMaxCount = int(kBnActvInp.hi);

private:
    CCfigBnNodeTab* m_page;
};

class CCfigBnNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 174, IDC_TIME_SYNC = 1048 };
    explicit CCfigBnNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigBnNode with the device's active counts (0 and 0 without a device).
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
    // Time synchronisation off.
    void SetDefaults() override;

    int m_timeSync = 0;

protected:
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;
};
