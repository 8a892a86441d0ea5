#include "vistrel/config/CfigNetPorts.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/framework/core/UsbXpress.h"

QString NetInterfaceLabel(int commType)
{
    return commType >= -1 && commType <= 3 ? LoadString(unsigned(121 + commType)) : QString();
}

void FillNiuBaudBox(CComboBox* box, const ValueMeaning& rates, int selected)
{
    box->ResetContent();
    for (int b : rates.listed)
        box->AddString(QString::number(b));
    box->SelectString(-1, QString::number(selected));
}

void FillComBox(CComboBox* box, bool notUsed, const QStringList& ports)
{
    box->ResetContent();
    if (notUsed)
        box->AddString(LoadString(125));
    for (const QString& p : ports)
        box->AddString(p);
}

void RefreshComBox(CComboBox* box, bool notUsed, QString& text)
{
    QStringList ports;
    if (!EnumSerialPorts(ports))
        return;
    text = box->GetWindowText();
    FillComBox(box, notUsed, ports);
    box->SetWindowText(text);
}

void RefreshUsbBox(CComboBox* box, bool notUsed, QString& text)
{
    text = box->GetWindowText();
    box->ResetContent();
    if (notUsed)
        box->AddString(LoadString(125));
    IUsbXpress& usb = UsbXpress();
    uint32_t count = 0;
    if (usb.GetNumDevices(count) == 0) {
        for (uint32_t i = 0; i < count; ++i) {
            QByteArray serial;
            if (usb.GetSerialNumber(i, serial) != 0)
                break;
            box->AddString(FromCp1252(serial));
        }
    }
    box->SetWindowText(text);
}

QStringList ComBoxItems(const CDialog* page, int boxId, bool notUsed)
{
    QStringList items;
    if (const auto* box = page && page->IsCreated() ? page->Item<CComboBox>(boxId) : nullptr) {
        for (int i = 0; i < box->GetCount(); ++i)
            items << box->GetLBText(i);
        return items;
    }
    if (notUsed)
        items << LoadString(125);
    return items + EnumSerialPorts();
}

void CheckConfiguredPorts(CDialog* page, const ComChannel* channels, int count)
{
    for (int i = 0; i < count; ++i) {
        const ComChannel& c = channels[i];
        if (c.port == 0 || PortListed(ComBoxItems(page, c.boxId, c.notUsed), ComTextOfPort(c.port)))
            continue;
        page->MessageBox(LoadString(139), QString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
}
