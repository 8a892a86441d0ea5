#pragma once
// The pieces of the network pages' NIU sections that several families share: the baud rates, the
// CHANNEL elements of the pages with numbered channels (Velmor, TRL, Pellix, Ostrel) and their values,
// and how a page takes a port it holds unsigned.
#include <QString>
#include <climits>
#include <cstdint>

#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

// The baud rates of the Pellix and Ostrel lists: their rows and their baud boxes.
inline constexpr int kNiuBaudRates[] = {2400, 4800, 9600, 19200};

// The values of a CHANNEL element (its id's range is the page's, NiuChannelForm::id). The port is any
// number: its box text "COM<n>" holds it and gives it back. The USB serial number is a text the page
// holds whole, whatever its length.
inline constexpr ValueMeaning kNiuChannelValues[] = {
    ValueRange(u"com", INT_MIN, INT_MAX),
    ValueAddress(u"ip"),
    ValueRange(u"tcp", 1, 65535).AsRead(),
};
// The converter's port, which the reader and every page's exchange check.
inline constexpr const ValueMeaning& kNiuChannelTcp = ValueNamed(kNiuChannelValues, u"tcp");

// Reads and passes over every tag up to the end tag NIU or the end of the document.
void SkipNiuContent(CXmlStream& xml);

// A port the page holds unsigned, taken by its row (a port outside it is kept as read, and refused on
// Save until it is mended).
void TakeNiuPort(CXmlStream& xml, const ValueMeaning& m, QStringView text, unsigned& port);

// One channel of the interface: its serial port (number and box text), USB serial number, converter
// address and port.
struct NiuChannel {
    int comPort = 0;
    QString comText;  // "Not Used" (screen language) by default
    QString usbText;  // the same
    uint32_t ip = 0;
    unsigned tcpPort = 10001;
};

struct NiuChannelForm {
    ValueMeaning id;     // the ids, 1 to the count of channels
    bool usb;            // a usb attribute is read and written
    bool blankAfterTcp;  // ` tcp="%d" />` (Velmor) rather than ` tcp="%d"/>`
    bool clearUsbNotUsed;  // the writer empties a USB text "Not Used" (Ostrel) rather than skip it
};

// A channel with the defaults of the screen language.
NiuChannel DefaultNiuChannel();

// The rest of the section after the NIU attributes: empty CHANNEL elements, their attributes in
// document order (an attribute before a valid id counts for nothing); every other tag is passed over.
// A com n reads as the box text "COM<n>", 0 and below included; an address that is not one stays
// as it was; a port outside its range is kept as read.
void ReadNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels);
// The CHANNEL elements (port numbers taken afresh from the box texts) and the end of NIU.
void WriteNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels);
