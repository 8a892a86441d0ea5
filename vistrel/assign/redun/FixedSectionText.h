#pragma once
// A small piece the fixed pages' report lines share: the front of a QV output's line.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "vistrel/model/NodeRecords.h"

class CNodeDesc;

// "Net %d", "Node <built-in title>", "O/P %d", "<-", then what drives it: the fields of a QV-output
// report line of a fixed page.
QStringList QVOutputReportFields(const QVPnt& qv, const CNodeDesc& target, const QString& driver);
