// The assignment records of a node: copies in and out, numbers out of range, absent sets, text limits,
// purging references to a node, and the definitions of logic elements and fan-outs.
#include <gtest/gtest.h>

#include "vistrel/model/CNode.h"
#include "vistrel/model/CTlNode.h"
#include "vistrel/model/CVmNode.h"

namespace {

const QVPnt kQv{2, 7, 3};
const BnPair kBn{41, 2};
const TextPair kTxt{QStringLiteral("on"), QStringLiteral("off")};
const OnGTriple kOnG{3, 1500, 1};

bool SameParts(const PntAsgn& r, const QVPnt& qv, const BnPair& bn, const TextPair& txt, const OnGTriple& onG) {
  return r.qv == qv && r.bnPnt == bn[0] && r.bnType == bn[1] && r.onText.Str() == txt[0] &&
         r.offText.Str() == txt[1] && r.onGPnl == onG[0] && r.onGPnt == onG[1] && r.onGType == onG[2];
}

bool IsZero(const PntAsgn& r) { return SameParts(r, {}, {0, 0}, {}, {0, 0, 0}) && r.gtecPnt == 0; }

}  // namespace

TEST(NodeRecords, PartsCopyInAndOutWithTheGenetecNumberWhereItBelongs) {
  CVmRnvxNode n(1);
  ASSERT_TRUE(n.SetSmryAsgn(5, kQv, kBn, kTxt, kOnG, 1234567));
  QVPnt qv;
  BnPair bn;
  TextPair txt;
  OnGTriple onG;
  int gtec = -1;
  ASSERT_TRUE(n.GetSmryAsgn(5, qv, bn, txt, onG, gtec));
  EXPECT_EQ(qv, kQv);
  EXPECT_EQ(bn, kBn);
  EXPECT_EQ(txt, kTxt);
  EXPECT_EQ(onG, kOnG);
  EXPECT_EQ(gtec, 1234567);

  ASSERT_TRUE(n.SetInptAsgn(60, INPT_SUPRV, kQv, kBn, kTxt, kOnG, 9999999));
  ASSERT_TRUE(n.GetInptAsgn(60, INPT_SUPRV, qv, bn, txt, onG, gtec));
  EXPECT_EQ(gtec, 9999999);
  EXPECT_TRUE(IsZero(n.m_pInptAsgn[INPT_ALARM][59]));

  // Communication and diagnostic points never take a Genetec number; PntAsgn::Set leaves it alone.
  n.m_pCommAsgn[0].gtecPnt = 77;
  ASSERT_TRUE(n.SetCommAsgn(1, kQv, kBn, kTxt, kOnG));
  EXPECT_EQ(n.m_pCommAsgn[0].gtecPnt, 77);
  EXPECT_TRUE(SameParts(n.m_pCommAsgn[0], kQv, kBn, kTxt, kOnG));
  ASSERT_TRUE(n.SetDiagAsgn(15, kQv, kBn, kTxt, kOnG));
  ASSERT_TRUE(n.GetDiagAsgn(15, qv, bn, txt, onG));
  EXPECT_EQ(qv, kQv);

  ASSERT_TRUE(n.SetOutptAsgn(12, kBn, kTxt, kOnG));
  BnPair obn;
  TextPair otxt;
  OnGTriple oonG;
  ASSERT_TRUE(n.GetOutptAsgn(12, obn, otxt, oonG));
  EXPECT_EQ(obn, kBn);
  EXPECT_EQ(otxt, kTxt);
  EXPECT_EQ(oonG, kOnG);
}

