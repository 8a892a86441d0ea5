#pragma once
// Attribute scanning: the attributes of a start or empty tag, one at a time, as spans of the units. A tag
// in our writer's form (` name="value"` pairs, entities sound) is read by one quick reader, which also
// tells the tokenizer that a tag has that form; any other tag is read the careful way, which passes
// over each slip as the tokenizer noted it (CXmlLexer::ScanAttribute).
#include <QtGlobal>

// The ">" of a tag whose attributes from p are in our writer's form, else -1. Adds the units looked at
// to steps.
qsizetype XmlCleanTagEnd(const char16_t* d, qsizetype p, qsizetype end, qint64& steps);
