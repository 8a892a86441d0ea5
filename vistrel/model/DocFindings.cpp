#include "vistrel/model/DocFindings.h"

#include "vistrel/common/core/Strings.h"

namespace {

QString Number(long long n)
{
    return QString::number(n);
}

// What the row says a value may be, as the message puts it after "is".
QString Meaning(const XmlFinding& f)
{
    switch (f.why) {
    case XMLWHY_NO_ADDRESS: return LoadString(IDS_FINDING_BESIDE_NO_ADDRESS);
    case XMLWHY_BESIDE_OFF: return LoadFormatMessage(IDS_FINDING_BESIDE_OFF, f.beside);
    case XMLWHY_NOT_HEX: return LoadString(IDS_FINDING_NOT_HEX);
    case XMLWHY_NOT_NODES: return LoadString(IDS_FINDING_NOT_NODES);
    case XMLWHY_NOT_BUILT_IN: return LoadString(IDS_FINDING_NOT_BUILT_IN);
    case XMLWHY_AGAIN: return LoadFormatMessage(IDS_FINDING_AGAIN, f.beside);
    default: break;
    }
    if (!f.hasRow)
        return LoadString(IDS_FINDING_NO_NUMBER);
    const ValueMeaning& m = f.row;
    switch (m.kind) {
    case VALUE_LISTED: {
        QStringList listed;
        for (int v : m.listed)
            listed << Number(v);
        return LoadFormatMessage(IDS_FINDING_LISTED, listed.join(QStringLiteral(", ")));
    }
    case VALUE_WORD: {
        QStringList words;
        for (std::u16string_view w : m.words)
            words << QStringView(w.data(), qsizetype(w.size())).toString();
        return LoadFormatMessage(IDS_FINDING_LISTED, words.join(QStringLiteral(", ")));
    }
    case VALUE_TEXT: return LoadFormatMessage(IDS_FINDING_LONGER, int(m.hi));
    case VALUE_ADDRESS: return LoadString(IDS_FINDING_NO_ADDRESS);
    default: return LoadFormatMessage(IDS_FINDING_RANGE, Number(ValueLowest(m)), Number(ValueHighest(m)));
    }
}

QString Outcome(const XmlFinding& f)
{
    switch (f.outcome) {
    case XMLOUT_WRITES: return LoadFormatMessage(IDS_FINDING_WRITES, f.writes);
    case XMLOUT_NO_ADDRESS: return LoadString(IDS_FINDING_WRITES_NONE);
    case XMLOUT_AS_READ: return LoadString(IDS_FINDING_AS_READ);
    case XMLOUT_NOT_WRITTEN: return LoadString(IDS_FINDING_NOT_WRITTEN);
    default: return LoadFormatMessage(IDS_FINDING_LEFT_OUT, f.tag);
    }
}

}  // namespace

QString DocFindingText(const XmlFinding& f)
{
    switch (f.kind) {
    case XMLFIND_VALUE: return LoadFormatMessage(IDS_FINDING_VALUE, f.line, f.name, f.value, Meaning(f), Outcome(f));
    case XMLFIND_ATTRIBUTE:
        return f.known.isEmpty() ? LoadFormatMessage(IDS_FINDING_ATTRIBUTE, f.line, f.name, f.value, f.tag)
                                 : LoadFormatMessage(IDS_FINDING_ATTRIBUTE_CASE, f.line, f.name, f.value, f.tag, f.known);
    case XMLFIND_UNWRITTEN: {
        const QString does = f.outcome == XMLOUT_WRITES ? LoadFormatMessage(IDS_FINDING_WRITES, f.writes)
                                                        : LoadString(IDS_FINDING_NOT_WRITTEN);
        if (!f.name.isEmpty())
            return LoadFormatMessage(IDS_FINDING_UNWRITTEN_ATTR, f.line, f.name, f.value, f.tag, does);
        return f.known.isEmpty() ? LoadFormatMessage(IDS_FINDING_UNWRITTEN_TOP, f.line, f.value, does)
                                 : LoadFormatMessage(IDS_FINDING_UNWRITTEN, f.line, f.value, f.known, does);
    }
    case XMLFIND_CHILD:
        return f.known.isEmpty() ? LoadFormatMessage(IDS_FINDING_ELEMENT, f.line, f.tag)
                                 : LoadFormatMessage(IDS_FINDING_ELEMENT_CASE, f.line, f.tag, f.known);
    default:
        return f.outcome == XMLOUT_LEFT_OUT ? LoadFormatMessage(IDS_FINDING_ELEMENT, f.line, f.tag)
                                            : LoadFormatMessage(IDS_FINDING_NOT_WHOLE, f.line, f.tag);
    }
}

QString DocLeftOutText(int line, const QString& tag)
{
    return LoadFormatMessage(IDS_FINDING_ELEMENT, line, tag);
}

QStringList DocFindingLines(const std::vector<XmlFinding>& findings, int total, int limit)
{
    QStringList lines;
    for (const XmlFinding& f : findings) {
        if (limit > 0 && lines.size() >= limit)
            break;
        lines << DocFindingText(f);
    }
    if (total > lines.size())
        lines << LoadFormatMessage(IDS_FINDING_MORE, total - int(lines.size()));
    return lines;
}
