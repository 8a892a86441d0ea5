// The family bases: each builds its node from the model row of the type code.
#include "vistrel/model/CBnNode.h"
#include "vistrel/model/CDnNode.h"
#include "vistrel/model/CKvNode.h"
#include "vistrel/model/COsNode.h"
#include "vistrel/model/CPxNode.h"
#include "vistrel/model/CSvNode.h"
#include "vistrel/model/CTlNode.h"
#include "vistrel/model/CVmNode.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/common/core/Strings.h"

namespace {
// The row of a type code every leaf class passes; an unknown code (a slip in a class) gives a node
// without points rather than a crash.
const DevModelInfo& Row(int type) {
  static const DevModelInfo kNone{0, 0, "", 126, 0, 0, 0, 0, 0, 0x1F, false, 0, false, 0, 0, 0,
                                  PNT_TBL_NONE, PNT_TBL_NONE, PNT_TBL_NONE, PNT_TBL_NONE,
                                  {SUPRV_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}};
  const DevModelInfo* m = FindDevModel(type);
  return m ? *m : kNone;
}
}  // namespace

CVmNode::CVmNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
CTlNode::CTlNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
COsNode::COsNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
CPxNode::CPxNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
CSvNode::CSvNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
CDnNode::CDnNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
CBnNode::CBnNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }
CKvNode::CKvNode(int addr, int type) : CNode(addr, Row(type)) { m_nType = type; }

QString COsNode::GetLoopText() const { return QStringLiteral(" (loop=%1)").arg(m_nLoop); }

CBnDevNode::CBnDevNode(int addr) : CBnNode(addr, DEVTYPE_BN_DEV) {}

QString CBnDevNode::GetTitle() const {
  // The pattern is a printf one with two %d; insert the numbers without handing it to a formatter.
  QString counts = LoadString(IDS_BN_COUNTS);
  const int used[2] = {m_nInptUsed, m_nOutptUsed};
  qsizetype from = 0;
  for (int v : used) {
    qsizetype at = counts.indexOf(QStringLiteral("%d"), from);
    if (at < 0) break;
    const QString num = QString::number(v);
    counts.replace(at, 2, num);
    from = at + num.size();
  }
  return CNodeDesc::GetTitle() + counts;
}
