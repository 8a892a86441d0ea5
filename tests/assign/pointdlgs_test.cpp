// The point dialogs of alarm-type points and outputs on nodes of real models: what they offer, what
// they write on OK (and only then), what they carry through, and the runner the node pages call.
#include "AsgnTestEnv.h"

#include <QTabBar>
#include <QTest>

#include "vistrel/assign/AssignSetup.h"
#include "vistrel/assign/CCfigDiag.h"
#include "vistrel/assign/CCfigInpt.h"
#include "vistrel/assign/CCfigOutpt.h"
#include "vistrel/config/CfigPointDlgs.h"
#include "vistrel/framework/Controls.h"

namespace {

class PointDlgs : public AsgnTest
{
protected:
    // Runs dlg modally with script as the user; the dialog's result.
    template <class Dlg>
    int Run(Dlg& dlg, std::function<void(Dlg&)> script)
    {
        m_ui.AnswerDialog(dlg.TemplateId(), [script](CDialog& d) { script(dynamic_cast<Dlg&>(d)); });
        return dlg.DoModal();
    }
    CNode* Io16() { return m_owner.Node(3, 9); }
};

// The user chooses tab index of a tab control.
void ChooseTab(CTabCtrlEx& tabs, int index)
{
    tabs.Ctrl()->TabBar()->setCurrentIndex(index);
}

}  // namespace

