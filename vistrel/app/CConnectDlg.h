#pragma once
// The connect dialog (dialog 140): this computer, a computer by name or by IPv4 address, with the last
// nine names chosen in the profile.
#include <QString>
#include <cstdint>

#include "vistrel/framework/Dialog.h"

class CConnectDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 140, IDC_LOCAL = 1009, IDC_BY_NAME = 1005, IDC_BY_ADDRESS = 1006, IDC_NAME = 1007, IDC_ADDRESS = 1008 };
    enum { CHOICE_LOCAL = 0, CHOICE_NAME = 1, CHOICE_ADDRESS = 2 };
    static constexpr int kRecentMax = 9;
    static constexpr uint32_t kLoopback = 0x7F000001;

    CConnectDlg(const QString& targetName, uint32_t targetIp, QWidget* parent = nullptr);

    int m_choice;
    QString m_name;
    uint32_t m_ip;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnChoice();
    void EnableFields();
    void WriteRecentNames();
    // Tells that the field names no computer and puts the focus in it; the dialog stays open.
    void Refuse(int id);
};
