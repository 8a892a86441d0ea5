#pragma once
// The "Text" page: the on and off texts of the generic-text interface, at most 64 characters each.
// Template 183 labels them "Active:" / "Inactive:" (alarm-type points), 189 "Activate:" / "Deactivate:"
// (what drives an output). No remembered values: an unassigned page shows the host's default texts.
#include "vistrel/assign/CAsgnPnt.h"

class CAsgnGTxt : public CAsgnPnt
{
    Q_OBJECT
public:
    explicit CAsgnGTxt(unsigned templateId = IDD_ASGN_GTXT, QWidget* parent = nullptr);

    // What an unassigned page shows (greyed); ticking Enable makes them the texts.
    void SetDefaultTexts(const TextPair& texts);
    // Enabled when either text is not empty. Clears the modified flag.
    void SetAssignment(const TextPair& texts);
    // The first 64 characters of each edit when enabled, else two empty texts.
    void GetAssignment(TextPair& texts);

    static constexpr int IDC_TEXT_ON = 1130;
    static constexpr int IDC_TEXT_OFF = 1131;

    TextPair m_texts;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;

    TextPair m_defaults;
};
