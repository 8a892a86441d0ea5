#pragma once
// The window side of a configuration page: a child dialog built from the page's template that is also
// the page the configuration dialog drives (CCfigTab, or CCfigNodeTab for a family's node page). Its
// background is the common brush and a click on the background gives it the focus.
#include "vistrel/framework/Dialog.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CCfigTab.h"

class QMouseEvent;
class CComboBox;

// The pages' combo interface on a framework combo box.
class CCfigComboAdapter : public ICfigCombo
{
public:
    explicit CCfigComboAdapter(CComboBox* combo) : m_combo(combo) {}
    void ResetContent() override;
    int AddString(const QString& text) override;
    void SetItemData(int index, int data) override;
    void SetCurSel(int index) override;

private:
    CComboBox* m_combo;
};

// The pages' background, RGB(224,231,237).
void SetCfigBackground(QWidget* w);

// An address box of a page brought forward (its pages revealed) with the focus in its first field.
void FocusAddressBox(CDialog& page, int boxId);

class CCfigTabWnd : public CDialog, public CCfigTab
{
    Q_OBJECT
public:
    CCfigTabWnd(unsigned templateId, ICfigOwner* owner, QWidget* parent = nullptr);
    CCfigTabWnd(const CDlgTemplate& tmpl, ICfigOwner* owner, QWidget* parent = nullptr);

    // The page's data exchange; a page with sub-pages runs theirs too and stops at the first failure.
    bool UpdateAll(bool saveAndValidate) override;

protected:
    using CDialog::DoDataExchange;
    bool OnInitDialog() override;
    void mousePressEvent(QMouseEvent* e) override;
};

class CCfigNodeTabWnd : public CDialog, public CCfigNodeTab
{
    Q_OBJECT
public:
    CCfigNodeTabWnd(unsigned templateId, int nodeCapacity, ICfigOwner* owner, QWidget* parent = nullptr);
    CCfigNodeTabWnd(const CDlgTemplate& tmpl, int nodeCapacity, ICfigOwner* owner, QWidget* parent = nullptr);

    bool UpdateAll(bool saveAndValidate) override;

protected:
    using CDialog::DoDataExchange;
    bool OnInitDialog() override;
    void mousePressEvent(QMouseEvent* e) override;
};
