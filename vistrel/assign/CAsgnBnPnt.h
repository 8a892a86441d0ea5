#pragma once
// The "Brannic Output" page (what an alarm-type point drives) or, with kind 3, the "Brannic Input" page
// (what drives an output): a point 1..1024, stored minus 1, and a status (1 Detection, 2 Tamper; an
// input page offers Detection only).
#include "vistrel/assign/CAsgnPnt.h"

class CAsgnBnPnt : public CAsgnPnt
{
    Q_OBJECT
public:
    explicit CAsgnBnPnt(unsigned templateId = IDD_ASGN_BNPNT, QWidget* parent = nullptr);

    // part = {bnPnt, bnType}; enabled when bnType != 0. Clears the modified flag.
    void SetAssignment(const BnPair& part);
    // {point - 1, status + 1} when enabled, else the part is left as it is; writes the remembered values.
    void GetAssignment(BnPair& part);
    void StoreProfile() override;

    static constexpr int IDC_POINT = 1123;
    static constexpr int IDC_SPIN = 1125;
    static constexpr int IDC_DETECTION = 1126;
    static constexpr int IDC_TAMPER = 1127;
    static constexpr int kMinPoint = int(ValueNamed(kBrannicValues, u"pnt").lo) + 1;  // shown one up
    static constexpr int kMaxPoint = int(ValueNamed(kBrannicValues, u"pnt").hi) + 1;

    int m_nPoint = 1;   // as shown, 1..1024
    int m_nStatus = 0;  // 0 Detection, 1 Tamper

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;
};
