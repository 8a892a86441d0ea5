// A full configuration document per network family (the family's largest network: every slot holding
// its biggest model, every point assigned in every part), read and written with our stream, against
// pugixml parsing the same bytes and walking the tree as our read does (every element visited, every
// name, attribute value and text copied into a QString). Prints MB/s of each and their ratio of
// processor time: the median of several runs with a warmed heap, and beside it the median of a few
// fresh processes. Then the whole tool (qvcfgdoc reading and saving the document through the dialog)
// in a child process: its time and its peak memory over its peak on an empty document. Arguments:
// --tool PATH (the qvcfgdoc to run, default the one built beside this), --no-tool.
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// What reading and saving a document may cost the tool at its peak, per byte of the file.
constexpr double kPeakGoalPerFile = 2.0;

// What one point element carries; names are formed beforehand so that the timed writer only writes.
struct PointPlan {
    const char16_t* elem;
    int id;
    int cond;  // INPT condition 1..3; 0 for the others
    QString desc;
    bool genetec;
    bool onGType;
};

struct NodePlan {
    int addr, type;
    QString desc;
    std::vector<PointPlan> points;
};

struct DocPlan {
    QString typeText;
    std::vector<NodePlan> nodes;
};

int PointCount(const DevModelInfo& m)
{
    return 5 + m.nComm + m.nDiag + m.nInpt * (m.preAlarmSet ? 3 : 2) + m.nOutpt;
}

std::unique_ptr<CNode> MakeNode(int type, int addr)
{
    if (type == DEVTYPE_LD_SU)
        return std::make_unique<CLdSuNode>(addr, LD_MAX_ZONES);
    return CreateNode(type, addr);
}

DocPlan Plan(const NetFamilyInfo& fam, const DevModelInfo** chosen)
{
    int count = 0;
    const DevModelInfo* models = DevModels(&count);
    const DevModelInfo* best = nullptr;
    for (int i = 0; i < count; ++i)
        if (models[i].devFam == fam.devFam && (!best || PointCount(models[i]) > PointCount(*best)))
            best = &models[i];
    *chosen = best;
    int capacity = 0, first = 0, nameId = 0;
    CNetDesc::NetGeometry(fam.netType, &capacity, &first, &nameId);

    DocPlan plan;
    plan.typeText = QString::fromLatin1(fam.docText);
    static const char16_t* const condName[] = {u"Alarm", u"Suprv", u"Pre-Alarm"};
    for (int slot = 0; slot < capacity; ++slot) {
        const std::unique_ptr<CNode> node = MakeNode(best->type, first + slot);
        NodePlan np{node->m_nAddr, node->m_nType, node->GetTypeNameBuiltIn(), {}};
        for (int n = 1; n <= 5; ++n)
            np.points.push_back({u"SMRY", n, 0, node->GetSmryNameBuiltIn(n), true, true});
        for (int n = 1; n <= node->m_nComm; ++n)
            np.points.push_back({u"COMM", n, 0, node->GetCommNameBuiltIn(n), false, true});
        for (int n = 1; n <= node->m_nDiag; ++n)
            np.points.push_back({u"DIAG", n, 0, node->GetDiagNameBuiltIn(n), false, true});
        for (int n = 1; n <= node->m_nInpt; ++n)
            for (int c = 0; c < 3; ++c)
                if (!node->m_pInptAsgn[size_t(c)].empty())
                    np.points.push_back({u"INPT", n, c + 1,
                                         node->GetInptNameBuiltIn(n) + QStringLiteral(", ") + QString::fromUtf16(condName[c]), true, true});
        for (int n = 1; n <= node->m_nOutpt; ++n)
            np.points.push_back({u"OUTPT", n, 0, node->GetOutptNameBuiltIn(n), false, false});
        plan.nodes.push_back(std::move(np));
    }
    return plan;
}

