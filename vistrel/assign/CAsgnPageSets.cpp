#include "vistrel/assign/CAsgnPageSets.h"

#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/common/core/Strings.h"

namespace {
// The OnGuard part as its page gives it, or the stored one where the page is not offered.
void CollectOnGuard(CAsgnOnGPnt& page, bool offered, int& pnl, int& pnt, int& type)
{
    if (!offered) {
        page.StoreProfile();
        return;
    }
    OnGTriple onG{0, 0, 0};
    page.GetAssignment(onG);
    pnl = onG[0];
    pnt = onG[1];
    type = onG[2];
}

void CollectCommon(CAsgnGTxt& text, CAsgnBnPnt& bn, Text64& on, Text64& off, int& bnPnt, int& bnType)
{
    TextPair texts;
    text.GetAssignment(texts);
    on = texts[0];
    off = texts[1];
    BnPair part{0, 0};
    bn.GetAssignment(part);
    bnPnt = part[0];
    bnType = part[1];
}
}  // namespace

void CAsgnPageList::SetKind(int kind)
{
    for (CAsgnPnt* p : m_list)
        p->m_nKind = kind;
}

CAsgnPnt* CAsgnPageList::Page(int page)
{
    return page >= 0 && page < int(m_list.size()) ? m_list[size_t(page)] : m_list.front();
}

bool CAsgnPageList::Create(QWidget* host)
{
    bool ok = true;
    for (CAsgnPnt* p : m_list)
        ok = p->CreatePage(host) && ok;
    return ok;
}

void CAsgnPageList::Place(const QRect& rect)
{
    for (CAsgnPnt* p : m_list)
        p->Place(rect);
}

void CAsgnPageList::ShowPage(int page)
{
    const CAsgnPnt* shown = Page(page);
    for (CAsgnPnt* p : m_list)
        p->ShowPage(p == shown);
}

CAlrmPageSet::CAlrmPageSet(unsigned onGuardTemplate)
    : m_qv(IDD_ASGN_QVPNT), m_text(IDD_ASGN_GTXT), m_bn(IDD_ASGN_BNPNT), m_onG(onGuardTemplate),
      m_gtec(IDD_ASGN_GTEC)
{
    m_list = {&m_qv, &m_text, &m_bn, &m_onG, &m_gtec};
}

void CAlrmPageSet::SetNetTable(const CNetDesc* descs, int presetIndex)
{
    m_qv.SetNetTable(descs, presetIndex);
}

void CAlrmPageSet::SetAssignment(const PntAsgn& stored)
{
    m_qv.SetAssignment(stored.qv);
    m_text.SetAssignment({stored.onText.Str(), stored.offText.Str()});
    m_bn.SetAssignment({stored.bnPnt, stored.bnType});
    m_onG.SetAssignment({stored.onGPnl, stored.onGPnt, stored.onGType});
    m_gtec.SetAssignment(stored.gtecPnt);
}

int CAlrmPageSet::Validate(const AsgnOffer& offer)
{
    for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p) {
        if ((p == ASGNPAGE_ONG && !offer.onGuard) || (p == ASGNPAGE_GTEC && !offer.genetec))
            continue;
        if (!Page(p)->Validate())
            return p;
    }
    return -1;
}

PntAsgn CAlrmPageSet::Collect(const PntAsgn& stored, const AsgnOffer& offer)
{
    PntAsgn out = stored;
    m_qv.GetAssignment(out.qv);
    out.bnPnt = out.bnType = 0;
    CollectCommon(m_text, m_bn, out.onText, out.offText, out.bnPnt, out.bnType);
    if (offer.onGuard)
        out.onGPnl = out.onGPnt = out.onGType = 0;
    CollectOnGuard(m_onG, offer.onGuard, out.onGPnl, out.onGPnt, out.onGType);
    if (offer.genetec) {
        out.gtecPnt = 0;
        m_gtec.GetAssignment(out.gtecPnt);
    } else {
        m_gtec.StoreProfile();
    }
    return out;
}

COutptPageSet::COutptPageSet() : m_text(IDD_ASGN_GTXT_OUTPT), m_bn(IDD_ASGN_BNPNT), m_onG(IDD_ASGN_ONG_RELAY)
{
    m_list = {&m_text, &m_bn, &m_onG};
    SetKind(ASGNKIND_INPUT);
}

void COutptPageSet::SetAssignment(const OutptAsgn& stored)
{
    m_text.SetAssignment({stored.onText.Str(), stored.offText.Str()});
    m_bn.SetAssignment({stored.bnPnt, stored.bnType});
    m_onG.SetAssignment({stored.onGPnl, stored.onGPnt, stored.onGType});
}

int COutptPageSet::Validate(bool onGuardOffered)
{
    for (int p = OUTPTPAGE_TEXT; p <= OUTPTPAGE_ONG; ++p) {
        if (p == OUTPTPAGE_ONG && !onGuardOffered)
            continue;
        if (!Page(p)->Validate())
            return p;
    }
    return -1;
}

OutptAsgn COutptPageSet::Collect(const OutptAsgn& stored, bool onGuardOffered)
{
    OutptAsgn out = stored;
    out.bnPnt = out.bnType = 0;
    CollectCommon(m_text, m_bn, out.onText, out.offText, out.bnPnt, out.bnType);
    if (onGuardOffered)
        out.onGPnl = out.onGPnt = out.onGType = 0;
    CollectOnGuard(m_onG, onGuardOffered, out.onGPnl, out.onGPnt, out.onGType);
    return out;
}

void InsertAlrmTabs(CTabCtrlEx& tabs, const AsgnOffer& offer)
{
    tabs.InsertItem(tabs.GetItemCount(), LoadString(220), ASGNPAGE_QV);
    tabs.InsertItem(tabs.GetItemCount(), LoadString(223), ASGNPAGE_TEXT);
    tabs.InsertItem(tabs.GetItemCount(), LoadString(221), ASGNPAGE_BN);
    if (offer.onGuard)
        tabs.InsertItem(tabs.GetItemCount(), LoadString(224), ASGNPAGE_ONG);
    if (offer.genetec)
        tabs.InsertItem(tabs.GetItemCount(), LoadString(225), ASGNPAGE_GTEC);
}

void InsertOutptTabs(CTabCtrlEx& tabs, bool onGuardOffered)
{
    tabs.InsertItem(tabs.GetItemCount(), LoadString(223), OUTPTPAGE_TEXT);
    tabs.InsertItem(tabs.GetItemCount(), LoadString(222), OUTPTPAGE_BN);
    if (onGuardOffered)
        tabs.InsertItem(tabs.GetItemCount(), LoadString(224), OUTPTPAGE_ONG);
}

void CAsgnPageList::ShowFailed(CTabCtrlEx& tabs, int page)
{
    tabs.SelectByData(page);
    ShowPage(SelectedPage(tabs));
    Page(page)->FocusFailedCtrl();
}

int SelectedPage(const CTabCtrlEx& tabs)
{
    const int sel = tabs.GetCurSel();
    return sel < 0 ? 0 : int(tabs.GetItemData(sel));
}
