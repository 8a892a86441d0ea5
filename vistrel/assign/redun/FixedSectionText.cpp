#include "vistrel/assign/redun/FixedSectionText.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"

const CNodeDesc* QVOutputTarget(const CNetDesc* netDescs, const QVPnt& qv)
{
    if (qv.pnt <= 0 || qv.net == 0)
        return nullptr;
    return LookupNetNode(netDescs, qv.net, qv.node);
}

QStringList QVOutputReportFields(const QVPnt& qv, const CNodeDesc& target, const QString& driver)
{
    return {QStringLiteral("Net %1").arg(qv.net), QStringLiteral("Node ") + target.GetTitleBuiltIn(),
            QStringLiteral("O/P %1").arg(qv.pnt), QStringLiteral("<-"), driver};
}
