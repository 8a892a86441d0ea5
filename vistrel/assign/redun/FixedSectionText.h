#pragma once
// Small pieces the fixed pages' sections and report lines share: the target of a QV output and the front
// of its report line.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "vistrel/model/NodeRecords.h"

class CNetDesc;
class CNodeDesc;

// The target node of an output through the ten descriptors; null when the output has no point, names
// no network, or its node is not there.
const CNodeDesc* QVOutputTarget(const CNetDesc* netDescs, const QVPnt& qv);

// "Net %d", "Node <built-in title>", "O/P %d", "<-", then what drives it: the fields of a QV-output
// report line of a fixed page.
QStringList QVOutputReportFields(const QVPnt& qv, const CNodeDesc& target, const QString& driver);
