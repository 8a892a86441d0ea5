#include "vistrel/assign/AsgnLists.h"

#include "vistrel/framework/Controls.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"

namespace {
constexpr int kNetCount = 10;

int Word(uintptr_t d, ItemWord w)
{
    switch (w) {
    case ItemWord::Low: return int(d & 0xFFFF);
    case ItemWord::High: return int((d >> 16) & 0xFFFF);
    default: return int(d);
    }
}
}  // namespace

void FillNetList(CComboBox& combo, const CNetDesc* descs)
{
    combo.ResetContent();
    for (int i = 0; descs && i < kNetCount; ++i) {
        if (descs[i].m_nNetType == NETTYPE_NONE)
            continue;
        const int at = combo.AddString(descs[i].GetTitle());
        combo.SetItemData(at, uintptr_t((i << 16) | (i + 1)));
    }
}

void FillNodeList(CComboBox& combo, const CNetDesc* descs, int netIndex, bool audioSourcesOnly)
{
    combo.ResetContent();
    if (!descs || netIndex < 0 || netIndex >= kNetCount)
        return;
    const CNetDesc& d = descs[netIndex];
    for (int slot = 0; d.HasNodeArray() && slot < d.m_nCapacity; ++slot) {
        const CNodeDesc* n = d.GetNode(slot);
        if (!n || (audioSourcesOnly && !n->IsAudioSrc()))
            continue;
        const int at = combo.AddString(n->GetTitle());
        combo.SetItemData(at, uintptr_t((slot << 16) | (n->m_nAddr & 0xFFFF)));
    }
}

void FillPointList(CComboBox& combo, const CNodeDesc* node, AsgnPointKind kind)
{
    combo.ResetContent();
    if (!node)
        return;
    const bool outputs = kind == AsgnPointKind::Outputs;
    const int count = outputs ? node->m_nOutpt : node->m_nInpt;
    for (int i = 1; i <= count; ++i) {
        if (kind == AsgnPointKind::AudioInputs && !node->IsAudioSrcInpt(i))
            continue;
        const QString name = outputs ? node->GetOutptName(i) : node->GetInptName(i);
        const int at = combo.AddString(QStringLiteral("%1 : %2").arg(i).arg(name));
        combo.SetItemData(at, uintptr_t(i));
    }
}

const CNodeDesc* NetSlotNode(const CNetDesc* descs, int netIndex, int slot)
{
    return descs && netIndex >= 0 && netIndex < kNetCount ? descs[netIndex].GetNode(slot) : nullptr;
}

int FindItemData(const CComboBox& combo, int value, ItemWord word, bool fromLast)
{
    const int n = combo.GetCount();
    for (int k = 0; k < n; ++k) {
        const int i = fromLast ? n - 1 - k : k;
        if (Word(combo.GetItemData(i), word) == value)
            return i;
    }
    return -1;
}

bool TakeHighChoice(const CComboBox& combo, int& remembered, const CComboBox& below)
{
    const int sel = combo.GetCurSel();
    if (sel < 0 || (ItemHigh(combo, sel) == remembered && below.GetCount() > 0))
        return false;
    remembered = ItemHigh(combo, sel);
    return true;
}

int ItemLow(const CComboBox& combo, int index)
{
    return Word(combo.GetItemData(index), ItemWord::Low);
}

int ItemHigh(const CComboBox& combo, int index)
{
    return Word(combo.GetItemData(index), ItemWord::High);
}
