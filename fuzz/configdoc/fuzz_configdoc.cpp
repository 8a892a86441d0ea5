// The configuration documents as the dialog reads them: the input is both another service's document
// (its node list with custom names) and the edited service's own (sections into pages), read into bare
// pages and then through the configuration dialog with every registered page, and written back.
// The dialog's pass costs some fifty times the bare one, so it runs on the first inputs (the seeds, and a
// single input given to reproduce a crash) and on every kDialogEvery-th input after them. What it writes
// is read and written once more: the second document must be the first byte for byte (Kavra's db_ver
// masked, its node page stamps it at every save), since a written document is sound whatever was read.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeFactory.h"

namespace {

class CSkipTab : public CCfigTab
{
public:
    int ReadXml(CXmlStream& xml) override
    {
        QString name, value;
        while (xml.NextAttribute(name, value))
            m_last = value;
        xml.SkipElement();
        return m_last.isEmpty() ? 0 : 147;
    }
    void WriteXml(CXmlStream& xml) override
    {
        xml.StartTag(u"S");
        xml.Attr(u"v", m_last);
        xml.EndEmptyTag();
    }
    QString m_last;
};

class CNodesTab : public CCfigNodeTab
{
public:
    CNodesTab() : CCfigNodeTab(60), m_slots(60), m_array(60, nullptr) {}
    CNode** GetNodeArray() override { return m_array.data(); }
    int ReadXml(CXmlStream& xml) override
    {
        QString name, attr, value;
        for (;;) {
            const int kind = xml.NextTag(name);
            if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"NODES"))
                return 0;
            if (kind != XMLTAG_START || name != u"NODE")
                continue;
            int id = -1, type = -1;
            while (xml.NextAttribute(attr, value))
                (attr == u"id" ? id : type) = value.toInt();
            if (id >= 1 && id <= 60) {
                m_slots[size_t(id - 1)] = CreateNode(type, id, NETTYPE_VM);
                m_array[size_t(id - 1)] = m_slots[size_t(id - 1)].get();
            }
            xml.SkipElement();
        }
    }

private:
    std::vector<std::unique_ptr<CNode>> m_slots;
    std::vector<CNode*> m_array;
};

constexpr long kDialogFirst = 32;
constexpr long kDialogEvery = 32;
long g_inputs = 0;
long g_dialogRuns = 0;

void PrintCounts()
{
    std::fprintf(stderr, "fuzz_configdoc: %ld inputs read, %ld of them through the dialog\n", g_inputs, g_dialogRuns);
}

QTemporaryDir& Root()
{
    static QTemporaryDir dir;
    return dir;
}

// Messages get their default answer; nothing modal runs.
CFakeUiService& Ui()
{
    static CFakeUiService ui;
    return ui;
}

// The dialog with every page, built once: each input is loaded into it as Load does, then saved.
CConfigDlg& Dialog()
{
    static int argc = 1;
    static char name[] = "fuzz_configdoc";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static CConfigDlg* dlg = [] {
        SetUiService(&Ui());
        RegisterVistrelCfigPages();
        auto* d = new CConfigDlg(1);
        d->BuildAndInit();
        return d;
    }();
    (void)app;
    return *dlg;
}

// The dialog loads a document as Load does and saves it; false when the save writes nothing.
bool LoadAndSave(CConfigDlg& dlg, const QString& from, const QString& to)
{
    dlg.LoadNetDescs();
    dlg.LoadDocument(from);
    return dlg.WriteConfigFile(to);
}

QString Written(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    static const QRegularExpression dbVer(QStringLiteral(" db_ver=\"[^\"]*\""));
    if (text.contains(u"<QV_Serv type=\"Kv\""))
        text.replace(dbVer, QStringLiteral(" db_ver=\"\""));
    return text;
}

// A save kept in the working directory, where the fuzzer keeps the input.
void Keep(const QString& from, const char* name)
{
    const QString kept = QDir::current().filePath(QString::fromLatin1(name));
    QFile::remove(kept);
    if (QFile::copy(from, kept))
        std::fprintf(stderr, "fuzz_configdoc: kept %s\n", qPrintable(kept));
}

// The two saves differ: the first line where they do, and both kept to be compared whole.
void ReportSecondSave(const QString& first, const QString& second)
{
    const QStringList a = Written(first).split(u"\r\n"_qs), b = Written(second).split(u"\r\n"_qs);
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::fprintf(stderr, "fuzz_configdoc: the second save differs from the first at line %lld:\n  first:  %s\n  second: %s\n",
                 static_cast<long long>(i + 1), qPrintable(i < a.size() ? a[i] : u"(end)"_qs),
                 qPrintable(i < b.size() ? b[i] : u"(end)"_qs));
    Keep(first, "fuzz_configdoc-first-save.xml");
    Keep(second, "fuzz_configdoc-second-save.xml");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_inputs++ == 0)
        std::atexit(PrintCounts);
    g_RootDir = Root().path();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int service : {1, 2}) {
        QDir().mkpath(CConfigDoc::ServiceFolder(service));
        QFile f(CConfigDoc::ServiceDocPath(service));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 0;
    }
    CConfigDoc doc(1);
    CSkipTab fixed[CFIG_FIXED_COUNT];
    for (int i = 0; i < CFIG_FIXED_COUNT; ++i)
        doc.SetFixedPage(i, &fixed[i]);
    CSkipTab net;
    CNodesTab nodes;
    net.SetOwner(&doc);
    nodes.SetOwner(&doc);
    doc.SetFamilyPages(NETTYPE_VM, &net, &nodes);
    doc.LoadNetDescs();
    doc.ReadConfigFile(CConfigDoc::ServiceDocPath(1));
    // The lookups the pages make through the descriptors.
    for (int net2 = 0; net2 <= 11; ++net2)
        for (int addr = -1; addr <= 201; addr += 17)
            if (const CNodeDesc* n = LookupNetNode(doc.NetDescs(), net2, addr))
                (void)n->GetOutptName(1);

    if (g_inputs > kDialogFirst && g_inputs % kDialogEvery != 0)
        return 0;
    ++g_dialogRuns;
    CConfigDlg& dlg = Dialog();
    Ui().Clear();
    const QString first = QDir(Root().path()).filePath(QStringLiteral("out1.xml"));
    const QString second = QDir(Root().path()).filePath(QStringLiteral("out2.xml"));
    if (!LoadAndSave(dlg, CConfigDoc::ServiceDocPath(1), first))
        return 0;
    if (!LoadAndSave(dlg, first, second)) {
        std::fprintf(stderr, "fuzz_configdoc: the first save could not be read and saved again\n");
        Keep(first, "fuzz_configdoc-first-save.xml");
        std::abort();
    }
    if (Written(second) != Written(first)) {
        ReportSecondSave(first, second);
        std::abort();
    }
    return 0;
}
