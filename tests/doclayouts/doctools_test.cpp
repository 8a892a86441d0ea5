// Each family's full document run through the XML tools this system ships (formatters, a canonicaliser,
// a command-line editor, the scripting libraries' parse-and-write), then read and saved by the document
// tool: it writes what it writes for the sound document (or for the document with the edit made), and
// says nothing but that the file came in another encoding. Every document it saves is XML: xmllint
// reads it without a word. A tool that is not installed (scripts/install-deps.sh installs them) skips.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include "tests/support/DocSlips.h"
#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/PntNameTables.h"

namespace {

using docslips::Saved;

struct Tool {
    const char* name;
    QStringList command;  // the file's path appended; the output on stdout
    bool edit = false;    // sets KEEP_ALIVE's enable to 0
};

const char* const kEt =
    "import sys, xml.etree.ElementTree as ET\n"
    "ET.parse(sys.argv[1]).write(sys.stdout.buffer, encoding='UTF-8', xml_declaration=True)\n";
const char* const kLxml =
    "import sys, lxml.etree as ET\n"
    "ET.parse(sys.argv[1]).write(sys.stdout.buffer, encoding='UTF-8', xml_declaration=True)\n";

const Tool kTools[] = {
    {"xmllint --format", {u"xmllint"_qs, u"--format"_qs}},
    {"xmllint --c14n", {u"xmllint"_qs, u"--c14n"_qs}},
    {"xmlstarlet fo", {u"xmlstarlet"_qs, u"fo"_qs}},
    {"xmlstarlet ed", {u"xmlstarlet"_qs, u"ed"_qs, u"-u"_qs, u"//KEEP_ALIVE/@enable"_qs, u"-v"_qs, u"0"_qs}, true},
    {"Python ElementTree", {u"python3"_qs, u"-c"_qs, QLatin1String(kEt)}},
    {"Python lxml", {u"python3"_qs, u"-c"_qs, QLatin1String(kLxml)}},
};

// The interpreter the system ships (its libraries are the ones installed), else the first on the path.
QString Executable(const QString& name)
{
    if (name == u"python3" && QFile::exists(u"/usr/bin/python3"_qs))
        return u"/usr/bin/python3"_qs;
    return QStandardPaths::findExecutable(name);
}

struct Ran {
    bool ok = false;
    QByteArray out, err;
};

Ran RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not finish";
        return r;
    }
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

class DocToolsTest : public docslips::DocSweepBase
{
protected:
    // xmllint reads the file saved without a word; empty when it does.
    QString NotXml(const QString& written)
    {
        if (m_xmllint.isEmpty())
            return {};
        const QString path = m_dir.filePath(u"saved.xml"_qs);
        QString text = QString(written).replace(u"\r\n"_qs, u"\n"_qs);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        WriteFileBytes(path, Utf16Doc(text));
        const Ran r = RunTool(m_xmllint, {u"--noout"_qs, path});
        return r.ok && r.err.isEmpty() ? QString() : QString::fromUtf8(r.err).left(300);
    }

    QString m_xmllint = QStandardPaths::findExecutable(u"xmllint"_qs);
};

