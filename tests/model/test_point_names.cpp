// Point names of every model against a golden list (tests/model/data/point_names.tsv: type, group, point,
// built-in name), the generated tables included; and how names and titles are formed.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "vistrel/common/core/Strings.h"
#include "vistrel/model/CBnNode.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CTlNode.h"
#include "vistrel/model/CVmNode.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/NodeFactory.h"

namespace {

using Golden = std::map<std::tuple<int, char>, QStringList>;  // (type, group) -> names from point 1

Golden LoadGolden() {
  Golden g;
  QFile f(QStringLiteral(TEST_DATA_DIR "/point_names.tsv"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "fixture missing";
  while (!f.atEnd()) {
    QString line = QString::fromUtf8(f.readLine());
    if (line.endsWith(u'\n')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList cols = line.split(u'\t');
    EXPECT_EQ(cols.size(), 4) << line.toStdString();
    if (cols.size() != 4) continue;
    const char group = cols[1].at(0).toLatin1();
    QStringList& names = g[{cols[0].toInt(), group}];
    // Summary points missing under the mask stand as empty names.
    while (group == 'S' && names.size() + 1 < cols[2].toInt()) names.append(QString());
    EXPECT_EQ(cols[2].toInt(), names.size() + 1) << "points out of order: " << line.toStdString();
    names.append(cols[3]);
  }
  return g;
}

// Gives the tests the model constructor the Lumeda unit classes build on.
struct ModelNode : CNode {
  ModelNode(int addr, const DevModelInfo& m) : CNode(addr, m) {}
};

std::unique_ptr<CNode> Build(const DevModelInfo& m) {
  if (auto n = CreateNode(m.type, 1)) return n;
  return std::make_unique<ModelNode>(1, m);
}

// One table for the screen language, so that screen and file names can be told apart.
class ScopedLanguage {
public:
  explicit ScopedLanguage(std::initializer_list<std::pair<unsigned, const char*>> texts) {
    auto t = std::make_shared<CStringTable>();
    for (const auto& [id, text] : texts) t->Set(id, QString::fromUtf8(text));
    SetLanguageStrings(t);
  }
  ~ScopedLanguage() { SetLanguageStrings(nullptr); }
};

}  // namespace

TEST(PointNames, EveryModelMatchesTheGoldenList) {
  const Golden golden = LoadGolden();
  int models = 0;
  const DevModelInfo* rows = DevModels(&models);
  size_t groupsSeen = 0;
  for (int i = 0; i < models; ++i) {
    std::unique_ptr<CNode> n = Build(rows[i]);
    SCOPED_TRACE(n->m_nType);
    auto check = [&](char group, int count, auto nameOf, auto screenNameOf) {
      auto it = golden.find({n->m_nType, group});
      QStringList want = it == golden.end() ? QStringList() : it->second;
      while (group == 'S' && want.size() < 5) want.append(QString());
      if (it != golden.end()) ++groupsSeen;
      int upper = group == 'S' ? 5 : count;
      QStringList got;
      for (int k = 1; k <= upper; ++k) {
        QString name = nameOf(k);
        // Without a language library the screen form is the built-in form.
        EXPECT_EQ(screenNameOf(k), name) << group << k;
        got.append(name);
      }
      // Name the first point that differs, readably.
      EXPECT_EQ(got.size(), want.size()) << "group " << group;
      for (qsizetype k = 0; k < std::min(got.size(), want.size()); ++k) {
        if (got[k] != want[k]) {
          ADD_FAILURE() << "group " << group << " point " << k + 1 << ": \"" << got[k].toStdString()
                        << "\", golden \"" << want[k].toStdString() << "\"";
          break;
        }
      }
    };
    check('S', 5, [&](int k) { return n->GetSmryNameBuiltIn(k); }, [&](int k) { return n->GetSmryName(k); });
    check('C', n->m_nComm, [&](int k) { return n->GetCommNameBuiltIn(k); }, [&](int k) { return n->GetCommName(k); });
    check('D', n->m_nDiag, [&](int k) { return n->GetDiagNameBuiltIn(k); }, [&](int k) { return n->GetDiagName(k); });
    check('I', n->m_nInpt, [&](int k) { return n->GetInptNameBuiltIn(k); }, [&](int k) { return n->GetInptName(k); });
    check('O', n->m_nOutpt, [&](int k) { return n->GetOutptNameBuiltIn(k); }, [&](int k) { return n->GetOutptName(k); });
  }
  EXPECT_EQ(groupsSeen, golden.size()) << "the golden list names a type code without a model";
}

TEST(PointNames, GroupEdgesAndMaskedSummaryPoints) {
  CTlPavkNode pavk(3);  // mask 0x13
  EXPECT_FALSE(pavk.GetSmryName(1).isEmpty());
  EXPECT_FALSE(pavk.GetSmryName(2).isEmpty());
  EXPECT_TRUE(pavk.GetSmryName(3).isEmpty());
  EXPECT_TRUE(pavk.GetSmryNameBuiltIn(4).isEmpty());
  EXPECT_EQ(pavk.GetSmryName(5), QStringLiteral("Enclosure Tamper "));  // the trailing blank stays
  EXPECT_EQ(pavk.GetSmryNameBuiltIn(5), QStringLiteral("Enclosure Tamper "));
  for (int k : {0, 6, -1}) EXPECT_TRUE(pavk.GetSmryName(k).isEmpty()) << k;

  for (int k : {0, pavk.m_nInpt + 1}) {
    EXPECT_TRUE(pavk.GetInptName(k).isEmpty());
    EXPECT_TRUE(pavk.GetInptNameBuiltIn(k).isEmpty());
    EXPECT_TRUE(pavk.GetOutptName(k == 0 ? 0 : pavk.m_nOutpt + 1).isEmpty());
    EXPECT_TRUE(pavk.GetCommName(k == 0 ? 0 : pavk.m_nComm + 1).isEmpty());
    EXPECT_TRUE(pavk.GetDiagNameBuiltIn(k == 0 ? 0 : pavk.m_nDiag + 1).isEmpty());
  }
  CVmRnvxLTNode lt(2);  // no points at all
  for (int k = 0; k <= 6; ++k) {
    EXPECT_TRUE(lt.GetSmryName(k).isEmpty());
    EXPECT_TRUE(lt.GetCommName(k).isEmpty());
    EXPECT_TRUE(lt.GetInptName(k).isEmpty());
    EXPECT_TRUE(lt.GetOutptName(k).isEmpty());
  }
}

TEST(PointNames, DescriptorsFormTheirNames) {
  struct Case {
    PntNameDesc d;
    const char* want;
  } cases[] = {
      {{524, PNTNAME_INT, 7, 0}, "Input 7"},
      {{537, PNTNAME_INT_STRID, 2, 572}, "Card 2 Card Fail"},
      {{324, PNTNAME_STRID, 320, 0}, "Side A Fault"},
      {{526, PNTNAME_INT_INT, 8, 32}, "Input 8-32"},
      {{532, PNTNAME_STRID, 126, 0}, "Self Test  "},
      {{338, PNTNAME_PLAIN, 0, 0}, "Enclosure Tamper "},
      {{524, 5, 1, 0}, ""},   // unknown kind
      {{524, -1, 1, 0}, ""},
      {{0, PNTNAME_PLAIN, 0, 0}, ""},  // the empty descriptor of a point without a name
  };
  for (const Case& c : cases) {
    QString ui, file;
    FormatPntName(ui, &c.d);
    FormatPntNameBuiltIn(file, &c.d);
    EXPECT_EQ(ui, QString::fromUtf8(c.want)) << c.d.strId;
    EXPECT_EQ(file, QString::fromUtf8(c.want)) << c.d.strId;
  }
  QString out = QStringLiteral("old");
  FormatPntName(out, nullptr);
  EXPECT_TRUE(out.isEmpty());
}

TEST(PointNames, ScreenNamesFollowTheLanguageAndFilesDoNot) {
  ScopedLanguage lang({{524, "Eingang %1!d!"}, {494, "Ranvex-DE"}, {320, "Seite A"}, {324, "%1!s! Fehler"}});
  CVmRnvxNode n(5);
  EXPECT_EQ(n.GetInptName(1), QStringLiteral("Eingang 1"));
  EXPECT_EQ(n.GetInptNameBuiltIn(1), QStringLiteral("Input 1"));
  // Pattern and inserted string alike come from the one table.
  EXPECT_EQ(n.GetCommName(2), QStringLiteral("Seite A Fehler"));
  EXPECT_EQ(n.GetCommNameBuiltIn(2), QStringLiteral("Side A Fault"));
  EXPECT_EQ(n.GetTitle(), QStringLiteral("5 : Ranvex-DE"));
  EXPECT_EQ(n.GetTitleBuiltIn(), QStringLiteral("5 : Ranvex"));
  EXPECT_EQ(n.GetTypeNameBuiltIn(), QStringLiteral("Ranvex"));
}

TEST(PointNames, CustomNamesShowOnScreenButNotInFiles) {
  std::unique_ptr<CNodeDesc> ale = CreateNetNodeDesc(4, DEVTYPE_VM_ALE);
  ASSERT_TRUE(ale->HasInptCustom());
  ASSERT_TRUE(ale->HasOutptCustom());
  EXPECT_TRUE(ale->SetInptCustom(7, QStringLiteral("Gate open ")));
  EXPECT_TRUE(ale->SetOutptCustom(400, QStringLiteral("Siren")));
  EXPECT_FALSE(ale->SetInptCustom(0, QStringLiteral("x")));
  EXPECT_FALSE(ale->SetInptCustom(401, QStringLiteral("x")));
  EXPECT_EQ(ale->GetInptName(7), QStringLiteral("Gate open "));
  EXPECT_EQ(ale->GetInptNameBuiltIn(7), QStringLiteral("Logic Element 7"));
  EXPECT_EQ(ale->GetInptName(8), QStringLiteral("Logic Element 8"));
  EXPECT_EQ(ale->GetOutptName(400), QStringLiteral("Siren"));
  EXPECT_EQ(ale->GetOutptNameBuiltIn(400), QStringLiteral("Fanout 400"));
  EXPECT_TRUE(ale->GetInptName(401).isEmpty());

  // Without a custom array nothing can be named.
  CVmRnvxNode rnvx(1);
  EXPECT_FALSE(rnvx.HasInptCustom());
  EXPECT_FALSE(rnvx.SetInptCustom(1, QStringLiteral("x")));
  EXPECT_EQ(rnvx.GetInptName(1), QStringLiteral("Input 1"));
}

TEST(PointNames, TitlesOfNodes) {
  CVmRnvxNode r(5);
  EXPECT_EQ(r.GetTitle(), QStringLiteral("5 : Ranvex"));
  CBnDevNode ctl(0);
  EXPECT_EQ(ctl.GetTitle(), QStringLiteral("0 : Device Controller (1024 Inputs, 1024 Outputs)"));
  EXPECT_EQ(ctl.GetTitleBuiltIn(), QStringLiteral("0 : Device Controller"));
  CBnDevNode dev(2);
  dev.m_nInptUsed = 16;
  dev.m_nOutptUsed = 8;
  EXPECT_EQ(dev.GetTitle(), QStringLiteral("2 : Device (16 Inputs, 8 Outputs)"));
  CBnDevNode dev3(3);
  EXPECT_EQ(dev3.GetTypeNameBuiltIn(), QStringLiteral("Device"));
  // A bare descriptor keeps the blank name until a model is given.
  CNodeDesc bare(9, 0x777);
  EXPECT_EQ(bare.GetTitle(), QStringLiteral("9 :  "));
  EXPECT_EQ(bare.m_smryMask, 0x1F);
  EXPECT_EQ(bare.GetSmryName(3), QStringLiteral("Critical Diagnostic"));
  EXPECT_TRUE(bare.GetInptName(1).isEmpty());
  EXPECT_EQ(bare.m_dbVer, 0);
}

TEST(PointNames, DescriptorsOfOtherServicesCarryInputsAndOutputsOnly) {
  std::unique_ptr<CNodeDesc> kd = CreateNetNodeDesc(12, DEVTYPE_VM_KD300);
  EXPECT_EQ(kd->m_nAddr, 12);
  EXPECT_EQ(kd->m_nNameId, 511);
  EXPECT_EQ(kd->m_nInpt, 122);
  EXPECT_EQ(kd->m_nOutpt, 214);
  EXPECT_EQ(kd->m_nComm, 0);
  EXPECT_EQ(kd->m_nDiag, 0);
  EXPECT_EQ(kd->GetOutptNameBuiltIn(15), QStringLiteral("Zone 1 Level 1 Lighting"));
  EXPECT_EQ(kd->GetOutptNameBuiltIn(214), QStringLiteral("Zone 50 Force Off Lights"));
  EXPECT_FALSE(kd->HasOutptCustom());
  EXPECT_FALSE(kd->IsAudioSrc());

  std::unique_ptr<CNodeDesc> amux = CreateNetNodeDesc(3, DEVTYPE_VM_AMUX);
  EXPECT_FALSE(amux->HasInptCustom());
  EXPECT_TRUE(amux->HasOutptCustom());
  EXPECT_EQ(amux->GetOutptName(100), QStringLiteral("Channel 100"));

  std::unique_ptr<CNodeDesc> bn = CreateNetNodeDesc(0, DEVTYPE_BN_DEV);
  EXPECT_EQ(bn->GetTitle(), QStringLiteral("0 : Device"));  // another service's device, at address 0 too

  std::unique_ptr<CNodeDesc> unknown = CreateNetNodeDesc(1, 0x20F0);
  EXPECT_EQ(unknown->m_nNameId, 126);
  EXPECT_EQ(unknown->m_nInpt, 0);
  EXPECT_EQ(unknown->m_nOutpt, 0);

  // A Kavra is not among the models seen from other services: the bare descriptor, as for a type not known.
  std::unique_ptr<CNodeDesc> kavra = CreateNetNodeDesc(1, DEVTYPE_KV_KAVRA);
  EXPECT_EQ(kavra->m_nNameId, 126);
  EXPECT_EQ(kavra->m_nInpt, 0);
  EXPECT_EQ(kavra->m_nOutpt, 0);
  EXPECT_EQ(kavra->GetTitle(), QStringLiteral("1 :  "));
}