void WriteDoc(const DocPlan& plan, QIODevice& out)
{
    CXmlStream s(&out, XMLSTREAM_WRITE);
    s.StartTag(u"QV_Serv");
    s.Attr(u"type", plan.typeText);
    s.Attr(u"ver", u"2.6.0.4");
    s.EndStartTag();
    s.StartTag(u"NODES");
    s.Attr(u"db_ver", 1700000000);
    // The family attributes that give the largest network, so that the tool reads every node: all 60
    // Velmor addresses, every zone of a sensor unit (a unit read without a count shows 480).
    if (plan.typeText == u"Vm")
        s.Attr(u"net_length", 60);
    s.EndStartTag();
    for (const NodePlan& n : plan.nodes) {
        s.StartTag(u"NODE");
        s.Attr(u"id", n.addr);
        s.Attr(u"type", n.type);
        s.Attr(u"desc", n.desc);
        if (n.type == DEVTYPE_LD_SU)
            s.Attr(u"zones", int(LD_MAX_ZONES));
        s.EndStartTag();
        for (const PointPlan& p : n.points) {
            s.StartTag(p.elem);
            s.Attr(u"id", p.id);
            if (p.cond)
                s.Attr(u"type", p.cond);
            s.Attr(u"desc", p.desc);
            s.EndStartTag(true);
            if (p.elem[0] != u'O') {
                s.StartTag(u"QV_PNT");
                s.Attr(u"net", 2);
                s.Attr(u"node", 17);
                s.Attr(u"type", 515);
                s.Attr(u"pnt", (p.id % 14) + 1);
                s.EndEmptyTag();
            }
            s.StartTag(u"BRANNIC");
            s.Attr(u"pnt", p.id % 1024);
            s.Attr(u"type", 1);
            s.EndEmptyTag();
            s.TextElement(u"GTXT_ON", u"Fence 1 alarm & <gate>");
            s.TextElement(u"GTXT_OFF", u"Fence 1 normal");
            s.StartTag(u"OnG");
            s.Attr(u"pnl", 3);
            s.Attr(u"pnt", p.id % 2048 + 1);
            if (p.onGType)
                s.Attr(u"type", 2);
            s.EndEmptyTag();
            if (p.genetec) {
                s.StartTag(u"GENETEC");
                s.Attr(u"pnt", 1000000 + p.id);
                s.EndEmptyTag();
            }
            s.EndTag(p.elem);
        }
        s.EndTag(u"NODE");
    }
    s.EndTag(u"NODES");
    s.EndTag(u"QV_Serv");
    s.Flush();
}

// Every tag, every attribute and every text, as the section readers take them.
long ReadDoc(QByteArray& bytes)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream s(&buf, XMLSTREAM_READ, &ConfigDocStructure());
    QString name, an, av, text;
    long items = 0;
    for (;;) {
        const int kind = s.NextTag(name);
        if (kind == XMLTAG_EOF)
            break;
        ++items;
        if (kind != XMLTAG_START && kind != XMLTAG_EMPTY)
            continue;
        while (s.NextAttribute(an, av))
            ++items;
        if (kind == XMLTAG_START && name.startsWith(u"GTXT_")) {
            s.ReadText(text);
            items += text.size();
        }
    }
    return items;
}

// pugixml's parse and a walk that takes what our read takes: every element's name, every attribute's
// name and value and every text, each copied into a QString.
long PugiWalk(const QByteArray& bytes)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf16_le))
        return -1;
    QString name, an, av, text;
    long items = 0;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            name = QString::fromUtf8(n.name());
            ++items;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                an = QString::fromUtf8(a.name());
                av = QString::fromUtf8(a.value());
                ++items;
            }
        } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            text = QString::fromUtf8(n.value());
            items += text.size();
        }
        if (pugi::xml_node c = n.first_child()) {
            n = c;
            continue;
        }
        while (n && !n.next_sibling())
            n = n.parent() == doc ? pugi::xml_node() : n.parent();
        if (n)
            n = n.next_sibling();
    }
    return items;
}

