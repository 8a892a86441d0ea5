#include "vistrel/assign/redun/FixedSectionText.h"

#include "vistrel/model/CNodeDesc.h"

QStringList QVOutputReportFields(const QVPnt& qv, const CNodeDesc& target, const QString& driver)
{
    return {QStringLiteral("Net %1").arg(qv.net), QStringLiteral("Node ") + target.GetTitleBuiltIn(),
            QStringLiteral("O/P %1").arg(qv.pnt), QStringLiteral("<-"), driver};
}