TEST(NodeRecords, OutOfRangeNumbersAndAbsentSetsChangeNothing) {
  CVmRnvxNode n(1);  // 4 comm, 15 diag, 60 inputs, 12 outputs, no pre-alarm set
  CVmMrnSCNode empty(2);  // no points at all
  QVPnt qv{9, 9, 9};
  BnPair bn{9, 9};
  TextPair txt{QStringLiteral("keep"), QStringLiteral("keep")};
  OnGTriple onG{9, 9, 9};
  int gtec = 99;
  struct Case {
    const char* what;
    std::function<bool()> call;
  } cases[] = {
      {"smry 0", [&] { return n.SetSmryAsgn(0, kQv, kBn, kTxt, kOnG, 1); }},
      {"smry 6", [&] { return n.SetSmryAsgn(6, kQv, kBn, kTxt, kOnG, 1); }},
      {"get smry 6", [&] { return n.GetSmryAsgn(6, qv, bn, txt, onG, gtec); }},
      {"comm 5", [&] { return n.SetCommAsgn(5, kQv, kBn, kTxt, kOnG); }},
      {"comm -1", [&] { return n.SetCommAsgn(-1, kQv, kBn, kTxt, kOnG); }},
      {"diag 16", [&] { return n.SetDiagAsgn(16, kQv, kBn, kTxt, kOnG); }},
      {"inpt 61", [&] { return n.SetInptAsgn(61, INPT_ALARM, kQv, kBn, kTxt, kOnG, 1); }},
      {"inpt 0", [&] { return n.SetInptAsgn(0, INPT_SUPRV, kQv, kBn, kTxt, kOnG, 1); }},
      {"pre-alarm absent", [&] { return n.SetInptAsgn(1, INPT_PREALARM, kQv, kBn, kTxt, kOnG, 1); }},
      {"get pre-alarm absent", [&] { return n.GetInptAsgn(1, INPT_PREALARM, qv, bn, txt, onG, gtec); }},
      {"condition 3", [&] { return n.SetInptAsgn(1, 3, kQv, kBn, kTxt, kOnG, 1); }},
      {"condition -1", [&] { return n.GetInptAsgn(1, -1, qv, bn, txt, onG, gtec); }},
      {"outpt 13", [&] { return n.SetOutptAsgn(13, kBn, kTxt, kOnG); }},
      {"get outpt 0", [&] { return n.GetOutptAsgn(0, bn, txt, onG); }},
      {"no comm array", [&] { return empty.SetCommAsgn(1, kQv, kBn, kTxt, kOnG); }},
      {"no diag array", [&] { return empty.GetDiagAsgn(1, qv, bn, txt, onG); }},
      {"no inputs", [&] { return empty.SetInptAsgn(1, INPT_ALARM, kQv, kBn, kTxt, kOnG, 1); }},
      {"no outputs", [&] { return empty.SetOutptAsgn(1, kBn, kTxt, kOnG); }},
      {"no audio", [&] { return n.SetAudioChan(1, AudioChan()); }},
      {"no logic", [&] { LogicElem e; return n.GetLogicElem(1, e); }},
      {"no fanouts", [&] { return n.SetFanout(1, Fanout()); }},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.call()) << c.what;
  // Nothing was written, in or out.
  for (const PntAsgn& r : n.m_pSmryAsgn) EXPECT_TRUE(IsZero(r));
  for (const PntAsgn& r : n.m_pCommAsgn) EXPECT_TRUE(IsZero(r));
  for (const PntAsgn& r : n.m_pDiagAsgn) EXPECT_TRUE(IsZero(r));
  for (const auto& set : n.m_pInptAsgn)
    for (const PntAsgn& r : set) EXPECT_TRUE(IsZero(r));
  EXPECT_TRUE(n.m_pInptAsgn[INPT_PREALARM].empty());
  EXPECT_EQ(qv, (QVPnt{9, 9, 9}));
  EXPECT_EQ(txt[0], QStringLiteral("keep"));
  EXPECT_EQ(gtec, 99);
  EXPECT_EQ(n.SmryAsgn(0), nullptr);
  EXPECT_EQ(n.InptAsgn(1, INPT_PREALARM), nullptr);
  EXPECT_NE(n.InptAsgn(60, INPT_SUPRV), nullptr);
}

TEST(NodeRecords, TextsAreCutAtSixtyFourCharacters) {
  const QString longText = QString(70, u'x') + QStringLiteral("tail");
  const QString exact = QString(64, u'y');
  CVmRnvxNode n(1);
  ASSERT_TRUE(n.SetSmryAsgn(1, kQv, kBn, {longText, exact}, kOnG, 0));
  EXPECT_EQ(n.m_pSmryAsgn[0].onText.Str(), QString(64, u'x'));
  EXPECT_EQ(n.m_pSmryAsgn[0].offText.Str(), exact);
  ASSERT_TRUE(n.SetOutptAsgn(1, kBn, {longText, QString()}, kOnG));
  EXPECT_EQ(n.m_pOutptAsgn[0].onText.Length(), 64);
  EXPECT_TRUE(n.m_pOutptAsgn[0].offText.IsEmpty());

  // Texts from files may hold anything, also characters outside the basic plane; a cut never overruns.
  Text64 t;
  t = QString(100, QChar(0x20AC));
  EXPECT_EQ(t.Length(), 64);
  t = QString();
  EXPECT_TRUE(t.IsEmpty());
  AudioChan a;
  a.desc = longText;
  EXPECT_EQ(a.desc.Str().size(), 64);
  // A character outside the basic plane across the limit is left out whole.
  t = QString(63, u'a') + QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(t.Str(), QString(63, u'a'));
  t = QString(62, u'a') + QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(t.Length(), 64);
  // A zero inside a text ends it, as it did in the stored form.
  t = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
  EXPECT_EQ(t.Str(), QStringLiteral("ab"));
}