TEST_P(DocToolsTest, WhatTheToolsWriteReadsAsTheSoundDocument)
{
    const QString sound = Sound();
    QString edited = sound;
    edited.replace(u"<KEEP_ALIVE enable=\"1\""_qs, u"<KEEP_ALIVE enable=\"0\""_qs);
    ASSERT_NE(edited, sound);
    const Saved& twin = Twin(sound);
    const Saved& editTwin = Twin(edited);
    ASSERT_EQ(twin.rc, 0);
    ASSERT_EQ(twin.out, QString()) << "the sound document is not read sound";
    ASSERT_NE(editTwin.written, twin.written) << "the edit is not saved";
    EXPECT_EQ(NotXml(twin.written).toStdString(), "") << "the sound document's save";

    const QString input = m_dir.filePath(u"input.xml"_qs);
    ASSERT_TRUE(WriteFileBytes(input, Utf16Doc(sound)));
    QStringList missing;
    for (const Tool& tool : kTools) {
        const QString program = Executable(tool.command.front());
        if (program.isEmpty() ||
            (tool.command.last().contains(u"lxml"_qs) && !RunTool(program, {u"-c"_qs, u"import lxml"_qs}).ok)) {
            missing << QLatin1String(tool.name);
            continue;
        }
        const Ran ran = RunTool(program, tool.command.mid(1) << input);
        if (!ran.ok) {
            ADD_FAILURE() << tool.name << " failed: " << ran.err.toStdString();
            continue;
        }
        const Saved got = SaveBytes(ran.out);
        const Saved& want = tool.edit ? editTwin : twin;
        QStringList problems = got.out.split(u'\n', Qt::SkipEmptyParts);
        problems.removeAll(QStringLiteral("problem %1").arg(IDS_DOC_REENCODED));
        QString what;
        QTextStream why(&what);
        if (got.rc != want.rc)
            why << "rc " << got.rc << " (sound " << want.rc << ") " << got.err;
        else if (problems != want.out.split(u'\n', Qt::SkipEmptyParts))
            why << "problems \"" << got.out.simplified() << "\", the sound's \"" << want.out.simplified() << '"';
        else if (got.err != want.err)
            why << "messages \"" << got.err.simplified() << "\", the sound's \"" << want.err.simplified() << '"';
        else if (got.written != want.written)
            why << "written differs: " << FirstDifference(got.written, want.written);
        else if (const QString notXml = NotXml(got.written); !notXml.isEmpty())
            why << "the save is no XML: " << notXml;
        EXPECT_EQ(what.toStdString(), "") << GetParam() << " through " << tool.name;
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed: " << missing.join(u", "_qs).toStdString();
}

// The full document as it stands holds a reference XML cannot hold: Save must not write it back so.
TEST_P(DocToolsTest, SaveWritesXml)
{
    if (m_xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    Sound();
    const Saved& saved = Twin(docslips::Fixture(GetParam()));
    ASSERT_EQ(saved.rc, 0);
    EXPECT_EQ(NotXml(saved.written).toStdString(), "");
}

// A language library whose point names hold every character of markup: the families that write their
// point descriptions in the language on screen write them escaped, every family's save is XML, and it
// reads back as the same document.
TEST_P(DocToolsTest, SaveUnderALanguageWithMarkupInPointNamesWritesXml)
{
    if (m_xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    const QString markup = u"<&>\"' "_qs;
    QList<QPair<unsigned, QString>> texts;
    auto name = [&](int id) {
        if (id > 0)
            texts.append({unsigned(id), markup + LoadBuiltInString(unsigned(id))});
    };
    for (int t = 0; t < PNT_TBL_COUNT; ++t) {
        const PntTable table = PntNameTable(t);
        for (int i = 0; i < table.count; ++i) {
            const PntNameDesc& d = table.data[i];
            name(d.strId);
            if (d.kind == PNTNAME_STRID)
                name(d.param1);
            if (d.kind == PNTNAME_INT_STRID)
                name(d.param2);
        }
    }
    for (int id = 325; id <= 327; ++id)  // the input conditions
        name(id);
    const QString library = m_dir.filePath(CLangLibrary::LibraryFileName(u"MRK"_qs));
    ASSERT_TRUE(WriteFileBytes(library, CLangLibrary::Serialize(texts)));
    auto table = CLangLibrary::Load(library);
    ASSERT_TRUE(table);
    struct LanguageBack {
        ~LanguageBack() { SetLanguageStrings(nullptr); }
    } back;
    SetLanguageStrings(table);

    const QString sound = Sound();
    const Saved first = Save(sound);
    ASSERT_EQ(first.rc, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QString());
    if (m_netType == NETTYPE_KV || m_netType == NETTYPE_SNV) {
        EXPECT_TRUE(first.written.contains(u"desc=\"&lt;&amp;&gt;&quot;&apos; "_qs)) << "no point name of the language";
    }
    EXPECT_EQ(NotXml(first.written).toStdString(), "");
    const Saved again = SaveBytes(Utf16Doc(QString(first.written).replace(u"\r\n"_qs, u"\n"_qs)));
    EXPECT_EQ(again.rc, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QString()) << "the saved file is not read as it was written";
    EXPECT_TRUE(again.written == first.written) << FirstDifference(again.written, first.written).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, DocToolsTest, DOCSWEEP_FAMILIES);

}  // namespace
