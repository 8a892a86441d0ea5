#pragma once
// The LOGGING and DRK sections of QV.xml, free of widgets: how many days the service keeps its event-log
// and event-analysis data, and the addresses of up to seven DRK clients.
#include <array>
#include <cstdint>

#include "vistrel/framework/core/ValueMeaning.h"

class CXmlStream;

enum : int { ELOG_DAYS_DEFAULT = 180, DRK_CLIENTS = 7 };

// What the values of LOGGING (its ELOG and EVAD) and DRK (its CLIENT) mean.
// Days outside the range are shown as written; the page's range check refuses Save.
inline constexpr ValueMeaning kELogValues[] = {ValueRange(u"days", 1, 400).AsRead()};
inline constexpr const ValueMeaning& kELogDays = ValueNamed(kELogValues, u"days");
inline constexpr ValueMeaning kDrkValues[] = {ValueAddress(u"ip")};

struct ELogData {
    bool keepELog = false;
    int elogDays = ELOG_DAYS_DEFAULT;
    bool keepEvad = false;
    int evadDays = ELOG_DAYS_DEFAULT;

    void SetDefaults() { *this = ELogData(); }
};

// Client n at index n - 1; host order, first octet in the high byte; 0 = no client.
using DrkClients = std::array<uint32_t, DRK_CLIENTS>;

// Entered just behind the start tag. An ELOG or EVAD with days turns its flag on; nothing turns one off.
// A day count beyond its range is taken and told at its line (the page refuses Save over it).
void ReadELogSection(CXmlStream& xml, ELogData& data);
void WriteELogSection(CXmlStream& xml, const ELogData& data);

// Entered just behind the start tag. In a CLIENT, id selects the client and ip sets the selected one:
// an ip before any id goes to client 1, an ip after an id outside 1..7 is ignored. An ip that is not an
// address is told at its line and leaves the client as it was.
void ReadDrkSection(CXmlStream& xml, DrkClients& clients);
// Clients with address 0 are not written.
void WriteDrkSection(CXmlStream& xml, const DrkClients& clients);
