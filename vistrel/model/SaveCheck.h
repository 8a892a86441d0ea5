#pragma once
// Save's check of its own work: the document as read against the document Save would write from what
// the pages took of it, element by element, attribute by attribute and text by text, by their meaning as
// XML reads them. Whatever the read document held that does not come back, and that no reader's finding
// already tells at its place, becomes a finding of its own. It knows no reader: a difference none of them
// foresaw is told in general words all the same.
#include <QByteArray>
#include <QIODevice>
#include <vector>

#include "vistrel/model/CXmlStream.h"

class CXmlBuilder;
class CXmlLexer;

// The findings of what the document `read` (the stream's lexer of it) held that `written` (Save's bytes of
// it, as our writer writes them) does not give back, in file order, with their lines; those at a place
// `told` covers (the readers' own findings) are left out. Its elements are taken as `placed` put them
// for the readers (the stream's builder), or without one nested as their tags stand. `toldLines` are
// lines a message names otherwise (a page's assignments left out): all on them counts as told. At most
// `limit` are returned; `total`, when given, is set to how many there are in all.
std::vector<XmlFinding> SaveCheckFindings(const CXmlLexer& read, const CXmlBuilder* placed, const QByteArray& written,
                                          const std::vector<XmlFinding>& told, const std::vector<int>& toldLines = {},
                                          size_t limit = 1000, int* total = nullptr);

// A device our writer writes a document into that holds none of it: it compares what comes, unit by
// unit, with the document read, the writer's stamps aside. Same() once written: the document as read
// is what Save writes (the common case, which then costs no copy of the document).
class CSaveCheckSink : public QIODevice
{
public:
    explicit CSaveCheckSink(const CXmlLexer& read);
    bool Same();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    // Compares what both sides hold; at the end only with `last`.
    void Advance(bool last);

    const char16_t* m_r;
    qsizetype m_rSize, m_i = 0;  // the read units, and how far they agree
    std::vector<char16_t> m_w;   // the written units from m_wBase on: those not compared yet, and a
    qsizetype m_wBase = 0;       //   few before them to look back at
    qsizetype m_j = 0;           // how far the written agree, counted from the first unit
    QByteArray m_odd;            // a byte of a unit not complete yet
    bool m_failed = false;
};
