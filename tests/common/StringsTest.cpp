#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct LanguageReset {
    ~LanguageReset() { SetLanguageStrings(nullptr); }
};

TEST(BuiltInStrings, LoadFromTheProgramsOwnTableEvenWithALanguageActive)
{
    LanguageReset reset;
    EXPECT_EQ(LoadBuiltInString(100), "Windows sockets initialization failed.");
    EXPECT_EQ(LoadBuiltInString(99), "2,6,0,4");
    EXPECT_TRUE(LoadBuiltInString(59999).isEmpty());

    CStringTable kor;
    kor.Set(100, QString::fromUtf8("윈도우 소켓 초기화 실패."));
    SetLanguageStrings(std::make_shared<const CStringTable>(kor));
    EXPECT_EQ(LoadString(100), QString::fromUtf8("윈도우 소켓 초기화 실패."));
    EXPECT_EQ(LoadBuiltInString(100), "Windows sockets initialization failed.");
    QString out = "stale";
    LoadBuiltInString(out, 100);
    EXPECT_EQ(out, "Windows sockets initialization failed.");
    // An id the library lacks still shows the built-in text.
    EXPECT_EQ(LoadString(102), "Trace Info...");
    SetLanguageStrings(nullptr);
    EXPECT_EQ(LoadString(100), "Windows sockets initialization failed.");
}

struct FormatCase {
    const char* pattern;
    std::vector<FmtArg> args;
    const char* expected;
};

QString Format(const FormatCase& c)
{
    // FormatMessageV takes an initializer list; feed the case's arguments through the variadic form.
    switch (c.args.size()) {
    case 0: return FormatMessage(QString::fromUtf8(c.pattern));
    case 1: return FormatMessageV(QString::fromUtf8(c.pattern), {c.args[0]});
    case 2: return FormatMessageV(QString::fromUtf8(c.pattern), {c.args[0], c.args[1]});
    default: return FormatMessageV(QString::fromUtf8(c.pattern), {c.args[0], c.args[1], c.args[2]});
    }
}

TEST(FormatMessage, InsertsConversionsAndEscapes)
{
    const std::vector<FormatCase> cases = {
        {"QV %1!d!", {3}, "QV 3"},
        {"Vistrel%nVersion %1!s!", {QString("2.60")}, "Vistrel\nVersion 2.60"},
        {"Enter an integer between %1 and %2.", {0, 3}, "Enter an integer between 0 and 3."},
        {"%2!d! of %1!s!", {QString("nodes"), 7}, "7 of nodes"},
        {"%1%2", {QString("a"), QString("b")}, "ab"},
        {"[%1!04X!]", {255}, "[00FF]"},
        {"[%1!ld!] [%1!u!]", {-5}, "[-5] [18446744073709551611]"},
        {"[%1!-5s!]", {QString("ab")}, "[ab   ]"},
        {"%1!.3f!", {2345.678}, "2345.678"},
        {"%1!d!", {QString("12")}, "12"},
        {"100%% done%.", {}, "100% done."},
        {"a%tb%rc", {}, "a\tb\rc"},
        {"kept%0 dropped", {}, "kept"},
        {"missing %3 and %1", {QString("x")}, "missing %3 and x"},
        {"%12 is the twelfth", {1}, "%12 is the twelfth"},
        {"trailing %", {}, "trailing %"},
        {"unclosed %1!d", {5}, "unclosed 5!d"},
        {"[%1!99999999d!]", {5}, "[5]"},  // a width no screen needs is not allocated
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(FormatMessage, StringIdsGoThroughTheLanguageOrTheBuiltInTable)
{
    LanguageReset reset;
    CStringTable lang;
    lang.Set(105, "Dienst %1!d!");
    SetLanguageStrings(std::make_shared<const CStringTable>(lang));
    EXPECT_EQ(LoadFormatMessage(105, 4), "Dienst 4");
    EXPECT_EQ(LoadBuiltInFormatMessage(105, 4), "QV 4");
}

TEST(LanguageLibrary, ReadsOnlyFilesOfItsOwnFormat)
{
    const QByteArray bytes = CLangLibrary::Serialize(
        {{99, "2.6.0.4"}, {100, QString::fromUtf8("첫째 줄\n둘째\t칸 \\ 끝")}});
    auto table = CLangLibrary::Parse(bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Text(99), "2.6.0.4");
    EXPECT_EQ(table->Text(100), QString::fromUtf8("첫째 줄\n둘째\t칸 \\ 끝"));

    EXPECT_FALSE(CLangLibrary::Parse("99\t2.6.0.4\n"));         // no header line
    EXPECT_FALSE(CLangLibrary::Parse(QByteArray("MZ\x90\x00\x03", 5)));     // an executable is not a library
    EXPECT_FALSE(CLangLibrary::Parse(QByteArray()));
    EXPECT_TRUE(CLangLibrary::Parse("QVSLANG 1\r\n99\t1\r\n"));  // written on Windows

    QTemporaryDir dir;
    const QString path = dir.filePath(CLangLibrary::LibraryFileName("KOR"));
    EXPECT_TRUE(path.endsWith("/QVS Vistrel - KOR.dll"));
    EXPECT_FALSE(CLangLibrary::Load(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    auto loaded = CLangLibrary::Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Text(99), "2.6.0.4");
}

}  // namespace
