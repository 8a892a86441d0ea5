// The configuration dialog on the largest document of each family that has a node page (every slot
// holding its biggest model, every point assigned in every part): opening the dialog on it (tree
// filled), reading it again, writing it, and with the dialog on screen the steps a user takes (a switch
// to the Nodes tab, one node drop and one point double-click whose dialog closes with OK, each with its
// repaint), beside a raw CXmlStream read of the same bytes. A family without a page of its own is measured on the
// engine's plain traits. Prints milliseconds, the ratios to the raw read (read/x, write/x), what opening
// costs beyond it (open-x, each side the best of three runs) and that over its goal of 100 ms (x goal),
// and what the first of the three opens cost beyond it (1st-x). Arguments: the families to measure
// ("Vm Px", default all) and --cpu for the process's processor time instead of the wall clock.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/CfigPointDlgs.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

// --cpu: the process's processor time instead of the wall clock (steadier on a loaded machine); all its
// threads count, so that work handed to another thread is not missed.
bool g_cpuTime = false;

// What opening may cost beyond the plain read of the document, in processor time.
constexpr double kOpenGoalMs = 100.0;

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Ms(const std::function<void()>& f)
{
    if (g_cpuTime) {
        const double t0 = ProcessCpuMs();
        f();
        return ProcessCpuMs() - t0;
    }
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int PointCount(const DevModelInfo& m)
{
    return 5 + m.nComm + m.nDiag + m.nInpt * (m.preAlarmSet ? 3 : 2) + m.nOutpt;
}

const DevModelInfo* Biggest(int devFam)
{
    int count = 0;
    const DevModelInfo* models = DevModels(&count);
    const DevModelInfo* best = nullptr;
    for (int i = 0; i < count; ++i)
        if (models[i].devFam == devFam && (!best || PointCount(models[i]) > PointCount(*best)))
            best = &models[i];
    return best;
}

// The document of a family: every slot with the biggest model, every point element with all parts.
QByteArray BigDocument(const NetFamilyInfo& fam, const DevModelInfo& model)
{
    int capacity = 0, first = 0;
    CNetDesc::NetGeometry(fam.netType, &capacity, &first, nullptr);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream s(&buf, XMLSTREAM_WRITE);
        s.StartTag(u"QV_Serv");
        s.Attr(u"type", QString::fromLatin1(fam.docText));
        s.Attr(u"ver", g_VersionText);
        s.EndStartTag();
        s.StartTag(u"NODES");
        s.Attr(u"db_ver", 1700000000);
        // The family attributes that give the largest network: all 60 Velmor addresses.
        if (fam.netType == NETTYPE_VM)
            s.Attr(u"net_length", 60);
        s.EndStartTag();
        for (int slot = 0; slot < capacity; ++slot) {
            std::unique_ptr<CNode> node = model.type == DEVTYPE_LD_SU
                                              ? std::make_unique<CLdSuNode>(first + slot, LD_MAX_ZONES)
                                              : CreateNode(model.type, first + slot);
            s.StartTag(u"NODE");
            s.Attr(u"id", node->m_nAddr);
            s.Attr(u"type", node->m_nType);
            s.Attr(u"desc", node->GetTypeNameBuiltIn());
            // Every zone of a sensor unit shown (a unit read without a count shows 480).
            if (model.type == DEVTYPE_LD_SU)
                s.Attr(u"zones", int(LD_MAX_ZONES));
            s.EndStartTag();
            auto point = [&](const char16_t* elem, int id, int cond, bool qv) {
                s.StartTag(elem);
                s.Attr(u"id", id);
                if (cond)
                    s.Attr(u"type", cond);
                s.EndStartTag(true);
                if (qv) {
                    s.StartTag(u"QV_PNT");
                    s.Attr(u"net", 1);
                    s.Attr(u"node", first);
                    s.Attr(u"type", model.type);
                    s.Attr(u"pnt", 1);
                    s.EndEmptyTag();
                }
                s.StartTag(u"BRANNIC");
                s.Attr(u"pnt", id % 1024);
                s.Attr(u"type", 1);
                s.EndEmptyTag();
                s.TextElement(u"GTXT_ON", u"Fence 1 alarm & <gate>");
                s.TextElement(u"GTXT_OFF", u"Fence 1 normal");
                s.StartTag(u"OnG");
                s.Attr(u"pnl", 3);
                s.Attr(u"pnt", id % 2048 + 1);
                s.Attr(u"type", 2);
                s.EndEmptyTag();
                s.EndTag(elem);
            };
            for (int n = 1; n <= 5; ++n)
                point(u"SMRY", n, 0, true);
            for (int n = 1; n <= node->m_nComm; ++n)
                point(u"COMM", n, 0, true);
            for (int n = 1; n <= node->m_nDiag; ++n)
                point(u"DIAG", n, 0, true);
            for (int n = 1; n <= node->m_nInpt; ++n)
                for (int c = 0; c < 3; ++c)
                    if (!node->m_pInptAsgn[size_t(c)].empty())
                        point(u"INPT", n, c + 1, true);
            for (int n = 1; n <= node->m_nOutpt; ++n)
                point(u"OUTPT", n, 0, false);
            s.EndTag(u"NODE");
        }
        s.EndTag(u"NODES");
        s.EndTag(u"QV_Serv");
    }
    return buf.data();
}

