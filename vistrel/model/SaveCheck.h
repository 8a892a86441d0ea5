#pragma once
// Save's check of its own work: the document as read against the document Save would write from what
// the pages took of it, element by element, attribute by attribute and text by text, by their meaning as
// XML reads them. Whatever the read document held that does not come back, and that no reader's finding
// already tells at its place, becomes a finding of its own. It knows no reader: a difference none of them
// foresaw is told in general words all the same.
#include <QByteArray>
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