// Processor time of the process: steadier than the wall clock on a loaded machine, page faults included.
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double Seconds(const std::function<void()>& f)
{
    const double t0 = CpuSeconds();
    f();
    return CpuSeconds() - t0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The median of several runs of each, after one of each not counted (it warms the heap); the runs of a
// and b take turns, so that a load on the machine that comes and goes weighs on both alike.
std::pair<double, double> MedianSecondsOfTwo(const std::function<void()>& a, const std::function<void()>& b,
                                             int minRuns = 7, double minTotal = 1.0)
{
    a();
    b();
    std::vector<double> ta, tb;
    double total = 0;
    for (int run = 0; (run < minRuns || total < minTotal) && run < 51; ++run) {
        ta.push_back(Seconds(a));
        tb.push_back(Seconds(b));
        total += ta.back() + tb.back();
    }
    return {Median(ta), Median(tb)};
}

struct ChildRun {
    bool ok = false;
    double wallMs = 0, cpuMs = 0, peakMB = 0;
    std::string out;
};

// Starts a program with its standard output on outFd (or /dev/null), its errors on /dev/null when quiet,
// and waits for it: its time and peak memory from the kernel.
ChildRun SpawnAndWait(const std::vector<std::string>& args, int outFd, bool quiet)
{
    ChildRun r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return r;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid)
        return r;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    auto ms = [](const timeval& tv) { return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3; };
    r.cpuMs = ms(ru.ru_utime) + ms(ru.ru_stime);
    r.peakMB = double(ru.ru_maxrss) * 1024.0 / 1e6;  // kilobytes on Linux
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Runs a program to its end and keeps its standard output.
ChildRun RunChild(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    // The write end goes to the child only (dup2 clears its close-on-exec); the read end is drained
    // after the child ended, so its output must fit the pipe: it is one line.
    ChildRun r = SpawnAndWait(args, fds[1], false);
    close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, size_t(n));
    close(fds[0]);
    return r;
}

// --measure PROGRAM ARGS...: runs the program and prints its processor ms, wall ms and peak MB. A
// process that execs keeps the peak of the image it replaced, and a spawned child starts from its
// parent's memory: from this small process, the peak is the program's own, not this benchmark's.
int MeasureRun(int argc, char** argv)
{
    const ChildRun c = SpawnAndWait(std::vector<std::string>(argv, argv + argc), -1, true);
    std::printf("%d %.3f %.3f %.3f\n", c.ok ? 1 : 0, c.cpuMs, c.wallMs, c.peakMB);
    return 0;
}

QByteArray FamilyDocument(const NetFamilyInfo& fam, const DevModelInfo** model)
{
    const DocPlan plan = Plan(fam, model);
    QByteArray doc;
    QBuffer out(&doc);
    out.open(QIODevice::WriteOnly);
    WriteDoc(plan, out);
    return doc;
}

// --fresh FAMILY read|pugi: one timed run in this new process with the default heap; prints seconds.
int FreshRun(int famIndex, const char* side)
{
    int famCount = 0;
    const NetFamilyInfo* fams = NetFamilies(&famCount);
    if (famIndex < 0 || famIndex >= famCount)
        return 2;
    const DevModelInfo* model = nullptr;
    QByteArray doc = FamilyDocument(fams[famIndex], &model);
    long items = 0;
    const bool read = std::strcmp(side, "read") == 0;
    const double t = Seconds([&] { items = read ? ReadDoc(doc) : PugiWalk(doc); });
    // The items taken (tags, attributes, text units) show that both sides went through the whole document.
    std::printf("%.9f %ld\n", t, items);
    return items < 0 ? 1 : 0;
}

// The median of a few fresh processes of each side; 0 when a child failed.
std::pair<double, double> FreshSeconds(const std::string& self, int famIndex, int runs = 3)
{
    std::vector<double> ta, tb;
    for (int k = 0; k < runs; ++k) {
        for (const char* side : {"read", "pugi"}) {
            const ChildRun c = RunChild({self, "--fresh", std::to_string(famIndex), side});
            if (!c.ok)
                return {0, 0};
            (side[0] == 'r' ? ta : tb).push_back(std::atof(c.out.c_str()));
        }
    }
    return {Median(ta), Median(tb)};
}

