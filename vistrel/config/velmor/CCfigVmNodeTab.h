#pragma once
// The Velmor Nodes page (dialog 138): a network of 32 or 60 addresses from 1, the "Synchronize time"
// choice, and the Velmor-only points: the audio channels of an Audio Mux (kind 21), the logic elements
// (36) and fan-outs (37) of an Alarm Logic Engine, with their rows, dialogs, drops and elements.
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CIpNodeTraits.h"
#include "vistrel/model/NodeRecords.h"

class CCfigVmNodeTab;

// The network lengths the radio buttons choose, in their order.
inline constexpr int kVmNetLengths[] = {32, 60};
// A logic element's operations by their number, as the document names them.
inline constexpr std::u16string_view kLogicOperWords[] = {u"AND",   u"OR",   u"PULSE", u"FLASH",
                                                           u"LATCH", u"CNTR", u"LOOP"};
// The values of the Velmor section beyond the common ones: the NODES attributes, and those of the
// family's children of the point elements (a logic element, its sources, an audio channel, a fan-out).
// A yes/no that is neither is read as it always was: on when not 0.
inline constexpr ValueMeaning kVmNodesValues[] = {
    ValueListed(u"net_length", kVmNetLengths).Nearest(),  // what the radio shows and Save writes
    ValueYesNo(u"time_sync").OnUnlessZero(),
    ValueWord(u"oper", kLogicOperWords),
    ValueYesNo(u"hold").OnUnlessZero(),
    ValueYesNo(u"elog").OnUnlessZero(),
    kAsgnDesc,  // a logic element's and a fan-out's
    ValueYesNo(u"invert").OnUnlessZero(),
    ValueChoice(u"trbl", 0, 2).OnUnlessZero(),  // use last known, force off, force on
    kAudioDesc,  // the channel's description, its text
};

class CVmNodeTraits : public CIpNodeTraits
{
public:
    explicit CVmNodeTraits(CCfigVmNodeTab* page);

    // The IP address for a model that has one (others keep 0.0.0.0), and the user description.
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    // ip, userDesc.
    void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const override;
    // ip, userDesc when there is one.
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override;

    // net_length, time_sync, db_ver.
    void WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const override;
    // net_length (the number of address rows as it stands, 0 to 60; the radio then shows 60 when it is
    // above 32, and the writer writes the length the radio shows), time_sync, db_ver.
    void ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const override;
    // NODES with net_length only.
    void WriteEmptySection(CCfigNodeTab& page, CXmlStream& xml) const override;
    bool EmptySectionWrites(QStringView attr) const override { return attr == u"net_length"; }

    // LOGIC in the alarm INPT of a logic element; AUDIO and FANOUT in OUTPT.
    void WritePointChildren(const CNode& node, int group, int point, int set, CXmlStream& xml) const override;
    bool MayWritePointChildren(int group, int set) const override;
    void BeginPointElem(int group, int point, int set) override;
    bool ReadPointChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name) override;
    bool EndPointElem(CNode& node, int group, int point, int set) override;
    // A logic element, stored per input whatever the condition of its INPT.
    int FamilyRecordKey(const CNode& node, int group, int point) const override;

    bool FamilyPointText(const CCfigNodeTab& page, const CNode& node, int kind, int point,
                         QString& text) const override;
    bool DropFamilyPoint(CCfigNodeTab& page, CNode& node, int kind, int fromPoint, int toPoint,
                         bool countOn) const override;

private:
    void ReadLogic(CCfigNodeTab& page, CXmlStream& xml);
    void ReadFanout(CCfigNodeTab& page, CXmlStream& xml);
    QString LogicText(const CNode& node, int point) const;
    QString FanoutText(const CNode& node, int point) const;

    CCfigVmNodeTab* m_page;
    // What the point element being read holds of the family's records.
    LogicElem m_logic;
    AudioChan m_audio;
    Fanout m_fanout;
};

class CCfigVmNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 138, IDC_NET_32 = 1201, IDC_NET_60 = 1202, IDC_TIME_SYNC = 1048 };
    explicit CCfigVmNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigVmNode: the type, the IP address and the user description.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
    // Length 32, time synchronisation on.
    void SetDefaults() override;
    // The length the radio buttons show is the one written (the rows follow it first).
    void WriteXml(CXmlStream& xml) override;

    // Either radio button: the rows follow the chosen length, and the change is stamped.
    void OnNetLength();

    int m_netLengthRadio = 0;  // 0 "32 Nodes", 1 "60 Nodes"
    int m_timeSync = 1;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSectionRead() override;
};
