#pragma once
// The "Point" dialog of a logic element of an Alarm Logic Engine input (template 204): the operation
// over up to eight source inputs of any network with its parameters, and the input's alarm and
// supervision conditions. Written into the node on OK only.
#include "vistrel/assign/CPointDlg.h"

class CComboBox;

// What an operation uses: parameter labels and ranges, the m:ss format and the input tabs.
struct LogicOperSpec {
    int param1Label = 0;  // string id; 0 = parameter hidden
    int param1Min = 0, param1Max = 0;
    int param2Label = 0;
    int param2Min = 0, param2Max = 0;
    bool minSec = false;  // parameters in minutes and seconds
    int tabCount = 1;     // input tabs
    int tab1Caption = 0;  // string ids of the two captions of a two-tab operation
    int tab2Caption = 0;
    bool sourcesUsed = true;  // false: one tab without caption, source Enable disabled
};
// The table row of an operation (LOGIC_NONE .. LOGIC_LOOP); another value reads as none.
const LogicOperSpec& GetLogicOperSpec(int oper);
// A parameter entry: "m:ss" (a colon) as minutes * 60 + seconds, anything else as a whole number, each
// number read as C's atoi reads it (an empty text or one without digits is 0); the old value stays when
// the result is outside min..max.
int ParseLogicParam(const QString& text, int oldValue, int minValue, int maxValue);
QString FormatMinSec(int seconds);
QString FormatInt(int value);
// var1 and var2 of an operation from its two parameter values.
void LogicVars(int oper, int param1, int param2, int& var1, int& var2);
// Apply Alarm Hold after the operation changed from oldOper to newOper.
bool LogicHoldAfterChange(int oldOper, int newOper, bool hold);

class CCfigLogic : public CAlrmPointDlg
{
    Q_OBJECT
public:
    CCfigLogic(CNode** nodeTable, int index, int number, ICfigOwner* owner, QWidget* parent = nullptr);

    const LogicElem& WorkingRecord() const { return m_elem; }
    CTabCtrlEx& InputTabs() { return m_inTabs; }
    int CurrentInput() const { return m_nInput; }
    int Param(int i) const { return m_param[i].value; }

    static constexpr int IDC_DESC = 1146;
    static constexpr int IDC_OPER = 1165;
    static constexpr int IDC_CLEAR = 1000;
    static constexpr int IDC_HOLD = 1180;
    static constexpr int IDC_ELOG = 1001;
    static constexpr int IDC_PARAM1_LABEL = 1167;
    static constexpr int IDC_PARAM2_LABEL = 1168;
    static constexpr int IDC_PARAM1 = 1169;
    static constexpr int IDC_PARAM2 = 1170;
    static constexpr int IDC_PARAM1_SPIN = 1171;
    static constexpr int IDC_PARAM2_SPIN = 1172;
    static constexpr int IDC_INPUT_FRAME = 1173;
    static constexpr int IDC_INPUT_TAB = 1135;
    static constexpr int IDC_SRC_ENABLE = 1124;
    static constexpr int IDC_SRC_NET = 1125;
    static constexpr int IDC_SRC_NODE = 1122;
    static constexpr int IDC_SRC_POINT = 1123;
    static constexpr int IDC_SRC_INVERT = 1166;
    static constexpr int IDC_SRC_ONTRBL = 1126;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void UpdateOperation();
    // The working copy into the members the controls exchange with.
    void TakeElem();
    void SetSource(const LogicSrc& src);
    void GetSource(LogicSrc& out);
    void FillNetCombo();
    void FillNodeCombo(int networkIndex);
    void FillPointCombo(int slot);
    QString FormatParam(int value) const;
    void ShowParam(int i);
    void ParseParam(int i);
    void OnOperChange();
    void OnInputTabChange();
    void OnClear();
    void OnSpin(int i, int delta);
    void EnableSourceControls();
    void SetTabImage(int tab);
    CComboBox* Combo(int id) const;

    struct ParamState {
        int value = 0;
        int minValue = 0, maxValue = 0;
    };

    CNode* m_pNode;
    int m_nNumber;
    LogicElem m_elem;      // working copy
    QString m_desc;
    int m_nOper = LOGIC_NONE;
    bool m_bHold = true;
    bool m_bElog = true;
    ParamState m_param[2];
    bool m_bMinSec = false;
    int m_nInput = 0;      // the source the controls show
    // The source controls and their remembered choices.
    bool m_bSrcEnabled = false;
    int m_nSrcNet = 0, m_nSrcSlot = 0, m_nSrcPos = 0;
    bool m_bSrcInvert = false;
    int m_nSrcOnTrbl = 0;
    CTabCtrlEx m_inTabs;
};
