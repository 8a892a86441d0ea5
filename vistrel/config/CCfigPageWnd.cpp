#include "vistrel/config/CCfigPageWnd.h"

#include <QMouseEvent>
#include <QPalette>

#include "vistrel/framework/Controls.h"

void CCfigComboAdapter::ResetContent()
{
    if (m_combo)
        m_combo->ResetContent();
}

int CCfigComboAdapter::AddString(const QString& text)
{
    return m_combo ? m_combo->AddString(text) : -1;
}

void CCfigComboAdapter::SetItemData(int index, int data)
{
    if (m_combo)
        m_combo->SetItemData(index, uintptr_t(intptr_t(data)));
}

void CCfigComboAdapter::SetCurSel(int index)
{
    if (m_combo)
        m_combo->SetCurSel(index);
}

void SetCfigBackground(QWidget* w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(224, 231, 237));
    w->setPalette(pal);
}

void FocusAddressBox(CDialog& page, int boxId)
{
    QWidget* box = page.GetDlgItem(boxId);
    if (!box)
        return;
    RevealControl(box);
    page.GotoDlgCtrl(boxId);
    if (auto* ip = qobject_cast<CIPAddressCtrl*>(box))
        ip->SelectField(0);
}

CCfigTabWnd::CCfigTabWnd(unsigned templateId, ICfigOwner* owner, QWidget* parent)
    : CDialog(templateId, parent), CCfigTab(owner)
{
}

CCfigTabWnd::CCfigTabWnd(const CDlgTemplate& tmpl, ICfigOwner* owner, QWidget* parent)
    : CDialog(tmpl, parent), CCfigTab(owner)
{
}

bool CCfigTabWnd::UpdateAll(bool saveAndValidate)
{
    return UpdateData(saveAndValidate);
}

bool CCfigTabWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return true;
}

void CCfigTabWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    CDialog::mousePressEvent(e);
}

CCfigNodeTabWnd::CCfigNodeTabWnd(unsigned templateId, int nodeCapacity, ICfigOwner* owner, QWidget* parent)
    : CDialog(templateId, parent), CCfigNodeTab(nodeCapacity, owner)
{
}

CCfigNodeTabWnd::CCfigNodeTabWnd(const CDlgTemplate& tmpl, int nodeCapacity, ICfigOwner* owner, QWidget* parent)
    : CDialog(tmpl, parent), CCfigNodeTab(nodeCapacity, owner)
{
}

bool CCfigNodeTabWnd::UpdateAll(bool saveAndValidate)
{
    return UpdateData(saveAndValidate);
}

bool CCfigNodeTabWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return true;
}

void CCfigNodeTabWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    CDialog::mousePressEvent(e);
}
