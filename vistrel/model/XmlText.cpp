#include "vistrel/model/XmlText.h"

#include <QString>

#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/XmlReferences.h"
#include "vistrel/model/XmlScan.h"

using namespace xmlscan;

bool XmlOnlyBlanks(const char16_t* d, qsizetype b, qsizetype e)
{
    for (qsizetype i = b; i < e;) {
        if (IsSpace(d[i])) {
            ++i;
            continue;
        }
        const XmlReference ref = d[i] == u'&' ? XmlReferenceAt(d, i, e) : XmlReference{};
        if (!ref.len || !(ref.cp == u' ' || ref.cp == u'\t' || ref.cp == u'\n' || ref.cp == u'\r'))
            return false;
        i += ref.len;
    }
    return true;
}

void CXmlLexer::AppendText(QString& out, const char16_t* d, qsizetype b, qsizetype e, bool lineBreaks)
{
    // Joined: each line is trimmed where it breaks; what stands beside the tags on their own line is
    // kept. With its line breaks: each break is one line feed, as XML reads it, and only a first or last
    // line of blanks (the text set on lines of its own) is layout.
    // A text on one line with no markup in it (nearly every one): as it stands, decoded, either way.
    if (ScanFor(d, b, e, Any(Is{u'<'}, Is{u'\n'}, Is{u'\r'})) >= e) {
        XmlAppendDecoded(out, d + b, e - b, false);
        return;
    }
    bool lineStart = false;
    bool textStart = true;       // nothing but blanks so far
    qsizetype breakAt = -1;      // out's size before the last line break kept
    bool blanksSince = false;    // nothing but blanks since it
    bool indentOfFirst = false;  // the text began on a line of its own: its indent is layout
    const qsizetype outFrom = out.size();
    auto append = [&](qsizetype from, qsizetype to, bool unescape) {
        if (unescape)
            XmlAppendDecoded(out, d + from, to - from, false);
        else
            out.append(QStringView(d + from, to - from));
    };
    auto appendLines = [&](qsizetype from, qsizetype to, bool unescape) {
        qsizetype i = from;
        while (i < to) {
            const qsizetype lineE = LineEnd(d, i, to);
            const bool broken = lineE < to;  // the line ends in a break, not at `to`
            qsizetype keptB = i, keptE = lineE;
            if (lineBreaks) {
                bool blank = true;
                for (qsizetype k = keptB; k < keptE && blank; ++k)
                    blank = IsSpace(d[k]);
                if (textStart && blank && broken) {
                    indentOfFirst = true;
                } else {
                    if (indentOfFirst)
                        while (keptB < keptE && IsSpace(d[keptB]))
                            ++keptB;
                    indentOfFirst = false;
                    append(keptB, keptE, unescape);
                    if (!blank)
                        textStart = blanksSince = false;
                    if (broken) {
                        breakAt = out.size();
                        out.append(u'\n');
                        blanksSince = true;
                    }
                }
                i = broken ? lineE + (d[lineE] == u'\r' && lineE + 1 < to && d[lineE + 1] == u'\n' ? 2 : 1) : lineE;
                continue;
            }
            if (lineStart)
                while (keptB < keptE && IsSpace(d[keptB]))
                    ++keptB;
            if (broken)
                while (keptE > keptB && IsSpace(d[keptE - 1]))
                    --keptE;
            append(keptB, keptE, unescape);
            if (broken) {
                lineStart = true;
                i = lineE + 1;
            } else {
                lineStart = keptE == keptB && lineStart;
                i = lineE;
            }
        }
    };
    qsizetype i = b;
    while (i < e) {
        const qsizetype lt = ScanFor(d, i, e, Is{u'<'});
        appendLines(i, lt, true);
        if (lt >= e)
            break;
        const Aside aside = AsideAt(d, lt, e, ASIDE_COMMENT | ASIDE_PI | ASIDE_CDATA);
        if (aside.kind == ASIDE_CDATA) {
            out.append(QStringView(d + aside.contentB, aside.contentE - aside.contentB));
            lineStart = false;
            textStart = blanksSince = false;
        } else if (aside.kind == ASIDE_NONE) {
            appendLines(lt, lt + 1, false);  // a "<" that starts nothing
            i = lt + 1;
            continue;
        }
        i = aside.end < 0 ? e : aside.end;
    }
    if (lineBreaks && breakAt >= outFrom && blanksSince)
        out.truncate(breakAt);
}