TEST_F(PointDlgs, SummaryOnGuardStatusFollowsThePointNumber)
{
    for (int point = 1; point <= 5; ++point) {
        SCOPED_TRACE(point);
        CCfigDiag dlg(Io16(), CCfigDiag::SMRY, point, &m_owner);
        EXPECT_EQ(Run<CCfigDiag>(dlg, [](CCfigDiag& d) {
                      CAsgnOnGPnt& onG = d.Condition(0).m_onG;
                      EXPECT_FALSE(onG.IsDlgItemEnabled(1126));
                      onG.ClickButton(1124);
                      EXPECT_FALSE(onG.IsDlgItemEnabled(1126));
                      EXPECT_FALSE(onG.IsDlgItemEnabled(1127));
                      d.ClickButton(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(Io16()->SmryAsgn(point)->onGType, point == 1 || point == 3 ? 1 : 2);
        EXPECT_EQ(Io16()->SmryAsgn(point)->onGPnt, 1);
    }
}

TEST_F(PointDlgs, CommunicationPointOffersNoGenetecAndKeepsItsNumber)
{
    Io16()->CommAsgn(1)->gtecPnt = 77;
    SetProfile("Asgn", ASGNPAGE_GTEC);
    CCfigDiag dlg(Io16(), CCfigDiag::COMM, 1, &m_owner);
    EXPECT_EQ(Run<CCfigDiag>(dlg, [](CCfigDiag& d) {
                  CTabCtrlEx& tabs = d.AsgnTabs();
                  ASSERT_EQ(tabs.GetItemCount(), 4);
                  EXPECT_EQ(tabs.GetCurSel(), 0);
                  EXPECT_TRUE(d.Condition(0).m_qv.isVisible());
                  EXPECT_FALSE(d.Condition(0).m_gtec.isVisible());
                  EXPECT_EQ(d.Condition(0).m_text.GetDlgItemText(1130), QStringLiteral("3:9:1 Comm"));
                  EXPECT_EQ(d.Condition(0).m_text.GetDlgItemText(1131), QStringLiteral("3:9:1 -Comm"));
                  d.Condition(0).m_bn.ClickButton(1124);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(dlg.windowTitle(), Io16()->GetCommName(1));
    EXPECT_EQ(Io16()->CommAsgn(1)->bnType, 1);
    EXPECT_EQ(Io16()->CommAsgn(1)->gtecPnt, 77);
}

TEST_F(PointDlgs, PagesNotOfferedCarryTheStoredPartsThroughUnchecked)
{
    g_OnGuardConfigured = false;
    g_GatewayInstalled = false;
    PntAsgn& rec = *Io16()->SmryAsgn(1);
    rec.onGPnl = 2;
    rec.onGPnt = 5000;  // out of range, on a page the user cannot see
    rec.onGType = 2;
    rec.gtecPnt = 4242;
    rec.onText = QStringLiteral("on");
    CCfigDiag dlg(Io16(), CCfigDiag::SMRY, 1, &m_owner);
    EXPECT_EQ(Run<CCfigDiag>(dlg, [](CCfigDiag& d) {
                  EXPECT_EQ(d.AsgnTabs().GetItemCount(), 3);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_EQ(rec.onGPnl, 2);
    EXPECT_EQ(rec.onGPnt, 5000);
    EXPECT_EQ(rec.onGType, 2);
    EXPECT_EQ(rec.gtecPnt, 4242);
    EXPECT_EQ(rec.onText.Str(), QStringLiteral("on"));
    // The hidden pages still remember their values, brought into range.
    EXPECT_EQ(Profile("OnGZnAlrmPoint"), 2048);
    EXPECT_EQ(Profile("GTecZnAlrmPoint"), 4242);
}

TEST_F(PointDlgs, TabChangeRemembersThePageAndCancelWritesNothing)
{
    const PntAsgn before = *Io16()->SmryAsgn(2);
    CCfigDiag dlg(Io16(), CCfigDiag::SMRY, 2, &m_owner);
    EXPECT_EQ(Run<CCfigDiag>(dlg, [](CCfigDiag& d) {
                  EXPECT_EQ(d.AsgnTabs().GetItemCount(), 5);
                  ChooseTab(d.AsgnTabs(), 2);
                  EXPECT_TRUE(d.Condition(0).m_bn.isVisible());
                  EXPECT_FALSE(d.Condition(0).m_qv.isVisible());
                  d.Condition(0).m_bn.ClickButton(1124);
                  d.Condition(0).m_text.ClickButton(1124);
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(Profile("Asgn"), ASGNPAGE_BN);
    EXPECT_EQ(Io16()->SmryAsgn(2)->bnType, before.bnType);
    EXPECT_TRUE(Io16()->SmryAsgn(2)->onText.IsEmpty());

    // The next dialog opens on the remembered page.
    CCfigDiag again(Io16(), CCfigDiag::DIAG, 1, &m_owner);
    Run<CCfigDiag>(again, [](CCfigDiag& d) {
        EXPECT_EQ(d.AsgnTabs().GetItemData(d.AsgnTabs().GetCurSel()), ASGNPAGE_BN);
        EXPECT_TRUE(d.Condition(0).m_bn.isVisible());
    });
}

TEST_F(PointDlgs, ValidationFailureKeepsTheDialogOpenOnTheFailingPage)
{
    CCfigDiag dlg(Io16(), CCfigDiag::SMRY, 1, &m_owner);
    Run<CCfigDiag>(dlg, [this](CCfigDiag& d) {
        d.Condition(0).m_onG.ClickButton(1124);
        d.Condition(0).m_onG.SetDlgItemText(1128, QStringLiteral("9"));
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.AsgnTabs().GetItemData(d.AsgnTabs().GetCurSel()), ASGNPAGE_ONG);
        ASSERT_NE(m_ui.LastMessageBox(), nullptr);
        EXPECT_EQ(m_ui.LastMessageBox()->text, QStringLiteral("Enter an integer between 1 and 8."));
        // The failing field has the focus, not its page.
        EXPECT_EQ(d.focusWidget(), d.Condition(0).m_onG.GetDlgItem(1128));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(Io16()->SmryAsgn(1)->onGPnt, 0);

    // The same in the output dialog, whose failing page was not the one shown.
    SetProfile("AsgnOutpt", OUTPTPAGE_TEXT);
    CCfigOutpt outpt(m_owner.Array(3), m_owner.Capacity(3), m_owner.Slot(3, 9), 2, &m_owner);
    Run<CCfigOutpt>(outpt, [](CCfigOutpt& d) {
        d.Pages().m_bn.ClickButton(1124);
        d.Pages().m_bn.SetDlgItemText(1123, QStringLiteral("0"));
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(d.Pages().m_bn.isVisible());
        EXPECT_EQ(d.focusWidget(), d.Pages().m_bn.GetDlgItem(1123));
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(PointDlgs, EnterInAPageClosesNothingAndEscCancelsTheDialog)
{
    // Each row: the dialog, the field of one of its pages that gets the key (after the page was
    // enabled), and whether the node still holds nothing there.
    using Press = std::function<int(int key, bool& endedByKey)>;
    const auto press = [](CDialog& host, CAsgnPnt& page, int field, int key, bool& ended) {
        if (page.IsDlgButtonChecked(1124) != BST_CHECKED)
            page.ClickButton(1124);
        page.SetDlgItemText(field, QStringLiteral("7"));
        QTest::keyClick(page.GetDlgItem(field), Qt::Key(key));
        ended = host.IsEnded();
        if (!ended)
            host.ClickButton(IDCANCEL);
    };
    const struct {
        const char* name;
        Press run;
        std::function<bool()> untouched;
    } rows[] = {
        {"diagnostic point, Brannic page",
         [&](int key, bool& ended) {
             CCfigDiag dlg(Io16(), CCfigDiag::DIAG, 1, &m_owner);
             return Run<CCfigDiag>(dlg, [&](CCfigDiag& d) { press(d, d.Condition(0).m_bn, 1123, key, ended); });
         },
         [&] { return Io16()->DiagAsgn(1) && Io16()->DiagAsgn(1)->bnType == 0; }},
        {"input, alarm OnGuard page",
         [&](int key, bool& ended) {
             CCfigInpt dlg(Io16(), 1, &m_owner);
             return Run<CCfigInpt>(dlg, [&](CCfigInpt& d) { press(d, d.Condition(0).m_onG, 1128, key, ended); });
         },
         [&] { return Io16()->InptAsgn(1, INPT_ALARM) && Io16()->InptAsgn(1, INPT_ALARM)->onGPnt == 0; }},
        {"output point, Text page",
         [&](int key, bool& ended) {
             CCfigOutpt dlg(m_owner.Array(3), m_owner.Capacity(3), m_owner.Slot(3, 9), 2, &m_owner);
             return Run<CCfigOutpt>(dlg, [&](CCfigOutpt& d) { press(d, d.Pages().m_text, 1130, key, ended); });
         },
         [&] { return Io16()->OutptAsgnRec(2) && !HasGTxtAsgn(*Io16()->OutptAsgnRec(2)); }},
        {"audio channel, Brannic Input page",
         [&](int key, bool& ended) {
             CCfigChan dlg(m_owner.Array(3), m_owner.Slot(3, 6), 1, &m_owner);
             return Run<CCfigChan>(dlg, [&](CCfigChan& d) { press(d, d.Pages().m_bn, 1123, key, ended); });
         },
         [&] { return m_owner.Node(3, 6)->OutptAsgnRec(1) && m_owner.Node(3, 6)->OutptAsgnRec(1)->bnType == 0; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        bool ended = true;
        EXPECT_EQ(r.run(Qt::Key_Return, ended), IDCANCEL);
        EXPECT_FALSE(ended) << "Enter reached the dialog's default button";
        ended = false;
        EXPECT_EQ(r.run(Qt::Key_Escape, ended), IDCANCEL);
        EXPECT_TRUE(ended) << "Esc is the dialog's Cancel";
        EXPECT_TRUE(r.untouched());
    }
}

TEST_F(PointDlgs, InputWithoutSupervisionCannotEnableItsSupervisionPages)
{
    CNode* tpd = m_owner.Node(3, 8);
    ASSERT_FALSE(tpd->HasSuprv(1));
    PntAsgn& suprv = *tpd->InptAsgn(1, INPT_SUPRV);
    suprv.bnPnt = 3;
    suprv.bnType = 1;
    CCfigInpt dlg(tpd, 1, &m_owner);
    EXPECT_EQ(Run<CCfigInpt>(dlg, [](CCfigInpt& d) {
                  ASSERT_EQ(d.ConditionCount(), 2);
                  for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p) {
                      EXPECT_FALSE(d.Condition(INPT_SUPRV).Page(p)->IsDlgItemEnabled(1124)) << p;
                      EXPECT_TRUE(d.Condition(INPT_ALARM).Page(p)->IsDlgItemEnabled(1124)) << p;
                  }
                  EXPECT_TRUE(d.Condition(INPT_SUPRV).m_bn.IsAsgnEnabled());
                  d.Condition(INPT_ALARM).m_text.ClickButton(1124);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(suprv.bnType, 1);
    EXPECT_EQ(suprv.bnPnt, 3);
    EXPECT_EQ(tpd->InptAsgn(1, INPT_ALARM)->onText.Str(), QStringLiteral("3:8:1 Alrm"));
    EXPECT_EQ(tpd->InptAsgn(1, INPT_ALARM)->offText.Str(), QStringLiteral("3:8:1 -Alrm"));
}

TEST_F(PointDlgs, PreAlarmInputPutsItsPagesOnTopAndWritesSetTwo)
{
    CNode* hvk = m_owner.Node(3, 7);
    ASSERT_TRUE(hvk->HasPreAlarm(3));
    CCfigInpt2 dlg(hvk, 3, &m_owner);
    EXPECT_EQ(Run<CCfigInpt2>(dlg, [](CCfigInpt2& d) {
                  ASSERT_EQ(d.ConditionCount(), 3);
                  const QRect frame = d.GetDlgItem(1136)->geometry();
                  EXPECT_EQ(d.Condition(INPT_PREALARM).m_qv.pos(), frame.topLeft());
                  EXPECT_LT(frame.top(), d.GetDlgItem(1132)->geometry().top());
                  EXPECT_EQ(d.Condition(INPT_PREALARM).m_text.GetDlgItemText(1130), QStringLiteral("3:7:3 PreA"));
                  EXPECT_EQ(d.Condition(INPT_SUPRV).m_text.GetDlgItemText(1131), QStringLiteral("3:7:3 -Suprv"));
                  d.Condition(INPT_PREALARM).m_bn.ClickButton(1124);
                  d.Condition(INPT_PREALARM).m_bn.SetDlgItemText(1123, QStringLiteral("12"));
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(hvk->InptAsgn(3, INPT_PREALARM)->bnType, 1);
    EXPECT_EQ(hvk->InptAsgn(3, INPT_PREALARM)->bnPnt, 11);
    EXPECT_EQ(hvk->InptAsgn(3, INPT_ALARM)->bnType, 0);
    EXPECT_EQ(Profile("BnOutPreAPoint"), 12);
}

TEST_F(PointDlgs, InputCancelLeavesTheNode)
{
    CCfigInpt dlg(Io16(), 1, &m_owner);
    Run<CCfigInpt>(dlg, [](CCfigInpt& d) {
        d.Condition(INPT_ALARM).m_qv.ClickButton(1124);
        d.Condition(INPT_SUPRV).m_text.ClickButton(1124);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(Io16()->InptAsgn(1, INPT_ALARM)->qv.IsSet());
    EXPECT_FALSE(HasGTxtAsgn(*Io16()->InptAsgn(1, INPT_SUPRV)));
}

TEST_F(PointDlgs, OutputOffersOnGuardOnlyWithAServer)
{
    SetProfile("AsgnOutpt", OUTPTPAGE_ONG);
    for (bool onGuard : {true, false}) {
        SCOPED_TRACE(onGuard);
        g_OnGuardConfigured = onGuard;
        OutptAsgn& rec = *Io16()->OutptAsgnRec(2);
        rec = OutptAsgn();
        rec.onGPnl = 4;
        rec.onGPnt = 12;
        rec.onGType = 2;
        CCfigOutpt dlg(m_owner.Array(3), m_owner.Capacity(3), m_owner.Slot(3, 9), 2, &m_owner);
        EXPECT_EQ(Run<CCfigOutpt>(dlg, [onGuard](CCfigOutpt& d) {
                      EXPECT_EQ(d.Tabs().GetItemCount(), onGuard ? 3 : 2);
                      EXPECT_EQ(d.Tabs().GetCurSel(), onGuard ? 2 : 0);
                      EXPECT_EQ(d.Pages().m_text.isVisible(), !onGuard);
                      EXPECT_EQ(d.Pages().m_text.GetDlgItemText(1130), QStringLiteral("3:9:2 On"));
                      d.Pages().m_bn.ClickButton(1124);
                      d.ClickButton(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(rec.bnType, 1);
        EXPECT_EQ(rec.onGPnl, 4);
        EXPECT_EQ(rec.onGPnt, 12);
        EXPECT_EQ(rec.onGType, 2);
        EXPECT_FALSE(HasGTxtAsgn(rec));
    }
    // A new relay is stored with type 1.
    g_OnGuardConfigured = true;
    CCfigOutpt dlg(m_owner.Array(3), m_owner.Capacity(3), m_owner.Slot(3, 9), 3, &m_owner);
    Run<CCfigOutpt>(dlg, [](CCfigOutpt& d) {
        d.Pages().m_onG.ClickButton(1124);
        d.ClickButton(IDOK);
    });
    // The relay remembered from the last collect, of type 1.
    EXPECT_EQ(Io16()->OutptAsgnRec(3)->onGPnt, 12);
    EXPECT_EQ(Io16()->OutptAsgnRec(3)->onGPnl, 4);
    EXPECT_EQ(Io16()->OutptAsgnRec(3)->onGType, 1);
}

TEST_F(PointDlgs, AudioChannelTakesItsSourceFromTheOwnNetworkOnly)
{
    g_OnGuardConfigured = false;
    CNode* amux = m_owner.Node(3, 6);
    AudioChan chan;
    chan.desc = QStringLiteral("Gate");
    chan.src = {3, 7, 5};
    amux->SetAudioChan(1, chan);
    CCfigChan dlg(m_owner.Array(3), m_owner.Slot(3, 6), 1, &m_owner);
    EXPECT_EQ(Run<CCfigChan>(dlg, [](CCfigChan& d) {
                  auto* nodes = d.Item<CComboBox>(1122);
                  auto* points = d.Item<CComboBox>(1123);
                  ASSERT_EQ(nodes->GetCount(), 1);  // the Horvik of service 3, not the one of service 4
                  EXPECT_EQ(nodes->GetItemData(0) & 0xFFFF, 7u);
                  EXPECT_EQ(points->GetCount(), 20);  // inputs 3..22
                  EXPECT_EQ(points->GetItemData(points->GetCurSel()), 5u);
                  EXPECT_EQ(d.GetDlgItemText(1146), QStringLiteral("Gate"));
                  EXPECT_EQ(d.Tabs().GetItemCount(), 3);  // OnGuard whether a server is configured or not
                  points->SetCurSel(0);
                  d.SendCommand(1123, CBN_SELCHANGE);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    amux->GetAudioChan(1, chan);
    EXPECT_EQ(chan.src, (QVPnt{3, 7, 3}));
    EXPECT_EQ(Profile("AudioSrcNode"), m_owner.Slot(3, 7));
    EXPECT_EQ(Profile("AudioSrcInput"), 3);

    // A stored input that is no audio source any more: the node with no point; OK stores none.
    chan.src = {3, 7, 1};
    amux->SetAudioChan(1, chan);
    CCfigChan gone(m_owner.Array(3), m_owner.Slot(3, 6), 1, &m_owner);
    Run<CCfigChan>(gone, [](CCfigChan& d) {
        EXPECT_EQ(d.Item<CComboBox>(1122)->GetCurSel(), 0);
        EXPECT_EQ(d.Item<CComboBox>(1123)->GetCurSel(), -1);
        d.ClickButton(IDOK);
    });
    amux->GetAudioChan(1, chan);
    EXPECT_EQ(chan.src, QVPnt());
}

TEST_F(PointDlgs, AudioChannelChoosingTheRememberedNodeAfterAGoneSourceRefillsItsInputs)
{
    SetProfile("AudioSrcNode", m_owner.Slot(3, 7));
    CNode* amux = m_owner.Node(3, 6);
    AudioChan chan;
    chan.src = {3, 12, 5};  // no node at 12
    amux->SetAudioChan(1, chan);
    CCfigChan dlg(m_owner.Array(3), m_owner.Slot(3, 6), 1, &m_owner);
    Run<CCfigChan>(dlg, [](CCfigChan& d) {
        auto* nodes = d.Item<CComboBox>(1122);
        auto* points = d.Item<CComboBox>(1123);
        ASSERT_EQ(nodes->GetCount(), 1);
        EXPECT_EQ(nodes->GetCurSel(), -1);
        ASSERT_EQ(points->GetCount(), 0);
        nodes->SetCurSel(0);
        d.SendCommand(1122, CBN_SELCHANGE);
        EXPECT_EQ(points->GetCount(), 20);
        EXPECT_EQ(points->GetCurSel(), -1);
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(PointDlgs, AudioChannelClearThenOKRemovesEverythingAndCancelNothing)
{
    CNode* amux = m_owner.Node(3, 6);
    AudioChan chan;
    chan.desc = QStringLiteral("Hall");
    chan.src = {3, 7, 4};
    amux->SetAudioChan(2, chan);
    amux->SetOutptAsgn(2, {5, 1}, {QStringLiteral("a"), QStringLiteral("b")}, {1, 3, 1});
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CCfigChan dlg(m_owner.Array(3), m_owner.Slot(3, 6), 2, &m_owner);
        Run<CCfigChan>(dlg, [ok](CCfigChan& d) {
            d.ClickButton(1000);
            EXPECT_FALSE(d.Pages().m_bn.IsAsgnEnabled());
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
        AudioChan after;
        amux->GetAudioChan(2, after);
        const OutptAsgn& o = *amux->OutptAsgnRec(2);
        if (!ok) {
            EXPECT_EQ(after.desc.Str(), QStringLiteral("Hall"));
            EXPECT_EQ(after.src, chan.src);
            EXPECT_EQ(o.bnType, 1);
        } else {
            EXPECT_TRUE(after.desc.IsEmpty());
            EXPECT_EQ(after.src, QVPnt());
            EXPECT_EQ(o.bnType, 0);
            EXPECT_EQ(o.onGPnt, 0);
            EXPECT_FALSE(HasGTxtAsgn(o));
        }
    }
}

TEST_F(PointDlgs, TheRunnerOpensTheDialogOfTheRowsKind)
{
    RegisterAssignPointDlgs();
    CfigPointDlgArgs args;
    args.nodes = m_owner.Array(3);
    args.capacity = m_owner.Capacity(3);
    args.slot = m_owner.Slot(3, 9);
    args.owner = &m_owner;
    args.kind = CFIG_PTDLG_DIAG;
    args.group = CCfigDiag::DIAG;
    args.point = 2;
    m_ui.AnswerDialog(156, [](CDialog& d) {
        dynamic_cast<CCfigDiag&>(d).Condition(0).m_bn.ClickButton(1124);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(RunCfigPointDlg(args), IDOK);
    EXPECT_EQ(Io16()->DiagAsgn(2)->bnType, 1);

    args.kind = CFIG_PTDLG_OUTPT;
    args.point = 1;
    m_ui.AnswerDialog(157, [](CDialog& d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(RunCfigPointDlg(args), IDCANCEL);
    args.kind = CFIG_PTDLG_INPT2;
    args.slot = m_owner.Slot(3, 7);
    args.point = 3;
    m_ui.AnswerDialog(208, [](CDialog& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(RunCfigPointDlg(args), IDOK);
    SetCfigPointDlgRunner({});
}
