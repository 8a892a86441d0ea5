#pragma once
// The serial ports of the computer as the network pages list them, and the "COMn" texts of a channel.
#include <QString>
#include <QStringList>

// The port names: the data strings of the values under HKLM "Hardware\DeviceMap\SerialComm", in the
// order the key gives them, after the installed provider has brought the key up to date (when it
// cannot write the key, the provider's names as they are now). False (and an empty list) when the key
// cannot be opened.
bool EnumSerialPorts(QStringList& ports);
QStringList EnumSerialPorts();

// The port number of a box text of the form "COM<n>" as "COM%d" reads it ("COM12x" is 12, "COM-3" is
// -3); 0 for any other text, "COM" alone and "Not Used" included.
int ComPortOfText(const QString& text);
// "COM<n>" for any number, 0 and below included: a document's port reads back as it was written.
QString ComTextOfPort(int port);
// The same, but "Not Used" for 0: a Brannic interface writes no SERIAL for port 0, so 0 is no port there.
QString BnComTextOfPort(int port);
// True when the list holds the port's whole name, case ignored ("COM1" is not in {"COM10"}).
bool PortListed(const QStringList& list, const QString& portText);
