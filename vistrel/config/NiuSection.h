#pragma once
// The pieces of the network pages' NIU sections that several families share: the baud rates and the
// CHANNEL elements of the pages with numbered channels (Velmor, TRL, Pellix, Ostrel).
#include <QString>
#include <cstdint>

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"

// The baud rates of the Pellix and Ostrel lists, and whether a document's rate is one of them.
inline constexpr int kNiuBaudRates[] = {2400, 4800, 9600, 19200};
bool IsNiuBaudRate(int baud);
// Reads and passes over every tag up to the end tag NIU or the end of the document.
void SkipNiuContent(CXmlStream& xml);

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
    int count;           // ids 1 to count
    bool usb;            // a usb attribute is read and written
    bool blankAfterTcp;  // ` tcp="%d" />` (Velmor) rather than ` tcp="%d"/>`
    bool clearUsbNotUsed;  // the writer empties a USB text "Not Used" (Ostrel) rather than skip it
};

// A channel with the defaults of the screen language.
NiuChannel DefaultNiuChannel();

// The rest of the section after the NIU attributes: empty CHANNEL elements, their attributes in
// document order (an attribute before a valid id counts for nothing); every other tag is passed over.
// A com n reads as the box text "COM<n>", 0 and below included.
void ReadNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels);
// The CHANNEL elements (port numbers taken afresh from the box texts) and the end of NIU.
void WriteNiuChannels(CXmlStream& xml, const NiuChannelForm& form, NiuChannel* channels);
