#include "vistrel/app/CommandLine.h"

#include <QtGlobal>

#include <limits>
#include <optional>

const char* const kCommandLineHelpText =
    "Command line options:\n  QV Id:\t\t[/QV=n]\n  IP addr:\t\t[/IP-xxx.xxx.xxx.xxx]\n  Delay start:\t[/D-n]";

int LeadingDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max() + 1LL;  // keep going without overflow
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

CCommandLineArgs ParseCommandLine(const QStringList& arguments, CCommandLineArgs values)
{
    for (const QString& raw : arguments) {
        const QString arg = raw.toUpper();
        const QStringView head = QStringView(arg).left(2);
        const auto after = [&](QChar mark) -> std::optional<QStringView> {
            const qsizetype at = arg.indexOf(mark, 1);
            if (at < 0)
                return std::nullopt;
            return QStringView(arg).sliced(at + 1);
        };
        if (head == u"/Q") {
            if (auto v = after(u'='))
                values.serviceNumber = LeadingDecimal(*v);
        } else if (head == u"/I") {
            if (auto v = after(u'='))
                values.ip = v->toString();
        } else if (head == u"/D") {
            if (auto v = after(u'-'))
                values.startDelay = LeadingDecimal(*v);
        } else if (head == u"/?") {
            values.showHelp = true;
            break;
        }
    }
    return values;
}

bool UsageOnConsole(const QStringList& arguments, bool displayNamed)
{
    for (const QString& arg : arguments) {
        if (arg == u"--help")
            return true;
        if (arg.startsWith(u"/?"))
            return !displayNamed;
    }
    return false;
}

bool DisplayNamed()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}
