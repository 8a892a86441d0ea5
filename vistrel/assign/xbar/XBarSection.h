#pragma once
// The XBAR section of QV.xml and the QVS Link page's report lines, free of widgets: for each of the ten
// services the output of the own network driven while that service is offline.
#include <QString>
#include <array>

#include "vistrel/model/NodeRecords.h"

class CXmlStream;
class CNetDesc;
class QIODevice;

// Entry i belongs to service i + 1; pnt 0 = none.
using XBarEntries = std::array<QVPnt, 10>;

// Reads XBAR entered just behind its start tag. Only outputs of the own network with a point are kept;
// a QVS element of a service leaves that entry {own service, 0, 0} otherwise. Entries without a QVS
// element keep their values. What Save cannot write back is told: an output of another network, and
// (with the descriptors, once the document is read) one whose node the own network does not hold,
// or whose type is not its node's (Save writes the node's). An output its node lacks is kept as read.
void ReadXBarSection(CXmlStream& xml, int serviceNo, XBarEntries& entries, const CNetDesc* netDescs = nullptr);

// Writes XBAR, also when no entry is set; an entry whose target node is not found is left out.
void WriteXBarSection(CXmlStream& xml, const XBarEntries& entries, const CNetDesc* netDescs);

// The "QVS %d Offline" lines of the QV-output report.
void ExportXBarLines(QIODevice& file, const XBarEntries& entries, const CNetDesc* netDescs);

// The list's "Offline" text of an entry: "QV Output=net:node:pnt" (string 316), empty without a point.
QString XBarEntryText(const QVPnt& entry);