// The tool on the document as service 1's, saving to another file: the median of a few runs.
ChildRun ToolRun(const std::string& self, const std::string& tool, const QString& root, const QByteArray& doc,
                 int runs = 3)
{
    QFile f(root + QStringLiteral("/Network 1/QV.xml"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(doc) != doc.size())
        return {};
    f.close();
    std::vector<double> wall, cpu, peak;
    ChildRun last;
    for (int k = 0; k < runs; ++k) {
        const ChildRun m = RunChild({self, "--measure", tool, "--root", root.toStdString(), "--service", "1",
                                     "--out", (root + QStringLiteral("/out.xml")).toStdString()});
        int ok = 0;
        if (!m.ok || std::sscanf(m.out.c_str(), "%d %lf %lf %lf", &ok, &last.cpuMs, &last.wallMs, &last.peakMB) != 4 ||
            !ok)
            return {};
        last.ok = true;
        wall.push_back(last.wallMs);
        cpu.push_back(last.cpuMs);
        peak.push_back(last.peakMB);
    }
    last.wallMs = Median(wall);
    last.cpuMs = Median(cpu);
    last.peakMB = Median(peak);
    return last;
}

QByteArray EmptyDocument(const NetFamilyInfo& fam)
{
    QByteArray doc;
    QBuffer out(&doc);
    out.open(QIODevice::WriteOnly);
    CXmlStream s(&out, XMLSTREAM_WRITE);
    s.StartTag(u"QV_Serv");
    s.Attr(u"type", QString::fromLatin1(fam.docText));
    s.EndStartTag();
    s.EndTag(u"QV_Serv");
    s.Flush();
    return doc;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return MeasureRun(argc - 2, argv + 2);
    FillPntNameTables();
    if (argc == 4 && std::strcmp(argv[1], "--fresh") == 0)
        return FreshRun(std::atoi(argv[2]), argv[3]);
    std::string tool;
#ifdef QVCFGDOC_PATH
    tool = QVCFGDOC_PATH;
#endif
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tool") == 0 && i + 1 < argc)
            tool = argv[++i];
        else if (std::strcmp(argv[i], "--no-tool") == 0)
            tool.clear();
        else {
            std::fprintf(stderr, "usage: bench_document [--tool PATH | --no-tool]\n");
            return 2;
        }
    }
    char selfPath[4096] = {};
    const ssize_t selfLen = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    const std::string self = selfLen > 0 ? std::string(selfPath, size_t(selfLen)) : std::string(argv[0]);
    QTemporaryDir root;
    bool runTool = !tool.empty() && root.isValid() && QDir().mkpath(root.filePath(QStringLiteral("Network 1")));
    if (runTool) {
        // The Kavra page's save restarts the relay: the tool gets a systemctl of its own that starts nothing.
        const QString script = root.filePath(QStringLiteral("systemctl"));
        QFile f(script);
        runTool = f.open(QIODevice::WriteOnly) &&
                  f.write("#!/bin/sh\ncase \"$*\" in\n  *LoadState*) echo loaded ;;\n  *ActiveState*) echo inactive ;;\n"
                          "esac\nexit 0\n") > 0 &&
                  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.close();
        qputenv("VISTREL_SYSTEMCTL", script.toUtf8());
    }

    // Freed memory stays in the process, so that each run measures the parse and not the kernel handing
    // out fresh pages (pugixml's tree of a large document is hundreds of megabytes); the fresh-process
    // figure beside it shows what a first read pays.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    int famCount = 0;
    const NetFamilyInfo* fams = NetFamilies(&famCount);
    std::printf("%-8s %-20s %7s | %9s %9s %9s | %7s %7s %6s | %8s %8s %7s %7s %6s %6s\n", "family", "model x nodes",
                "MB", "read MB/s", "pugi MB/s", "wrt MB/s", "rd/pugi", "fresh", "wr/rd", "tool cpu", "tool ms",
                "peak MB", "base MB", "x file", "x goal");
    double totBytes = 0, totRead = 0, totPugi = 0, totWrite = 0, totRead2 = 0;
    volatile long sink = 0;
    for (int i = 0; i < famCount; ++i) {
        const DevModelInfo* model = nullptr;
        const DocPlan plan = Plan(fams[i], &model);
        QByteArray doc;
        {
            QBuffer out(&doc);
            out.open(QIODevice::WriteOnly);
            WriteDoc(plan, out);
        }
        const double mb = double(doc.size()) / 1e6;
        const auto [tRead, tPugi] = MedianSecondsOfTwo([&] { sink = sink + ReadDoc(doc); },
                                                       [&] { sink = sink + PugiWalk(doc); });
        QByteArray outBytes;
        outBytes.reserve(doc.size() + 1024);
        const auto [tWrite, tRead2] = MedianSecondsOfTwo(
            [&] {
                outBytes.resize(0);
                QBuffer out(&outBytes);
                out.open(QIODevice::WriteOnly);
                WriteDoc(plan, out);
            },
            [&] { sink = sink + ReadDoc(doc); });
        if (outBytes != doc || PugiWalk(doc) < 0) {
            std::fprintf(stderr, "%s: document mismatch\n", fams[i].docText);
            return 1;
        }
        const auto [fRead, fPugi] = FreshSeconds(self, i);
        char what[64];
        std::snprintf(what, sizeof what, "%s x %zu", model->className, plan.nodes.size());
        std::printf("%-8s %-20s %7.2f | %9.1f %9.1f %9.1f | %6.2fx %6.2fx %5.2fx |", fams[i].docText, what, mb,
                    mb / tRead, mb / tPugi, mb / tWrite, tRead / tPugi, fPugi > 0 ? fRead / fPugi : 0.0,
                    tRead2 / tWrite);
        if (runTool) {
            const ChildRun base = ToolRun(self, tool, root.path(), EmptyDocument(fams[i]));
            const ChildRun full = ToolRun(self, tool, root.path(), doc);
            const double perFile = (full.peakMB - base.peakMB) / mb;
            if (base.ok && full.ok)
                std::printf(" %8.0f %8.0f %7.1f %7.1f %5.2fx %5.2fx", full.cpuMs, full.wallMs, full.peakMB,
                            base.peakMB, perFile, perFile / kPeakGoalPerFile);
            else
                std::printf(" %8s", "failed");
        }
        std::printf("\n");
        std::fflush(stdout);
        totBytes += mb;
        totRead += tRead;
        totRead2 += tRead2;
        totPugi += tPugi;
        totWrite += tWrite;
    }
    std::printf("%-8s %-20s %7.2f | %9.1f %9.1f %9.1f | %6.2fx %7s %5.2fx |\n", "all", "", totBytes,
                totBytes / totRead, totBytes / totPugi, totBytes / totWrite, totRead / totPugi, "",
                totRead2 / totWrite);
    {
        // A hand-edited slip at its worst: 200 000 unknown start tags nested in NODES, none ended. Read as
        // the dialog reads (with the document's structure), it should cost what a sound document of its
        // size costs.
        QString text = QString::fromUtf16(kXmlDeclaration) + u"\r\n<QV_Serv type=\"Vm\">\r\n <NODES>\r\n"_qs;
        for (int n = 0; n < 200000; ++n)
            text += QStringLiteral("  <GROUP id=\"%1\">\r\n").arg(n);
        text += u" </NODES>\r\n</QV_Serv>\r\n"_qs;
        QByteArray nested(reinterpret_cast<const char*>(u"\uFEFF"), 2);
        nested.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        const double mb = double(nested.size()) / 1e6;
        const auto [tNested, tPugi] = MedianSecondsOfTwo([&] { sink = sink + ReadDoc(nested); },
                                                         [&] { sink = sink + PugiWalk(nested); }, 5, 0.5);
        std::printf("%-8s %-20s %7.2f | %9.1f %9.1f %9s | %6.2fx  per MB: %.2fx the sound documents' (%.1f MB/s)\n",
                    "nested", "200000 open unknown", mb, mb / tNested, mb / tPugi, "-", tNested / tPugi,
                    (totBytes / totRead) / (mb / tNested), totBytes / totRead);
    }
    std::printf(
        "MB/s and ratios of processor time.\n"
        "rd/pugi: our read's time over pugixml's parse plus a walk that copies every name, attribute value\n"
        "  and text into a QString, median of runs with a warmed heap (goal <= 0.75 on every family);\n"
        "  fresh: the same, median of 3 new processes with the default heap each.\n"
        "wr/rd: our read's time over our write's (goal >= 1). nested: its read time per MB over the sound\n"
        "  documents' (goal <= 1.5).\n"
        "tool: qvcfgdoc reading the document through the dialog and saving it to another file, in a child\n"
        "  process, median of 3: processor time (user + system) and wall ms; peak MB its maximum resident size\n"
        "  (the kernel's figure), base MB the same on an empty document of the family; x file = (peak - base)\n"
        "  over the file's size: the memory the document costs the tool; x goal = x file over its goal of %.1f\n"
        "  (at most 1.00 meets it; the goal is set on the largest network, Vm).\n",
        kPeakGoalPerFile);
    return 0;
}
