#pragma once
// A node of the service being configured: a descriptor with its IP address and port and the assignment
// records of its points. Records are addressed by number from 1; every setter and getter reports false,
// and changes nothing, for a number out of range or an absent set.
#include <array>
#include <cstdint>
#include <vector>

#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/NodeRecords.h"

struct DevModelInfo;

enum InptCond : int { INPT_ALARM = 0, INPT_SUPRV = 1, INPT_PREALARM = 2 };

class CNode : public CNodeDesc {
public:
  // No IP address, port 0; zeroed records for every point; no pre-alarm, audio, logic or fan-out records.
  CNode(int addr, int type, int nComm, int nDiag, int nInpt, int nOutpt);
  ~CNode() override;

  bool IsAudioSrcInpt(int n) const override;
  bool IsAudioSrc() const override;
  virtual bool HasPreAlarm(int n) const;
  virtual bool HasSuprv(int n) const;
  virtual int MapInptNum(int n) const;
  // The output that follows n within its block of like outputs; n itself at the end of a block.
  virtual int MapOutptNum(int n) const;

  bool SetSmryAsgn(int n, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG,
                   int gtecPnt);
  bool GetSmryAsgn(int n, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG, int& gtecPnt) const;
  // Communication and diagnostic points keep Genetec number 0.
  bool SetCommAsgn(int n, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG);
  bool GetCommAsgn(int n, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG) const;
  bool SetDiagAsgn(int n, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG);
  bool GetDiagAsgn(int n, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG) const;
  bool SetInptAsgn(int n, int cond, const QVPnt& qv, const BnPair& bn, const TextPair& txt,
                   const OnGTriple& onG, int gtecPnt);
  bool GetInptAsgn(int n, int cond, QVPnt& qv, BnPair& bn, TextPair& txt, OnGTriple& onG,
                   int& gtecPnt) const;
  bool SetOutptAsgn(int n, const BnPair& bn, const TextPair& txt, const OnGTriple& onG);
  bool GetOutptAsgn(int n, BnPair& bn, TextPair& txt, OnGTriple& onG) const;

  // Record n of a group, or null when n is out of range or the set is absent.
  PntAsgn* SmryAsgn(int n);
  PntAsgn* CommAsgn(int n);
  PntAsgn* DiagAsgn(int n);
  PntAsgn* InptAsgn(int n, int cond);
  OutptAsgn* OutptAsgnRec(int n);
  const PntAsgn* SmryAsgn(int n) const { return const_cast<CNode*>(this)->SmryAsgn(n); }
  const PntAsgn* CommAsgn(int n) const { return const_cast<CNode*>(this)->CommAsgn(n); }
  const PntAsgn* DiagAsgn(int n) const { return const_cast<CNode*>(this)->DiagAsgn(n); }
  const PntAsgn* InptAsgn(int n, int cond) const { return const_cast<CNode*>(this)->InptAsgn(n, cond); }
  const OutptAsgn* OutptAsgnRec(int n) const { return const_cast<CNode*>(this)->OutptAsgnRec(n); }

  // Create m_nAudio / m_nLogic / m_nFanout new records (the counts are set first); none takes memory yet.
  void AllocAudioChans();
  void AllocLogicElems();
  void AllocFanouts();
  bool SetAudioChan(int n, const AudioChan& rec);
  bool GetAudioChan(int n, AudioChan& rec) const;
  bool SetLogicElem(int n, const LogicElem& rec);
  bool GetLogicElem(int n, LogicElem& rec) const;
  bool SetFanout(int n, const Fanout& rec);
  bool GetFanout(int n, Fanout& rec) const;

  // Clears every output reference, audio source, logic source and fan-out drive that names node addr of
  // network net (the point is not compared; the other parts of a record stay). True when any was cleared.
  bool PurgeAsgnTo(int net, int addr);

  // " (ip=a.b.c.d port=p)" for a node with an IP address; no port part for port 0; else empty.
  QString GetIpText() const;

  // The model row the node was built from; null for a node built from bare counts.
  const DevModelInfo* Model() const { return m_pModel; }

  uint8_t m_bHasIp = 0;
  uint32_t m_ip = 0;
  uint16_t m_port = 0;
  std::array<PntAsgn, 5> m_pSmryAsgn{};
  std::vector<PntAsgn> m_pCommAsgn;
  std::vector<PntAsgn> m_pDiagAsgn;
  std::array<std::vector<PntAsgn>, 3> m_pInptAsgn;  // alarm, supervision, pre-alarm (empty = absent)
  std::vector<OutptAsgn> m_pOutptAsgn;
  // Held only once written (by a document's reader, a dialog or a drop); the others read as new.
  int m_nAudio = 0;
  SparseRecords<AudioChan> m_pAudio;
  int m_nLogic = 0;
  SparseRecords<LogicElem> m_pLogic;
  int m_nFanout = 0;
  SparseRecords<Fanout> m_pFanout;

protected:
  // A node of a model row: counts, name, mask, tables, IP flag and port, pre-alarm set and the further
  // records. The model classes use it.
  CNode(int addr, const DevModelInfo& model);

private:
  const DevModelInfo* m_pModel = nullptr;
};
