// A full configuration document per network family (the family's largest network: every slot holding
// its biggest model, every point assigned in every part), read and written with our stream, and parsed
// by pugixml from the same bytes. Prints MB/s of each and the ratio.
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <malloc.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace {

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
    s.EndStartTag();
    for (const NodePlan& n : plan.nodes) {
        s.StartTag(u"NODE");
        s.Attr(u"id", n.addr);
        s.Attr(u"type", n.type);
        s.Attr(u"desc", n.desc);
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

long PugiParse(const QByteArray& bytes)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf16_le);
    return r ? long(doc.first_child().attribute("type").as_string()[0]) : -1;
}

double Seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of several runs of each; the runs of a and b take turns, so that a load on the machine that
// comes and goes weighs on both alike and their ratio stays fair.
std::pair<double, double> BestSecondsOfTwo(const std::function<void()>& a, const std::function<void()>& b,
                                           int minRuns = 5, double minTotal = 1.0)
{
    double bestA = 1e9, bestB = 1e9, total = 0;
    for (int run = 0; (run < minRuns || total < minTotal) && run <= 200; ++run) {
        const double ta = Seconds(a);
        const double tb = Seconds(b);
        bestA = std::min(bestA, ta);
        bestB = std::min(bestB, tb);
        total += ta + tb;
    }
    return {bestA, bestB};
}

}  // namespace

int main(int argc, char** argv)
{
    // --warm-heap: keep freed memory in the process, so that each run measures the parse and not the
    // kernel handing out fresh pages (pugixml's tree of a large document is hundreds of megabytes).
    const bool warmHeap = argc > 1 && std::strcmp(argv[1], "--warm-heap") == 0;
    if (warmHeap) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    std::printf("heap: %s\n", warmHeap ? "warm (--warm-heap)" : "default");
    FillPntNameTables();
    int famCount = 0;
    const NetFamilyInfo* fams = NetFamilies(&famCount);
    std::printf("%-8s %-22s %6s %9s | %10s %10s %10s | %7s %7s\n", "family", "model x nodes", "", "MB",
                "read MB/s", "pugi MB/s", "write MB/s", "rd/pugi", "wr/rd");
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
        const auto [tRead, tPugi] = BestSecondsOfTwo([&] { sink = sink + ReadDoc(doc); },
                                                     [&] { sink = sink + PugiParse(doc); });
        QByteArray outBytes;
        outBytes.reserve(doc.size() + 1024);
        const auto [tWrite, tRead2] = BestSecondsOfTwo(
            [&] {
                outBytes.resize(0);
                QBuffer out(&outBytes);
                out.open(QIODevice::WriteOnly);
                WriteDoc(plan, out);
            },
            [&] { sink = sink + ReadDoc(doc); });
        if (outBytes != doc || PugiParse(doc) < 0) {
            std::fprintf(stderr, "%s: document mismatch\n", fams[i].docText);
            return 1;
        }
        char what[64];
        std::snprintf(what, sizeof what, "%s x %zu", model->className, plan.nodes.size());
        std::printf("%-8s %-22s %6s %9.2f | %10.1f %10.1f %10.1f | %6.2fx %6.2fx\n", fams[i].docText, what, "",
                    mb, mb / tRead, mb / tPugi, mb / tWrite, tRead / tPugi, tRead2 / tWrite);
        totBytes += mb;
        totRead += tRead;
        totRead2 += tRead2;
        totPugi += tPugi;
        totWrite += tWrite;
    }
    std::printf("%-8s %-22s %6s %9.2f | %10.1f %10.1f %10.1f | %6.2fx %6.2fx\n", "all", "", "", totBytes,
                totBytes / totRead, totBytes / totPugi, totBytes / totWrite, totRead / totPugi, totRead2 / totWrite);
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
        const auto [tNested, tPugi] = BestSecondsOfTwo([&] { sink = sink + ReadDoc(nested); },
                                                       [&] { sink = sink + PugiParse(nested); }, 3, 0.5);
        std::printf("%-8s %-22s %6s %9.2f | %10.1f %10s %10s | %6.2fx %7s  (MB/s over the sound documents' %.1f)\n",
                    "nested", "200000 open unknown", "", mb, mb / tNested, "-", "-",
                    (totBytes / totRead) / (mb / tNested), "", totBytes / totRead);
    }
    std::printf("rd/pugi: our read time over pugixml's parse time (goal <= 2); wr/rd: our read time over our "
                "write time (goal >= 1); nested: its read time per MB over the sound documents' (goal about 1)\n");
    return 0;
}
