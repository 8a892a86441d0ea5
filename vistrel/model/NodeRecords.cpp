#include "vistrel/model/NodeRecords.h"

#include <iterator>

bool PntAsgn::Set(const QVPnt& q, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  qv = q;
  bnPnt = bn[0];
  bnType = bn[1];
  onText = txt[0];
  offText = txt[1];
  onGPnl = onG[0];
  onGPnt = onG[1];
  onGType = onG[2];
  return true;
}

bool PntAsgn::Get(QVPnt& q, BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  q = qv;
  bn = {bnPnt, bnType};
  txt = {onText.Str(), offText.Str()};
  onG = {onGPnl, onGPnt, onGType};
  return true;
}

bool OutptAsgn::Set(const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  bnPnt = bn[0];
  bnType = bn[1];
  onText = txt[0];
  offText = txt[1];
  onGPnl = onG[0];
  onGPnt = onG[1];
  onGType = onG[2];
  return true;
}

bool OutptAsgn::Get(BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  bn = {bnPnt, bnType};
  txt = {onText.Str(), offText.Str()};
  onG = {onGPnl, onGPnt, onGType};
  return true;
}

namespace {
const char* const kOperNames[] = {"AND", "OR", "PULSE", "FLASH", "LATCH", "CNTR", "LOOP"};
}

QString LogicOperName(int oper) {
  if (oper < 0 || oper >= int(std::size(kOperNames))) return QString();
  return QString::fromLatin1(kOperNames[oper]);
}

int LogicOperFromName(const QString& name) {
  for (int i = 0; i < int(std::size(kOperNames)); ++i)
    if (name == QLatin1String(kOperNames[i])) return i;
  return LOGIC_NONE;
}

void LogicElem::Clear() {
  *this = LogicElem();
  elog = 0;
}

bool LogicElem::IsDefined() const {
  if (!desc.IsEmpty()) return true;
  if (oper == LOGIC_NONE) return false;
  if (oper == LOGIC_LOOP) return true;
  for (const LogicSrc& s : src)
    if (s.pnt > 0) return true;
  return false;
}

bool Fanout::IsDefined() const {
  if (!desc.IsEmpty()) return true;
  for (const PntAsgn& d : drive) {
    if (d.qv.pnt > 0 || d.bnType != 0 || d.onGPnt != 0 || !d.onText.IsEmpty() || !d.offText.IsEmpty() ||
        d.gtecPnt != 0)
      return true;
  }
  return false;
}
