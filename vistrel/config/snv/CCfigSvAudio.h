#pragma once
// "Configure Audio" (dialog 169): edits a copy of the Snv page's audio setup and stores it back only on
// Save; closing the window changes nothing.
#include <QString>
#include <cstdint>

#include "vistrel/config/snv/SvAudioSetup.h"
#include "vistrel/framework/Dialog.h"

class CListCtrl;

// The hidden sort key of a relay row: primary address in eight hex digits, "-", the unit id in hex, so
// the rows stand in the order of the address and, for one address, of the unit.
QString SvRelaySortKey(uint32_t primIp, qint64 unit);

class CCfigSvAudio : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDD = 169,
        IDC_RELAYS = 1017,
        IDC_DISABLE = 1055,
        IDC_PRIM_IP = 1062,
        IDC_SECD_IP = 1063,
        IDC_UNIT = 1064,
        IDC_UNIT_SPIN = 1065,
        IDC_DELETE = 1066,
        IDC_ADD = 1067,
    };
    // Per channel: label, PTT edit, its spin, tone box, public-address radio, folder text, clear, browse.
    static constexpr int kLabelIds[kSvAudioChans] = {1040, 1042, 1043, 1044, 1061};
    static constexpr int kPttIds[kSvAudioChans] = {1020, 1024, 1028, 1032, 1036};
    static constexpr int kToneIds[kSvAudioChans] = {1022, 1026, 1030, 1034, 1038};
    static constexpr int kFolderIds[kSvAudioChans] = {1023, 1027, 1031, 1035, 1039};
    static constexpr int kClearIds[kSvAudioChans] = {1056, 1057, 1058, 1059, 1060};
    static constexpr int kBrowseIds[kSvAudioChans] = {1045, 1046, 1047, 1048, 1049};

    explicit CCfigSvAudio(SvAudioSetup& setup, QWidget* parent = nullptr);

    // Inserts a relay row where its sort key belongs; its index.
    int AddRelayRow(uint32_t primIp, uint32_t secdIp, qint64 unit);
    CListCtrl* RelayList() const;

    QString m_label[kSvAudioChans];
    int m_ptt[kSvAudioChans];
    int m_tone[kSvAudioChans];
    QString m_folder[kSvAudioChans];
    int m_paIndex;
    uint32_t m_primIp = 0;
    uint32_t m_secdIp = 0;
    int m_unit = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnBrowseFolder(int channel);
    void OnClearFolder(int channel);
    void OnAddRelay();
    void OnDeleteRelays();
    // The folder texts show the paths shortened in the middle; the full path is the tool tip.
    void ShowFolders();

    SvAudioSetup& m_setup;
};