TEST(NodeRecords, WholeRecordsOfTheAudioMuxAndTheLogicEngine) {
  CVmAMuxNode mux(3);
  AudioChan ch;
  ch.desc = QStringLiteral("Gate");
  ch.src = {1, 4, 5};
  ASSERT_TRUE(mux.SetAudioChan(100, ch));
  EXPECT_FALSE(mux.SetAudioChan(101, ch));
  AudioChan out;
  ASSERT_TRUE(mux.GetAudioChan(100, out));
  EXPECT_EQ(out.desc.Str(), QStringLiteral("Gate"));
  EXPECT_EQ(out.src, (QVPnt{1, 4, 5}));
  ASSERT_TRUE(mux.GetAudioChan(1, out));
  EXPECT_TRUE(out.desc.IsEmpty());
  EXPECT_FALSE(out.src.IsSet());

  CVmAleNode ale(4);
  LogicElem e;
  EXPECT_EQ(e.oper, LOGIC_NONE);
  EXPECT_EQ(e.hold, 1);
  EXPECT_EQ(e.elog, 1);
  e.oper = LOGIC_OR;
  e.var1 = 30;
  e.src[7] = {2, 9, 4, 1, 2};
  ASSERT_TRUE(ale.SetLogicElem(400, e));
  EXPECT_FALSE(ale.SetLogicElem(401, e));
  EXPECT_FALSE(ale.SetLogicElem(0, e));
  LogicElem back;
  ASSERT_TRUE(ale.GetLogicElem(400, back));
  EXPECT_EQ(back.src[7], (LogicSrc{2, 9, 4, 1, 2}));
  EXPECT_EQ(back.var1, 30);
  back.Clear();
  EXPECT_EQ(back.oper, LOGIC_NONE);
  EXPECT_EQ(back.hold, 1);
  EXPECT_EQ(back.elog, 0);
  EXPECT_EQ(back.src[7], LogicSrc());
  EXPECT_TRUE(back.desc.IsEmpty());

  Fanout f;
  f.drive[3].qv = {1, 2, 3};
  f.drive[3].gtecPnt = 5;
  ASSERT_TRUE(ale.SetFanout(1, f));
  Fanout fb;
  ASSERT_TRUE(ale.GetFanout(1, fb));
  EXPECT_EQ(fb.drive[3].qv, (QVPnt{1, 2, 3}));
  EXPECT_EQ(fb.drive[3].gtecPnt, 5);
  EXPECT_FALSE(ale.GetFanout(401, fb));
}

// The optional records are held once written: reading them all (as the tree, the writer and the reports
// do) holds none and gives new records; a cleared element, which differs from a new one, is kept as
// written; a copy of the records owns its own.
TEST(NodeRecords, OptionalRecordsAreHeldOnlyOnceWritten) {
  CVmAleNode ale(4);
  const CNode& c = ale;
  LogicElem e;
  Fanout f;
  for (int n = 1; n <= 400; ++n) {
    ASSERT_TRUE(ale.GetLogicElem(n, e));
    ASSERT_TRUE(ale.GetFanout(n, f));
    ASSERT_FALSE(c.m_pFanout[size_t(n - 1)].IsDefined());
  }
  EXPECT_EQ(e.oper, LOGIC_NONE);
  EXPECT_EQ(e.hold, 1);
  EXPECT_EQ(e.elog, 1);
  EXPECT_FALSE(f.IsDefined());
  EXPECT_EQ(c.m_pFanout.size(), 400u);
  EXPECT_EQ(ale.m_pFanout.HeldCount(), 0u);
  EXPECT_EQ(ale.m_pLogic.HeldCount(), 0u);
  EXPECT_FALSE(ale.PurgeAsgnTo(1, 2));

  LogicElem cleared;
  cleared.Clear();
  ASSERT_TRUE(ale.SetLogicElem(7, cleared));
  ASSERT_TRUE(ale.GetLogicElem(7, e));
  EXPECT_EQ(e.elog, 0);
  EXPECT_EQ(ale.m_pLogic.HeldCount(), 1u);

  f.desc = QStringLiteral("Gate");
  f.drive[0].qv = {1, 2, 3};
  ASSERT_TRUE(ale.SetFanout(400, f));
  SparseRecords<Fanout> copy = ale.m_pFanout;
  copy[399].desc = QStringLiteral("Other");
  EXPECT_EQ(c.m_pFanout[399].desc.Str(), QStringLiteral("Gate"));
  EXPECT_EQ(copy.HeldCount(), 1u);
  EXPECT_TRUE(ale.PurgeAsgnTo(1, 2));
  EXPECT_EQ(c.m_pFanout[399].drive[0].qv, QVPnt());
  EXPECT_EQ(copy[399].drive[0].qv, (QVPnt{1, 2, 3}));
  EXPECT_THROW(copy.at(400), std::out_of_range);

  ale.AllocFanouts();
  EXPECT_EQ(ale.m_pFanout.HeldCount(), 0u) << "new records again";
  EXPECT_TRUE(c.m_pFanout[399].desc.IsEmpty());
}

