#pragma once
// Small pieces the fixed pages' sections and report lines share: decimal attribute values read the way
// the document has always been read, dotted addresses, and the front of a QV-output report line.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "vistrel/model/NodeRecords.h"

class CNetDesc;
class CNodeDesc;

// The number at the start of an attribute value: blanks, an optional sign, decimal digits; 0 when
// there are none. A value beyond the int range is held at its bound.
int XmlDecimal(const QString& text);

// "%d.%d.%d.%d", first octet from the high byte.
QString IpDwordToText(uint32_t address);

// The target node of an output through the ten descriptors; null when the output has no point, names
// no network, or its node is not there.
const CNodeDesc* QVOutputTarget(const CNetDesc* netDescs, const QVPnt& qv);

// "Net %d", "Node <built-in title>", "O/P %d", "<-", then what drives it: the fields of a QV-output
// report line of a fixed page.
QStringList QVOutputReportFields(const QVPnt& qv, const CNodeDesc& target, const QString& driver);

// " <QV_PNT net=.. node=.. type=.. pnt=../>" as the fixed sections write it, the type from its target.
QString QVPntElement(const QVPnt& qv, int type);
