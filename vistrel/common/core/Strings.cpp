#include "vistrel/common/core/Strings.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

#include "vistrel/res/ResStrings.h"

namespace {

constexpr int kMaxFieldWidth = 1024;

QMutex& LanguageMutex()
{
    static QMutex m;
    return m;
}

std::shared_ptr<const CStringTable>& LanguageSlot()
{
    static std::shared_ptr<const CStringTable> slot;
    return slot;
}

std::atomic<unsigned> g_languageGeneration{0};

// A number's decimal digits appended without a temporary string.
void AppendNumber(QString& out, qint64 v)
{
    char16_t buf[24];
    int pos = 24;
    quint64 u = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    do {
        buf[--pos] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        buf[--pos] = u'-';
    out.append(reinterpret_cast<const QChar*>(buf + pos), 24 - pos);
}

// Printf conversion for one insert: flags, width and precision are kept, length modifiers dropped.
QString FormatInsert(QStringView conversion, const FmtArg& arg)
{
    QString body;
    QChar conv = u's';
    for (QChar c : conversion) {
        if (QStringView(u"-+ #0123456789.").contains(c))
            body += c;
        else if (QStringView(u"hlLIwjzqt").contains(c))
            continue;  // length modifiers (l, ll, I64, h, w ...)
        else {
            conv = c;
            break;
        }
    }
    // Patterns come from language libraries too: a width or precision beyond any text on screen is
    // dropped rather than allocated.
    {
        int number = 0;
        for (QChar c : body) {
            number = c.isDigit() ? std::min(number * 10 + c.digitValue(), 100000) : 0;
            if (number > kMaxFieldWidth) {
                body.clear();
                break;
            }
        }
    }
    const QByteArray f = "%" + body.toLatin1();
    const auto& v = arg.Value();
    const auto asSigned = [&]() -> qint64 {
        if (auto p = std::get_if<qint64>(&v)) return *p;
        if (auto p = std::get_if<quint64>(&v)) return qint64(*p);
        if (auto p = std::get_if<double>(&v)) return qint64(*p);
        return std::get<QString>(v).toLongLong();
    };
    const auto asUnsigned = [&]() -> quint64 {
        if (auto p = std::get_if<quint64>(&v)) return *p;
        if (auto p = std::get_if<qint64>(&v)) return quint64(*p);
        if (auto p = std::get_if<double>(&v)) return quint64(qint64(*p));
        return std::get<QString>(v).toULongLong();
    };
    const auto asDouble = [&]() -> double {
        if (auto p = std::get_if<double>(&v)) return *p;
        if (auto p = std::get_if<qint64>(&v)) return double(*p);
        if (auto p = std::get_if<quint64>(&v)) return double(*p);
        return std::get<QString>(v).toDouble();
    };
    switch (conv.unicode()) {
    case 'd':
    case 'i':
        return QString::asprintf((f + "lld").constData(), static_cast<long long>(asSigned()));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        return QString::asprintf((f + "ll" + char(conv.unicode())).constData(),
                                 static_cast<unsigned long long>(asUnsigned()));
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        return QString::asprintf((f + char(conv.unicode())).constData(), asDouble());
    case 'c':
    case 'C': {
        const QString ch{QChar(char16_t(asUnsigned()))};
        return QString::asprintf((f + "ls").constData(), ch.utf16());
    }
    default: {
        QString text;
        if (auto p = std::get_if<QString>(&v))
            text = *p;
        else if (auto p = std::get_if<qint64>(&v))
            text = QString::number(*p);
        else if (auto p = std::get_if<quint64>(&v))
            text = QString::number(*p);
        else
            text = QString::number(std::get<double>(v), 'g', 6);
        return QString::asprintf((f + "ls").constData(), text.utf16());
    }
    }
}

// Appends one insert; the plain forms that nearly every pattern uses go in without the printf round trip.
void AppendInsert(QString& out, QStringView conversion, const FmtArg& arg)
{
    if (conversion.size() == 1) {
        const auto& v = arg.Value();
        const char16_t c = conversion[0].unicode();
        if (c == u'd' || c == u'i') {
            if (auto p = std::get_if<qint64>(&v)) {
                AppendNumber(out, *p);
                return;
            }
        } else if (c == u's') {
            if (auto p = std::get_if<QString>(&v); p && !p->contains(QChar(0))) {
                out += *p;
                return;
            }
        }
    }
    out += FormatInsert(conversion, arg);
}

}  // namespace

void SetLanguageStrings(std::shared_ptr<const CStringTable> table)
{
    QMutexLocker lock(&LanguageMutex());
    LanguageSlot() = std::move(table);
    g_languageGeneration.fetch_add(1, std::memory_order_release);
}

unsigned LanguageGeneration()
{
    return g_languageGeneration.load(std::memory_order_acquire);
}

std::shared_ptr<const CStringTable> LanguageStrings()
{
    QMutexLocker lock(&LanguageMutex());
    return LanguageSlot();
}

QString LoadString(unsigned id)
{
    if (auto lang = LanguageStrings(); lang && lang->Contains(id))
        return lang->Text(id);
    return BuiltInString(id);
}

QString LoadBuiltInString(unsigned id)
{
    return BuiltInString(id);
}

void LoadBuiltInString(QString& out, unsigned id)
{
    out = LoadBuiltInString(id);
}

QString FormatMessageV(const QString& pattern, std::initializer_list<FmtArg> args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    AppendFormatMessage(out, pattern, args);
    return out;
}

void AppendFormatMessage(QString& out, const QString& pattern, std::initializer_list<FmtArg> args)
{
    const qsizetype n = pattern.size();
    const QStringView view(pattern);
    for (qsizetype i = 0; i < n; ++i) {
        // Plain text up to the next insert goes in at once.
        qsizetype next = view.indexOf(u'%', i);
        if (next < 0 || next + 1 >= n)
            next = n;
        if (next > i) {
            out += view.mid(i, next - i);
            i = next - 1;
            continue;
        }
        const QChar e = pattern[i + 1];
        if (e == u'0')
            return;
        if (e.isDigit()) {
            qsizetype j = i + 1;
            int index = 0;
            while (j < n && j < i + 3 && pattern[j].isDigit())
                index = index * 10 + pattern[j++].digitValue();
            QStringView conversion = u"s";
            qsizetype end = j;
            if (j < n && pattern[j] == u'!') {
                const qsizetype close = pattern.indexOf(u'!', j + 1);
                if (close > j + 1) {
                    conversion = QStringView(pattern).mid(j + 1, close - j - 1);
                    end = close + 1;
                }
            }
            if (index >= 1 && index <= qsizetype(args.size()))
                AppendInsert(out, conversion, *(args.begin() + (index - 1)));
            else
                out += QStringView(pattern).mid(i, end - i);
            i = end - 1;
            continue;
        }
        switch (e.unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        default: out += e; break;  // "%%", "%!", "%.", "% " and any other character itself
        }
        ++i;
    }
}