void RawRead(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    CXmlStream xml(&buf, XMLSTREAM_READ);
    QString name, attr, value;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF)
            break;
        while (xml.NextAttribute(attr, value)) {
        }
        if (kind == XMLTAG_START && (name == u"GTXT_ON" || name == u"GTXT_OFF"))
            xml.ReadText(value);
    }
}

CDlgTemplate PlainNodePageTemplate()
{
    CDlgTemplate t;
    t.styles.insert(QStringLiteral("child"));
    t.cx = 300;
    t.cy = 200;
    CDlgItemTemplate tree;
    tree.kind = CtlKind::TreeView;
    tree.id = CCfigNodePage::IDC_TREE;
    tree.cx = 290;
    tree.cy = 190;
    t.items.push_back(tree);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CFakeUiService ui;
    SetUiService(&ui);
    RegisterVistrelCfigPages();
    SetCfigPointDlgRunner([](const CfigPointDlgArgs&) { return IDOK; });
    QTemporaryDir root;
    g_RootDir = root.path();
    QDir().mkpath(root.filePath(QStringLiteral("Network 1")));
    const QString path = root.filePath(QStringLiteral("Network 1/QV.xml"));
    const QString outPath = root.filePath(QStringLiteral("out.xml"));

    QStringList families = QApplication::arguments().mid(1);
    g_cpuTime = families.removeAll(QStringLiteral("--cpu")) > 0;
    {
        // The process as the program is when Configure is clicked: its main window made, so the
        // templates read and the fonts loaded. One dialog on no document, not timed, so that the first
        // family measured does not carry them alone.
        CConfigDlg warm(1);
        warm.BuildAndInit();
    }
    std::printf("%-8s %-12s %9s %8s %8s %8s %6s %8s %8s %7s %7s %8s %8s %8s %7s\n", "family", "page", "bytes",
                "raw ms", "open ms", "open-x", "x goal", "1st-x", "read ms", "read/x", "write/x", "write ms", "tab ms", "drop ms", "dbl ms");
    // A drop or double-click that did not happen shows as -1.
    int count = 0;
    const NetFamilyInfo* fams = NetFamilies(&count);
    for (int i = 0; i < count; ++i) {
        const NetFamilyInfo& fam = fams[i];
        if (CfigFamilyIndex(fam.netType) < 0)
            continue;
        // An argument names the families to measure ("Vm Px").
        if (!families.isEmpty() && !families.contains(QString::fromLatin1(fam.docText)))
            continue;
        const DevModelInfo* model = Biggest(fam.devFam);
        if (!model)
            continue;
        const bool own = bool(FindCfigPageFactory(CFIG_ROLE_NODE, fam.netType));
        if (!own) {
            const int netType = fam.netType;
            RegisterCfigPage(CFIG_ROLE_NODE, netType, [netType](ICfigOwner* o) {
                return std::make_unique<CCfigNodePage>(PlainNodePageTemplate(),
                                                       std::make_unique<CCfigNodeTraits>(netType), o);
            });
        }
        const QByteArray bytes = BigDocument(fam, *model);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
        f.close();

        double raw = 1e30;
        for (int k = 0; k < 3; ++k)
            raw = std::min(raw, Ms([&] { RawRead(bytes); }));
        // Opened as the raw read is taken, best of 3, each a new dialog on memory the one before gave
        // back; the first, on memory the process may never have touched, is shown beside it.
        std::unique_ptr<CConfigDlg> made;
        double first = 0, open = 1e30;
        for (int k = 0; k < 3; ++k) {
            made.reset();
            made = std::make_unique<CConfigDlg>(1);
            const double t = Ms([&] { made->BuildAndInit(); });
            if (k == 0)
                first = t;
            open = std::min(open, t);
        }
        CConfigDlg& dlg = *made;
        double read = 1e30;
        for (int k = 0; k < 2; ++k)
            read = std::min(read, Ms([&] {
                                dlg.SetPagesDefaults();
                                dlg.ReadConfigFile(path);
                            }));
        const double write = Ms([&] { dlg.WriteConfigFile(outPath); });
        // The dialog on screen: the steps below include their repaint.
        dlg.show();
        QApplication::processEvents();
        const double tab = Ms([&] {
            dlg.TabCtrl().SetCurSel(CConfigDlg::TAB_NODES);
            dlg.SendCommand(CConfigDlg::IDC_TABS, TCN_SELCHANGE);
            QApplication::processEvents();
        });
        CCfigNodeTab* page = dlg.m_pNodeTab;
        double drop = -1, dbl = -1;
        if (page && page->RowCount() >= 1) {
            // The last shown row gets a node of another type of the family (not timed); dropping it on
            // the first row replaces the node every reference of the document targets: its removal
            // steps, the purge over every node and the refresh of every row.
            const int last = page->RowCount() - 1;
            const int lastAddr = page->FirstAddr() + last;
            int models = 0;
            const DevModelInfo* all = DevModels(&models);
            for (int m = 0; m < models; ++m) {
                if (last == 0 || all[m].devFam != fam.devFam || all[m].type == model->type ||
                    !page->Traits().CreateNode(all[m].type, lastAddr))
                    continue;
                page->SetNodeType(page->NodeRow(last), lastAddr, all[m].type, CfigNodeValues());
                if (!page->BeginDrag(page->NodeRow(last), false))
                    break;
                const double t = Ms([&] {
                    page->DragOver(page->NodeRow(0));
                    if (!page->Drop())
                        page->CancelDrag();
                    QApplication::processEvents();
                });
                if (page->GetNode(0) && page->GetNode(0)->m_nType == all[m].type)
                    drop = t;
                break;
            }
            if (drop < 0) {
                // A family of one type has no node drop: an input copied onto the next with Ctrl.
                CfigTreeItem from = page->FindPointRow(page->FirstAddr(), TREEITEM_INPT, 1);
                CfigTreeItem to = page->FindPointRow(page->FirstAddr(), TREEITEM_INPT, 2);
                if (from && to && page->BeginDrag(from, true)) {
                    const double t = Ms([&] {
                        page->DragOver(to);
                        if (!page->Drop())
                            page->CancelDrag();
                        QApplication::processEvents();
                    });
                    drop = t;
                }
            }
            // A point of the node before it: its dialog closes with OK and its row is refreshed.
            CfigTreeItem pt = page->FindPointRow(std::max(page->FirstAddr(), lastAddr - 1), TREEITEM_INPT, 1);
            if (pt)
                dbl = Ms([&] {
                    page->OnDblClk(pt);
                    QApplication::processEvents();
                });
        }
        std::printf("%-8s %-12s %9lld %8.1f %8.1f %8.1f %5.2fx %8.1f %8.1f %7.2f %7.2f %8.1f %8.2f %8.2f %7.2f\n",
                    fam.docText, own ? "own page" : "plain traits", static_cast<long long>(bytes.size()), raw, open,
                    open - raw, (open - raw) / kOpenGoalMs, first - raw, read, read / raw, write / raw, write, tab, drop, dbl);
        std::fflush(stdout);
        if (!own)
            UnregisterCfigPage(CFIG_ROLE_NODE, fam.netType);
    }
    std::printf(
        "%s, in ms.\n"
        "raw: a plain CXmlStream read of the document's bytes in memory, every tag, attribute and point text\n"
        "  taken (best of 3).\n"
        "open: a new dialog built and initialised with the document as service 1's: every page and\n"
        "  control made, the file read from disk and checked, every section read into its page, the other\n"
        "  services' documents looked for, the node tree filled. Best of 3, as raw, each a new dialog after\n"
        "  the one before was closed; after one dialog on no document (not timed) has read the templates\n"
        "  and loaded the fonts, as the main window has when Configure is clicked.\n"
        "open-x: open - raw, what opening costs beyond the plain read. x goal: open-x over its goal of\n"
        "  %.0f ms of processor time (at most 1.00 meets it; the goal holds for --cpu).\n"
        "1st-x: the first of the three opens - raw: it also pays for memory the process takes from the\n"
        "  system for the first time (the file's bytes above all), which the later opens and raw reuse.\n"
        "read/x, write/x: the dialog's read of the file again (best of 2) and its write of the document, over\n"
        "  the raw read. tab, drop, dbl: the Nodes tab shown, one node dropped on another (or an input\n"
        "  copied onto the next), one point's dialog closed with OK, each with its repaint (-1: not done).\n",
        g_cpuTime ? "Processor time of the whole process (--cpu)" : "Wall-clock time (--cpu for processor time)",
        kOpenGoalMs);
    SetUiService(nullptr);
    return 0;
}
