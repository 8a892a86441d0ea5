#include "vistrel/assign/CAsgnPageSets.h"

#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/common/core/Strings.h"

CAlrmPageSet::CAlrmPageSet(unsigned onGuardTemplate)
    : m_qv(IDD_ASGN_QVPNT), m_text(IDD_ASGN_GTXT), m_bn(IDD_ASGN_BNPNT), m_onG(onGuardTemplate),
      m_gtec(IDD_ASGN_GTEC)
{
}

void CAlrmPageSet::SetKind(int kind)
{
    for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p)
        Page(p)->m_nKind = kind;
}

void CAlrmPageSet::SetNetTable(const CNetDesc* descs, int presetIndex)
{
    m_qv.SetNetTable(descs, presetIndex);
}

CAsgnPnt* CAlrmPageSet::Page(int page)
{
    switch (page) {
    case ASGNPAGE_TEXT: return &m_text;
    case ASGNPAGE_BN: return &m_bn;
    case ASGNPAGE_ONG: return &m_onG;
    case ASGNPAGE_GTEC: return &m_gtec;
    default: return &m_qv;
    }
}

bool CAlrmPageSet::Create(QWidget* host)
{
    bool ok = true;
    for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p)
        ok = Page(p)->CreatePage(host) && ok;
    return ok;
}

void CAlrmPageSet::Place(const QRect& rect)
{
    for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p)
        Page(p)->Place(rect);
}

void CAlrmPageSet::ShowPage(int page)
{
    CAsgnPnt* shown = Page(page);
    for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p)
        Page(p)->ShowPage(Page(p) == shown);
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
    PntAsgn out;
    m_qv.GetAssignment(out.qv);
    TextPair texts;
    m_text.GetAssignment(texts);
    out.onText = texts[0];
    out.offText = texts[1];
    BnPair bn{0, 0};
    m_bn.GetAssignment(bn);
    out.bnPnt = bn[0];
    out.bnType = bn[1];
    if (offer.onGuard) {
        OnGTriple onG{0, 0, 0};
        m_onG.GetAssignment(onG);
        out.onGPnl = onG[0];
        out.onGPnt = onG[1];
        out.onGType = onG[2];
    } else {
        m_onG.StoreProfile();
        out.onGPnl = stored.onGPnl;
        out.onGPnt = stored.onGPnt;
        out.onGType = stored.onGType;
    }
    if (offer.genetec) {
        m_gtec.GetAssignment(out.gtecPnt);
    } else {
        m_gtec.StoreProfile();
        out.gtecPnt = stored.gtecPnt;
    }
    return out;
}

COutptPageSet::COutptPageSet() : m_text(IDD_ASGN_GTXT_OUTPT), m_bn(IDD_ASGN_BNPNT), m_onG(IDD_ASGN_ONG_RELAY)
{
    for (int p = OUTPTPAGE_TEXT; p <= OUTPTPAGE_ONG; ++p)
        Page(p)->m_nKind = ASGNKIND_INPUT;
}

CAsgnPnt* COutptPageSet::Page(int page)
{
    switch (page) {
    case OUTPTPAGE_BN: return &m_bn;
    case OUTPTPAGE_ONG: return &m_onG;
    default: return &m_text;
    }
}

bool COutptPageSet::Create(QWidget* host)
{
    bool ok = true;
    for (int p = OUTPTPAGE_TEXT; p <= OUTPTPAGE_ONG; ++p)
        ok = Page(p)->CreatePage(host) && ok;
    return ok;
}

void COutptPageSet::Place(const QRect& rect)
{
    for (int p = OUTPTPAGE_TEXT; p <= OUTPTPAGE_ONG; ++p)
        Page(p)->Place(rect);
}

void COutptPageSet::ShowPage(int page)
{
    CAsgnPnt* shown = Page(page);
    for (int p = OUTPTPAGE_TEXT; p <= OUTPTPAGE_ONG; ++p)
        Page(p)->ShowPage(Page(p) == shown);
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
    OutptAsgn out;
    TextPair texts;
    m_text.GetAssignment(texts);
    out.onText = texts[0];
    out.offText = texts[1];
    BnPair bn{0, 0};
    m_bn.GetAssignment(bn);
    out.bnPnt = bn[0];
    out.bnType = bn[1];
    if (onGuardOffered) {
        OnGTriple onG{0, 0, 0};
        m_onG.GetAssignment(onG);
        out.onGPnl = onG[0];
        out.onGPnt = onG[1];
        out.onGType = onG[2];
    } else {
        m_onG.StoreProfile();
        out.onGPnl = stored.onGPnl;
        out.onGPnt = stored.onGPnt;
        out.onGType = stored.onGType;
    }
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

int SelectedPage(const CTabCtrlEx& tabs)
{
    const int sel = tabs.GetCurSel();
    return sel < 0 ? 0 : int(tabs.GetItemData(sel));
}
