#pragma once
// The lists the pages and point dialogs choose networks, nodes and points from. Entries carry packed
// item data: a network (index << 16) | service number, a node (slot << 16) | address, a point its number.
class CComboBox;
class CNetDesc;
class CNodeDesc;

enum class AsgnPointKind {
    Outputs,      // what a QV output names
    Inputs,       // what a logic source names
    AudioInputs,  // the inputs that can be an audio source
};

enum class ItemWord { Low, High, Whole };

// The configured networks of the ten descriptors, in index order, with their titles.
void FillNetList(CComboBox& combo, const CNetDesc* descs);
// The nodes of descriptor netIndex in slot order, with their titles (audio-source nodes only when asked).
void FillNodeList(CComboBox& combo, const CNetDesc* descs, int netIndex, bool audioSourcesOnly = false);
// The points of a node: "%d : %s" with the number and the point's name; empty for no node.
void FillPointList(CComboBox& combo, const CNodeDesc* node, AsgnPointKind kind);
// The node in a slot of descriptor netIndex; null when there is none.
const CNodeDesc* NetSlotNode(const CNetDesc* descs, int netIndex, int slot);
// The entry whose data (or one word of it) equals value, searched from the first or the last; -1.
int FindItemData(const CComboBox& combo, int value, ItemWord word, bool fromLast = false);
// The user chose an entry of a network or node list: its high word (index or slot) becomes remembered.
// True, and the caller refills the list below it, when it differs or when that list is empty (a stored
// entry that has gone left it so, though the remembered value may be the one chosen now).
bool TakeHighChoice(const CComboBox& combo, int& remembered, const CComboBox& below);
int ItemLow(const CComboBox& combo, int index);
int ItemHigh(const CComboBox& combo, int index);
