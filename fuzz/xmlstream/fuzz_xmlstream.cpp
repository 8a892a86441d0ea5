// Random bytes as a document, read through every path of the stream: tags, attributes, text, skipping,
// raw lines. The first byte chooses what a start tag leads to, so the fuzzer can steer the mix, and
// whether the document's structure is given. Whatever the bytes, the tags come properly nested, and
// reading stays linear: the work the reader spends, lexing and placing, is bounded by a constant and a
// part for each unit of the file.
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigDocStructure.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

// Work units per 16-bit unit of the file. The reader spends 1.1 to 2.5 on the corpus and the documents of
// every family, 1.7 on 200 000 nested unknown tags (3.4 when they are UTF-8, a byte a character), at
// most 2.2 on random tag soup and 10 on a tag of one letter repeated; anything that looks back over what
// it read passes this within a few hundred tags.
constexpr qint64 kStepsPerUnit = 16;
// What any document costs once, whatever its size: the name table's first slots, the first tag placed.
// A handful of bytes costs up to about 70 beyond its part per unit ("<a<" after the choice byte: 135
// for five bytes).
constexpr qint64 kStepsFixed = 256;

static bool HoldsXmlOnly(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if ((c < 0x20 && c != 9 && c != 10 && c != 13) || QChar::isSurrogate(c) || c >= 0xFFFE)
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    unsigned choice = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream s(&buf, XMLSTREAM_READ, (choice & 0x80) ? &ConfigDocStructure() : nullptr);
    QString name, an, av, text;
    int depth = 0;
    for (;;) {
        const int kind = s.NextTag(name);
        if (kind == XMLTAG_EOF)
            break;
        if (kind < XMLTAG_EOF || kind > XMLTAG_EMPTY)
            abort();
        if (kind == XMLTAG_END && --depth < 0)
            abort();
        if (kind != XMLTAG_START && kind != XMLTAG_EMPTY)
            continue;
        depth += kind == XMLTAG_START;
        while (s.NextAttribute(an, av)) {
            // What the reader unescapes, the writer's escaping brings back unchanged; a character XML
            // cannot hold comes back as the text of its reference, and that then stays.
            const QString once = XmlUnescape(XmlEscape(av));
            if (HoldsXmlOnly(av) ? once != av : XmlUnescape(XmlEscape(once)) != once)
                abort();
        }
        switch (choice & 3) {
        case 0: break;  // descend into children
        case 1: depth -= kind == XMLTAG_START; s.ReadText(text); break;
        case 2: depth -= kind == XMLTAG_START; s.SkipElement(); break;
        case 3: s.ReadLine(text); break;
        }
        choice = (choice >> 2) | ((choice & 3) << 6);
        choice ^= unsigned(name.size());
    }
    if (depth != 0)
        abort();
    // A file in UTF-8 or an 8-bit encoding decodes to a unit a byte, not a unit every two.
    const qsizetype units = s.EncodingName().startsWith(u"UTF-16") || s.EncodingName().isEmpty()
                                ? (bytes.size() + 1) / 2 : bytes.size();
    if (s.Steps() > kStepsFixed + kStepsPerUnit * units)
        abort();
    return 0;
}
