#include "vistrel/model/CNode.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/DevModels.h"

namespace {
size_t Count(int n) { return n > 0 ? size_t(n) : 0; }

template <typename Vec>
auto* At(Vec& v, int n) {
  return (n >= 1 && size_t(n) <= v.size()) ? &v[size_t(n - 1)] : nullptr;
}

// Copies record n (from 1) in or out; false, nothing copied, when there is no such record.
template <typename T>
bool PutAt(SparseRecords<T>& v, int n, const T& rec) {
  if (n < 1 || size_t(n) > v.size()) return false;
  v[size_t(n - 1)] = rec;
  return true;
}

template <typename T>
bool GetAt(const SparseRecords<T>& v, int n, T& rec) {
  if (n < 1 || size_t(n) > v.size()) return false;
  rec = v[size_t(n - 1)];
  return true;
}

// Clears a reference when it names the node; true when it did.
bool Purge(QVPnt& q, int net, int addr) {
  if (!q.Targets(net, addr)) return false;
  q.Clear();
  return true;
}
}  // namespace

CNode::CNode(int addr, int type, int nComm, int nDiag, int nInpt, int nOutpt)
    : CNodeDesc(addr, type, nComm, nDiag, nInpt, nOutpt),
      m_pCommAsgn(Count(nComm)),
      m_pDiagAsgn(Count(nDiag)),
      m_pOutptAsgn(Count(nOutpt)) {
  m_pInptAsgn[INPT_ALARM].resize(Count(nInpt));
  m_pInptAsgn[INPT_SUPRV].resize(Count(nInpt));
}

CNode::CNode(int addr, const DevModelInfo& m)
    : CNode(addr, m.type, m.nComm, m.nDiag, m.nInpt, m.nOutpt) {
  m_pModel = &m;
  m_nNameId = DevModelNameId(m.type, addr);
  m_smryMask = m.smryMask;
  m_pCommNames = PntNameTable(m.commTbl).data;
  m_pDiagNames = PntNameTable(m.diagTbl).data;
  m_pInptNames = PntNameTable(m.inptTbl).data;
  m_pOutptNames = PntNameTable(m.outptTbl).data;
  m_bHasIp = m.hasIp ? 1 : 0;
  m_port = m.port;
  if (m.preAlarmSet) m_pInptAsgn[INPT_PREALARM].resize(Count(m_nInpt));
  m_nAudio = m.nAudio;
  m_nLogic = m.nLogic;
  m_nFanout = m.nFanout;
  AllocAudioChans();
  AllocLogicElems();
  AllocFanouts();
}

CNode::~CNode() = default;

bool CNode::IsAudioSrcInpt(int n) const {
  return m_pModel ? ModelIsAudioSrcInpt(*m_pModel, n) : CNodeDesc::IsAudioSrcInpt(n);
}
bool CNode::IsAudioSrc() const { return m_pModel ? ModelIsAudioSrc(*m_pModel) : CNodeDesc::IsAudioSrc(); }
bool CNode::HasPreAlarm(int n) const { return m_pModel && ModelHasPreAlarm(*m_pModel, n); }
bool CNode::HasSuprv(int n) const { return !m_pModel || ModelHasSuprv(*m_pModel, n); }
int CNode::MapInptNum(int n) const { return m_pModel ? ModelMapInptNum(*m_pModel, m_nInpt, n) : n; }
int CNode::MapOutptNum(int n) const {
  if (m_pModel) return ModelMapOutptNum(*m_pModel, m_nOutpt, n);
  return n < m_nOutpt ? n + 1 : n;
}

PntAsgn* CNode::SmryAsgn(int n) { return At(m_pSmryAsgn, n); }
PntAsgn* CNode::CommAsgn(int n) { return At(m_pCommAsgn, n); }
PntAsgn* CNode::DiagAsgn(int n) { return At(m_pDiagAsgn, n); }
PntAsgn* CNode::InptAsgn(int n, int cond) {
  if (cond < 0 || cond > 2 || n > m_nInpt) return nullptr;
  return At(m_pInptAsgn[size_t(cond)], n);
}
OutptAsgn* CNode::OutptAsgnRec(int n) { return n > m_nOutpt ? nullptr : At(m_pOutptAsgn, n); }

