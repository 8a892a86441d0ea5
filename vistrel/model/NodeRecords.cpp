#include "vistrel/model/NodeRecords.h"

#include "vistrel/model/CXmlStream.h"

#include <iterator>

namespace {
// The outside drive a point and an output assignment both carry, copied in or out alike.
template <class Asgn>
void SetDrive(Asgn& a, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  a.bnPnt = bn[0];
  a.bnType = bn[1];
  a.onText = txt[0];
  a.offText = txt[1];
  a.onGPnl = onG[0];
  a.onGPnt = onG[1];
  a.onGType = onG[2];
}

template <class Asgn>
void GetDrive(const Asgn& a, BnPair& bn, TextPair& txt, OnGTriple& onG) {
  bn = {a.bnPnt, a.bnType};
  txt = {a.onText.Str(), a.offText.Str()};
  onG = {a.onGPnl, a.onGPnt, a.onGType};
}
}  // namespace

bool PntAsgn::Set(const QVPnt& q, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  qv = q;
  SetDrive(*this, bn, txt, onG);
  return true;
}

bool PntAsgn::Get(QVPnt& q, BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  q = qv;
  GetDrive(*this, bn, txt, onG);
  return true;
}

bool OutptAsgn::Set(const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  SetDrive(*this, bn, txt, onG);
  return true;
}

bool OutptAsgn::Get(BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  GetDrive(*this, bn, txt, onG);
  return true;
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

const ValueMeaning* LogicVarRow(int oper, int which)
{
    const std::span<const ValueMeaning> rows = oper == LOGIC_PULSE   ? std::span<const ValueMeaning>(kLogicPulseValues)
                                               : oper == LOGIC_FLASH ? std::span<const ValueMeaning>(kLogicFlashValues)
                                               : oper == LOGIC_CNTR  ? std::span<const ValueMeaning>(kLogicCounterValues)
                                                                     : std::span<const ValueMeaning>();
    return which >= 0 && size_t(which) < rows.size() ? &rows[size_t(which)] : nullptr;
}

bool ValuesHold(std::span<const ValueMeaning> rows, std::initializer_list<int> values)
{
    size_t i = 0;
    for (const int v : values)
        if (i >= rows.size() || !ValueHolds(rows[i++], v))
            return false;
    return true;
}

namespace {

// The element goes for the value of that row: told with the value where the tag holds it.
void DroppedFor(CXmlStream& xml, const ValueMeaning& m)
{
    thread_local QString text;
    const QStringView name(m.name.data(), qsizetype(m.name.size()));
    if (xml.Attribute(name, text))
        xml.TellValue(&m, name, text, XMLOUT_LEFT_OUT);
    xml.MarkDropped();
}

}  // namespace

QVPnt ReadQvPnt(CXmlStream& xml, int* type)
{
    QVPnt qv;
    int named = -1;
    xml.CheckNames({u"net", u"node", u"type", u"pnt"});
    xml.NumberAttribute(u"net", qv.net, XMLNUM_UNSIGNED);
    xml.NumberAttribute(u"node", qv.node, XMLNUM_UNSIGNED);
    xml.NumberAttribute(u"type", named, XMLNUM_UNSIGNED);
    xml.NumberAttribute(u"pnt", qv.pnt, XMLNUM_UNSIGNED);
    // No writer writes a reference without an output: Save would leave it out.
    static constexpr const ValueMeaning& kPnt = ValueNamed(kQvPntValues, u"pnt");
    if (!ValueHolds(kPnt, qv.pnt))
        DroppedFor(xml, kPnt);
    if (type)
        *type = named;
    return qv;
}

void ReadBrannic(CXmlStream& xml, int& pnt, int& type)
{
    xml.CheckNames({u"pnt", u"type"});
    xml.NumberAttribute(u"pnt", pnt, XMLNUM_UNSIGNED);
    // A type is one of the point's two, which its page picks from any int; stored and written back as
    // read, a minus reads the same again and is no loss.
    xml.NumberAttribute(u"type", type);
    if (type == 0)
        DroppedFor(xml, kBrannicValues[1]);  // a Brannic point without its type is never written
}

void ReadOnG(CXmlStream& xml, int& pnl, int& pnt, int& type)
{
    xml.CheckNames({u"pnl", u"pnt", u"type"});
    xml.NumberAttribute(u"pnl", pnl, XMLNUM_UNSIGNED);
    xml.NumberAttribute(u"pnt", pnt, XMLNUM_UNSIGNED);
    xml.NumberAttribute(u"type", type);  // as a Brannic point's
    if (pnt == 0)
        DroppedFor(xml, kOnGPoint);  // point 0 is none, never written
}

void ReadGenetec(CXmlStream& xml, int& pnt)
{
    xml.CheckNames({u"pnt"});
    xml.NumberAttribute(u"pnt", pnt, XMLNUM_UNSIGNED);
    if (pnt == 0)
        DroppedFor(xml, kGenetecAlarm);  // alarm 0 is none, never written
}
