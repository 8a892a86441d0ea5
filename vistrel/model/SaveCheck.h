#pragma once
// Save's check of its own work: the document as read against the document Save would write from what
// the pages took of it, element by element, attribute by attribute and text by text, by their meaning as
// XML reads them. Whatever the read document held that does not come back, and that no reader's finding
// already tells at its place, becomes a finding of its own. It knows no reader: a difference none of them
// foresaw is told in general words all the same.
#include <QByteArray>
#include <QStringView>
#include <QIODevice>
#include <string>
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

// A device our writer writes a document into that keeps only what differs: it compares what comes
// with the document read, root section by root section, the writer's stamps aside. A written section
// the same as a read one costs the compare alone and is not kept; one that differs, or that the file
// did not hold, is kept (the part already compared is made up again from the read units and the
// stamps written there). Same() once written: the document as read is what Save writes (the common
// case, which then costs no copy of the document). Findings() then compares only the sections that
// differ, and frees what was kept.
class CSaveCheckSink : public QIODevice
{
public:
    // Without `placed` the document's elements are nested as their tags stand.
    explicit CSaveCheckSink(const CXmlLexer& read, const CXmlBuilder* placed = nullptr);
    bool Same();
    // As SaveCheckFindings, for what was written here; Same() first.
    std::vector<XmlFinding> Findings(const std::vector<XmlFinding>& told, const std::vector<int>& toldLines = {},
                                     size_t limit = 1000, int* total = nullptr);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    struct Section {
        int32_t elem;      // the builder's element, or the lexer's start token without a builder
        qsizetype b, e;    // its units, start tag to end tag
        QStringView name;
        bool matched = false;
    };
    struct Stamp {
        qsizetype rb, re;      // the read value replaced
        std::u16string w;      // by these written units
    };
    enum Mode { Between, Compare, Keep };

    void FindSections();
    // Takes what has come; at the end only with `last`.
    void Advance(bool last);
    // The section being compared differs: what of it was written so far is kept.
    void Diverge();
    void KeepUnit(char16_t c);
    // Keeps units while a kept section runs: how many were taken.
    qsizetype KeepRun(const char16_t* d, qsizetype n);
    char16_t W(qsizetype j) const { return m_w[size_t(j - m_wBase)]; }

    const CXmlLexer& m_lex;
    const CXmlBuilder* m_placed;
    const char16_t* m_r;
    qsizetype m_rBase = 0, m_rSize;       // the read units without their mark
    std::vector<Section> m_sections;      // the read root's children in file order
    std::vector<char16_t> m_w;            // the written units from m_wBase on: those not taken yet, and a
    qsizetype m_wBase = 0;                //   few before them to look back at
    qsizetype m_j = 0;                    // how far the written are taken, counted from the first unit
    qsizetype m_i = 0;                    // how far the section compared agrees, in the read units
    Mode m_mode = Between;
    size_t m_sec = 0;                     // the section compared
    size_t m_next = 0;                    // where the next section is looked for first
    std::vector<Stamp> m_stamps;          // the stamps skipped in the section compared
    std::u16string m_keep;                // what is written outside the matched sections
    // Our writer's tags as the kept units run: depth 1 is inside the root.
    int m_depth = 0;
    bool m_inTag = false;
    char16_t m_tagFirst = 0, m_prev = 0;
    QByteArray m_odd;                     // a byte of a unit not complete yet
    bool m_marked = false;                // the writer's byte-order mark is passed
};