bool CNode::SetSmryAsgn(int n, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG,
                        int gtecPnt) {
  PntAsgn* r = SmryAsgn(n);
  if (!r) return false;
  r->Set(qv, bn, txt, onG);
  r->gtecPnt = gtecPnt;
  return true;
}

bool CNode::GetSmryAsgn(int n, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG, int& gtecPnt) const {
  const PntAsgn* r = SmryAsgn(n);
  if (!r) return false;
  r->Get(qv, bn, txt, onG);
  gtecPnt = r->gtecPnt;
  return true;
}

bool CNode::SetCommAsgn(int n, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  PntAsgn* r = CommAsgn(n);
  return r && r->Set(qv, bn, txt, onG);
}
bool CNode::GetCommAsgn(int n, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  const PntAsgn* r = CommAsgn(n);
  return r && r->Get(qv, bn, txt, onG);
}
bool CNode::SetDiagAsgn(int n, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  PntAsgn* r = DiagAsgn(n);
  return r && r->Set(qv, bn, txt, onG);
}
bool CNode::GetDiagAsgn(int n, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  const PntAsgn* r = DiagAsgn(n);
  return r && r->Get(qv, bn, txt, onG);
}

bool CNode::SetInptAsgn(int n, int cond, const QVPnt& qv, const BnPair& bn, const TextPair& txt,
                        const OnGTriple& onG, int gtecPnt) {
  PntAsgn* r = InptAsgn(n, cond);
  if (!r) return false;
  r->Set(qv, bn, txt, onG);
  r->gtecPnt = gtecPnt;
  return true;
}

bool CNode::GetInptAsgn(int n, int cond, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG,
                        int& gtecPnt) const {
  const PntAsgn* r = InptAsgn(n, cond);
  if (!r) return false;
  r->Get(qv, bn, txt, onG);
  gtecPnt = r->gtecPnt;
  return true;
}

bool CNode::SetOutptAsgn(int n, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  OutptAsgn* r = OutptAsgnRec(n);
  return r && r->Set(bn, txt, onG);
}
bool CNode::GetOutptAsgn(int n, BnPair& bn, TextPair& txt, OnGTriple& onG) const {
  const OutptAsgn* r = OutptAsgnRec(n);
  return r && r->Get(bn, txt, onG);
}

void CNode::AllocAudioChans() { m_pAudio.assign(Count(m_nAudio)); }
void CNode::AllocLogicElems() { m_pLogic.assign(Count(m_nLogic)); }
void CNode::AllocFanouts() { m_pFanout.assign(Count(m_nFanout)); }

bool CNode::SetAudioChan(int n, const AudioChan& rec) { return PutAt(m_pAudio, n, rec); }
bool CNode::GetAudioChan(int n, AudioChan& rec) const { return GetAt(m_pAudio, n, rec); }
bool CNode::SetLogicElem(int n, const LogicElem& rec) { return PutAt(m_pLogic, n, rec); }
bool CNode::GetLogicElem(int n, LogicElem& rec) const { return GetAt(m_pLogic, n, rec); }
bool CNode::SetFanout(int n, const Fanout& rec) { return PutAt(m_pFanout, n, rec); }
bool CNode::GetFanout(int n, Fanout& rec) const { return GetAt(m_pFanout, n, rec); }

bool CNode::PurgeAsgnTo(int net, int addr) {
  bool purged = false;
  auto purgeAll = [&](auto& recs) {
    for (PntAsgn& r : recs) purged |= Purge(r.qv, net, addr);
  };
  purgeAll(m_pSmryAsgn);
  purgeAll(m_pCommAsgn);
  purgeAll(m_pDiagAsgn);
  for (auto& set : m_pInptAsgn) purgeAll(set);
  // Records never written name nothing.
  m_pAudio.ForEachHeld([&](AudioChan& a) { purged |= Purge(a.src, net, addr); });
  m_pLogic.ForEachHeld([&](LogicElem& e) {
    for (LogicSrc& s : e.src) {
      if (s.net == net && s.node == addr) {
        s.Clear();
        purged = true;
      }
    }
  });
  m_pFanout.ForEachHeld([&](Fanout& f) { purgeAll(f.drive); });
  return purged;
}

QString CNode::GetIpText() const {
  if (!m_bHasIp) return QString();
  QString s = QStringLiteral(" (ip=") + IpDwordToText(m_ip);
  if (m_port != 0) s += QStringLiteral(" port=%1").arg(m_port);
  return s + u')';
}
