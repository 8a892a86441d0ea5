#pragma once
// The "OnGuard" page: a panel 1..8 with a zone (alarm-type points) or a relay (what drives an output)
// 1..2048 and a status. Templates: 181 Zone with "Fail"/"Fault", 187 Zone with "Alarm"/"Tamper", 186
// Relay without status.
#include "vistrel/assign/CAsgnPnt.h"

class CAsgnOnGPnt : public CAsgnPnt
{
    Q_OBJECT
public:
    explicit CAsgnOnGPnt(unsigned templateId = IDD_ASGN_ONG_ALARM, QWidget* parent = nullptr);

    // The status cannot be changed: both radios stay disabled and the page always stores statusIndex + 1
    // (summary points). Call before SetAssignment.
    void SetStatusFixed(int statusIndex);
    // part = {onGPnl, onGPnt, onGType}; enabled when onGPnt != 0. Clears the modified flag.
    void SetAssignment(const OnGTriple& part);
    // {panel, point, status + 1} when enabled, else the part is left as it is; writes the remembered
    // values (kind 3: panel and relay).
    void GetAssignment(OnGTriple& part);
    void StoreProfile() override;

    static constexpr int IDC_PANEL = 1128;
    static constexpr int IDC_PANEL_SPIN = 1129;
    static constexpr int IDC_POINT = 1123;
    static constexpr int IDC_POINT_SPIN = 1125;
    static constexpr int IDC_STATUS1 = 1126;
    static constexpr int IDC_STATUS2 = 1127;
    static constexpr int kMaxPanel = int(kOnGPanel.hi);
    static constexpr int kMaxPoint = int(kOnGPoint.hi);

    bool m_bStatusFixed = false;
    int m_nPanel = 1;
    int m_nPoint = 1;
    int m_nStatus = 0;  // 0 first radio, 1 second

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;
    QString ProfileName(const char* what) const;
};