TEST(NodeRecords, LogicElementsAndFanoutsKnowWhenTheyAreDefined) {
  auto elem = [](const char* desc, int oper, int srcPnt) {
    LogicElem e;
    e.desc = QString::fromUtf8(desc);
    e.oper = oper;
    if (srcPnt) e.src[5].pnt = srcPnt;
    return e;
  };
  struct Case {
    LogicElem e;
    bool defined;
    const char* what;
  } cases[] = {
      {elem("label", LOGIC_NONE, 0), true, "label, no operation"},
      {elem("", LOGIC_LOOP, 0), true, "loop needs no input"},
      {elem("", LOGIC_AND, 0), false, "and without sources"},
      {elem("", LOGIC_AND, 3), true, "and with a source"},
      {elem("", LOGIC_NONE, 3), false, "source without operation"},
      {LogicElem(), false, "new"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.e.IsDefined(), c.defined) << c.what;
  LogicElem onlyNet;
  onlyNet.oper = LOGIC_OR;
  onlyNet.src[0].net = 1;
  onlyNet.src[0].node = 2;
  EXPECT_FALSE(onlyNet.IsDefined()) << "a source without a point is not used";

  EXPECT_FALSE(Fanout().IsDefined());
  struct FCase {
    const char* what;
    std::function<void(Fanout&)> set;
  } fcases[] = {
      {"label", [](Fanout& f) { f.desc = QStringLiteral("x"); }},
      {"qv", [](Fanout& f) { f.drive[7].qv.pnt = 1; }},
      {"brannic", [](Fanout& f) { f.drive[0].bnType = 1; }},
      {"onguard", [](Fanout& f) { f.drive[2].onGPnt = 2048; }},
      {"on text", [](Fanout& f) { f.drive[1].onText = QStringLiteral("a"); }},
      {"off text", [](Fanout& f) { f.drive[1].offText = QStringLiteral("b"); }},
      {"genetec", [](Fanout& f) { f.drive[4].gtecPnt = 1; }},
  };
  for (const FCase& c : fcases) {
    Fanout f;
    c.set(f);
    EXPECT_TRUE(f.IsDefined()) << c.what;
  }
  Fanout undefined;
  undefined.drive[0].qv = {3, 4, 0};  // network and node without an output
  undefined.drive[0].bnPnt = 12;      // a point without a type
  undefined.drive[0].onGPnl = 2;
  EXPECT_FALSE(undefined.IsDefined());
}

TEST(NodeRecords, PurgeClearsExactlyTheReferencesToOneNode) {
  CVmHvknNode n(1);  // has a pre-alarm set
  const QVPnt target{2, 7, 5}, otherNet{3, 7, 5}, otherNode{2, 8, 5};
  ASSERT_TRUE(n.SetSmryAsgn(1, target, kBn, kTxt, kOnG, 42));
  ASSERT_TRUE(n.SetSmryAsgn(2, otherNet, kBn, kTxt, kOnG, 0));
  ASSERT_TRUE(n.SetSmryAsgn(3, otherNode, kBn, kTxt, kOnG, 0));
  ASSERT_TRUE(n.SetCommAsgn(4, {2, 7, 1}, kBn, kTxt, kOnG));
  ASSERT_TRUE(n.SetDiagAsgn(43, {2, 7, 9}, kBn, kTxt, kOnG));
  ASSERT_TRUE(n.SetInptAsgn(3, INPT_PREALARM, {2, 7, 2}, kBn, kTxt, kOnG, 0));
  ASSERT_TRUE(n.SetInptAsgn(74, INPT_SUPRV, target, kBn, kTxt, kOnG, 0));
  // A reference to the node without an output number is matched as well.
  n.m_pInptAsgn[INPT_ALARM][0].qv = {2, 7, 0};

  EXPECT_TRUE(n.PurgeAsgnTo(2, 7));
  const PntAsgn& s1 = n.m_pSmryAsgn[0];
  EXPECT_FALSE(s1.qv.IsSet());
  EXPECT_EQ(s1.qv, QVPnt());
  // The other parts of a purged record stay.
  EXPECT_EQ(s1.bnPnt, kBn[0]);
  EXPECT_EQ(s1.onGPnt, kOnG[1]);
  EXPECT_EQ(s1.onText.Str(), kTxt[0]);
  EXPECT_EQ(s1.gtecPnt, 42);
  EXPECT_EQ(n.m_pSmryAsgn[1].qv, otherNet);
  EXPECT_EQ(n.m_pSmryAsgn[2].qv, otherNode);
  EXPECT_EQ(n.m_pCommAsgn[3].qv, QVPnt());
  EXPECT_EQ(n.m_pDiagAsgn[42].qv, QVPnt());
  EXPECT_EQ(n.m_pInptAsgn[INPT_PREALARM][2].qv, QVPnt());
  EXPECT_EQ(n.m_pInptAsgn[INPT_SUPRV][73].qv, QVPnt());
  EXPECT_EQ(n.m_pInptAsgn[INPT_ALARM][0].qv, QVPnt());

  EXPECT_FALSE(n.PurgeAsgnTo(2, 7)) << "nothing left to clear";
  EXPECT_EQ(n.m_pSmryAsgn[1].qv, otherNet);
}

TEST(NodeRecords, PurgeReachesAudioSourcesLogicSourcesAndFanoutDrives) {
  CVmAMuxNode mux(1);
  mux.m_pAudio[10].src = {1, 5, 3};
  mux.m_pAudio[10].desc = QStringLiteral("Zone 3");
  mux.m_pAudio[11].src = {1, 6, 3};
  EXPECT_TRUE(mux.PurgeAsgnTo(1, 5));
  EXPECT_EQ(mux.m_pAudio[10].src, QVPnt());
  EXPECT_EQ(mux.m_pAudio[10].desc.Str(), QStringLiteral("Zone 3"));
  EXPECT_EQ(mux.m_pAudio[11].src, (QVPnt{1, 6, 3}));

  CVmAleNode ale(2);
  ale.m_pLogic[0].src[2] = {4, 9, 12, 1, 2};
  ale.m_pLogic[0].src[3] = {4, 10, 12, 1, 2};
  ale.m_pLogic[0].oper = LOGIC_AND;
  ale.m_pFanout[399].drive[7].qv = {4, 9, 1};
  ale.m_pFanout[399].drive[7].onGPnt = 3;
  EXPECT_TRUE(ale.PurgeAsgnTo(4, 9));
  EXPECT_EQ(ale.m_pLogic[0].src[2], LogicSrc()) << "the whole source goes, invert and on-trouble too";
  EXPECT_EQ(ale.m_pLogic[0].src[3], (LogicSrc{4, 10, 12, 1, 2}));
  EXPECT_EQ(ale.m_pLogic[0].oper, LOGIC_AND);
  EXPECT_EQ(ale.m_pFanout[399].drive[7].qv, QVPnt());
  EXPECT_EQ(ale.m_pFanout[399].drive[7].onGPnt, 3);
  EXPECT_FALSE(ale.PurgeAsgnTo(4, 9));
}

TEST(NodeRecords, IpTextOfATitle) {
  CVmRnvxNode n(1);
  n.m_ip = 0x0A010203;
  n.m_port = 10001;
  EXPECT_EQ(n.GetIpText(), QStringLiteral(" (ip=10.1.2.3 port=10001)"));
  n.m_port = 0;
  EXPECT_EQ(n.GetIpText(), QStringLiteral(" (ip=10.1.2.3)"));
  n.m_ip = 0xFFFFFFFF;
  EXPECT_EQ(n.GetIpText(), QStringLiteral(" (ip=255.255.255.255)"));

  CTlPavkNode noIp(1);
  noIp.m_ip = 0x0A010203;
  noIp.m_port = 80;
  EXPECT_TRUE(noIp.GetIpText().isEmpty());

  CNode bare(3, 0x777, 0, 0, 1, 0);
  EXPECT_EQ(bare.m_bHasIp, 0);
  EXPECT_EQ(bare.m_pInptAsgn[INPT_ALARM].size(), 1u);
  EXPECT_TRUE(bare.m_pInptAsgn[INPT_PREALARM].empty());
  EXPECT_TRUE(bare.HasSuprv(1));
  EXPECT_FALSE(bare.HasPreAlarm(1));
  EXPECT_EQ(bare.MapOutptNum(0), 0);
}
