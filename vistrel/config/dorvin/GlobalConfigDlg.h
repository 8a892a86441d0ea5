#pragma once
// "Config Global Settings" (dialog 209): the settings of a whole Dorvin radio network. The Dorvin node
// page owns one instance for its life, applies SetDefaults right after construction, shows it from its
// "Global Settings" button and reads and writes the members while it is closed; the members are the
// only store of these settings between openings. The dialog validates nothing.
#include <QString>
#include <cstdint>

#include "vistrel/framework/Dialog.h"

// The settings without the window (the node page's section reads and writes these).
struct DnGlobalSettings {
    QString m_frequency;     // MHz, as typed ("450.00")
    QString m_altFrequency;  // MHz, as typed ("455.00")
    int m_holdTime = 0;      // s
    int m_badId = 0;         // noise-diagnostic threshold (bad identifiers)
    int m_satuLow = 0;
    int m_satuHigh = 0;
    int m_ppdLow = 0;
    int m_ppdHigh = 0;
    uint8_t m_enable = 0;  // PPD identifier range enabled
    uint8_t m_test = 0;
    uint8_t m_pullPin = 0;
    uint8_t m_manDown = 0;
    uint8_t m_pushButton = 0;
    uint8_t m_lowBatt = 0;
    uint8_t m_idOor = 0;
    uint8_t m_invalidId = 0;
    int m_altFreqEn = 0;
    int m_multiBcEn = 0;
    int m_repeatTransmitEn = 0;

    // "450.00", "455.00", 5, 50, 4000, 4095, 1, 4000, every event byte 1, the three options 0.
    void SetDefaults();
};

class GlobalConfigDlg : public CDialog, public DnGlobalSettings
{
    Q_OBJECT
public:
    // Sets no settings: the owner calls SetDefaults.
    explicit GlobalConfigDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    // Transfer copies: filled when the dialog opens, copied back on OK, so Cancel stores nothing.
    QString m_xferAltFrequency;
    int m_xferAltFreqEn = 0;
    int m_xferMultiBcEn = 0;
    int m_xferRepeatTransmitEn = 0;
};
