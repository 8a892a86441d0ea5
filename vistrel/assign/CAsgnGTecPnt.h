#pragma once
// The "Genetec" page: an alarm ID 1..9999999.
#include "vistrel/assign/CAsgnPnt.h"

class CAsgnGTecPnt : public CAsgnPnt
{
    Q_OBJECT
public:
    explicit CAsgnGTecPnt(unsigned templateId = IDD_ASGN_GTEC, QWidget* parent = nullptr);

    // Enabled when gtecPnt != 0. Clears the modified flag.
    void SetAssignment(int gtecPnt);
    // The alarm ID when enabled, else gtecPnt is left as it is; writes the remembered value.
    void GetAssignment(int& gtecPnt);
    void StoreProfile() override;

    static constexpr int IDC_ALARM = 1123;
    static constexpr int IDC_SPIN = 1125;
    static constexpr int kMaxAlarm = int(kGenetecAlarm.hi);

    int m_nAlarm = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;
    QString ProfileName() const;
};
