#pragma once
// Save's check of its own work: the document as read against the document Save would write from what
// the pages took of it, element by element, attribute by attribute and text by text, by their meaning as
// XML reads them. Whatever the read document held that does not come back, and that no reader's finding
// already tells at its place, becomes a finding of its own. It knows no reader: a difference none of them
// foresaw is told in general words all the same.
#include <QByteArray>
#include <vector>

#include "vistrel/model/CXmlStream.h"

class CXmlLexer;

// The findings of what the document `read` (the stream's lexer of it) held that `written` (Save's bytes of
// it, as our writer writes them) does not give back, in file order, with their lines; those at a place
// `told` covers (the readers' own findings) are left out. At most `limit` are returned; `total`, when
// given, is set to how many there are in all.
std::vector<XmlFinding> SaveCheckFindings(const CXmlLexer& read, const QByteArray& written,
                                          const std::vector<XmlFinding>& told, size_t limit = 1000,
                                          int* total = nullptr);
