#pragma once
// The one check of every list whose entries stand by an id (the nodes, a node's points, a section's
// clients and peers, a logic element's sources, the audio channels...): each id is read once. A second
// entry of an id is told at its line, naming the first entry's (the stream's duplicate); which of the
// two the reader keeps stays the list's own rule (the later, as ever).
#include <QtGlobal>

#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

class CXmlStream;

class CXmlIdOnce
{
public:
    // A new list: no id read in it yet. Ids 0 to dense - 1 are marked in an array kept from list to list
    // (a node's points: thousands in a node, and every node a list); any other id in a table.
    void Begin(size_t dense = 0);
    // The current tag of the stream is the entry of these ids (a record may answer to two; a negative id
    // stands for none): false, and told with the line of the first, when an entry of any of them was
    // read since Begin.
    bool Once(CXmlStream& xml, std::initializer_list<qint64> ids);
    bool Once(CXmlStream& xml, qint64 id) { return Once(xml, {id}); }

private:
    // The place of the entry that read the id first, -1 when none did; the id is marked as read at place.
    qsizetype Read(qint64 id, qsizetype place);

    struct Mark {
        uint32_t gen = 0;
        qsizetype place = -1;
    };
    std::vector<Mark> m_dense;
    uint32_t m_gen = 1;
    std::unordered_map<qint64, qsizetype> m_others;
};
