#pragma once
// What the network pages with serial ports and USB devices share: the COM and USB boxes (editable,
// sorted), the interface labels and the check of the configured ports after a section was read.
#include <QString>
#include <QStringList>

#include "vistrel/framework/core/ValueMeaning.h"

class CComboBox;
class CDialog;

// The interface label of a type: "Port:", "USB Device:", "IP Address:", " " for 0 to 3, "----------"
// for -1 (no type chosen); empty for any other value.
QString NetInterfaceLabel(int commType);

// Empties a baud box, adds the rates of the row's list and selects one.
void FillNiuBaudBox(CComboBox* box, const ValueMeaning& rates, int selected);
// Empties the box, adds "Not Used" when asked and every port.
void FillComBox(CComboBox* box, bool notUsed, const QStringList& ports);
// The drop-down of a COM box: when the port key opens, text takes the box's text, the list is filled
// again and the text is put back; otherwise nothing changes.
void RefreshComBox(CComboBox* box, bool notUsed, QString& text);
// The drop-down of a USB box: text takes the box's text, the list becomes "Not Used" when asked and the
// serial number of each attached device up to the first that cannot be read, and the text is put back.
void RefreshUsbBox(CComboBox* box, bool notUsed, QString& text);

// The items of a COM box: its list when the page's window exists, else what a fill would give now.
QStringList ComBoxItems(const CDialog* page, int boxId, bool notUsed);

// Checks the configured ports of a page's channels in order (0 = none) against their boxes and shows
// string 139 at the first that is missing; nothing for the others.
struct ComChannel {
    int port;
    int boxId;
    bool notUsed;
};
void CheckConfiguredPorts(CDialog* page, const ComChannel* channels, int count);
