// dlgshow <template id>: shows that dialog as the program lays it out (its font, its face colour) until
// it is closed, so that scripts/screenshot.sh can capture it. The input dialogs (185, 208) open with
// their pages on an IO16 / Horvik 20 node; the text SMS page (179) under Unicode with four-digit framing
// bytes, and the UDP page (207) inside it with both peers set; the Brontel I/O window (254) as its class
// fills it for a node of 264 points; every other id shows its template's
// controls as built, without the window's own class.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdio>
#include <memory>

#include "vistrel/assign/CCfigInpt.h"
#include "vistrel/assign/sms/CCfigSmsGTxtTab.h"
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/common/ProgramLook.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"
#include "vistrel/res/DialogTemplate.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/SimulDevices.h"

namespace {

// Service 1 runs a Velmor network with an IO16 at 9 and a Horvik 20 at 7.
class DemoOwner : public ICfigOwner
{
public:
    DemoOwner()
    {
        for (int i = 0; i < 10; ++i)
            m_desc[size_t(i)].m_nSvc = i + 1;
        CNetDesc& d = m_desc[0];
        d.SetNet(NETTYPE_VM, static_cast<CNode**>(nullptr));
        m_array.assign(size_t(d.m_nCapacity), nullptr);
        for (auto [type, addr] : {std::pair{DEVTYPE_VM_IO16, 9}, std::pair{DEVTYPE_VM_HVK20, 7}}) {
            m_nodes.push_back(CreateNode(type, addr));
            m_array[size_t(addr - d.m_nFirstAddr)] = m_nodes.back().get();
        }
        d.SetNet(NETTYPE_VM, m_array.data());
    }
    int ServiceNo() const override { return 1; }
    int NetType() const override { return NETTYPE_VM; }
    const CNetDesc* NetDescs() const override { return m_desc.data(); }
    CCfigNodeTab* NodeTab() const override { return nullptr; }
    CNode* Node(int addr) const { return m_array[size_t(addr - m_desc[0].m_nFirstAddr)]; }

private:
    std::array<CNetDesc, 10> m_desc;
    std::vector<CNode*> m_array;
    std::vector<std::unique_ptr<CNode>> m_nodes;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseProgramLook();
    bool ok = false;
    const unsigned id = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt(&ok) : 0;
    if (!ok || !FindDialogTemplate(id)) {
        std::fprintf(stderr, "usage: dlgshow <template id>\n");
        return 2;
    }
    DemoOwner owner;
    GTxtSettings text;
    // The Brontel I/O node at 5: every point there, odd inputs in alarm, every other output on.
    SimulNode node;
    node.type = DEVTYPE_VM_BTIO;
    node.address = 5;
    node.name = QStringLiteral("Brontel I/O");
    node.commMask = 0x0F;
    node.diagCount = 44;
    node.diagBits.assign(6, 0);
    node.inputCount = node.outputCount = 264;
    for (int i = 0; i < 264; ++i)
        node.inputStates.push_back(i % 2 ? 0x81 : 0x80);
    node.outputStates.assign(66, 0xBB);
    // The window keeps its place in the per-user settings: a folder of its own, not the user's.
    QTemporaryDir settings;
    if (!qEnvironmentVariableIsSet("VISTREL_HKCU_DIR"))
        qputenv("VISTREL_HKCU_DIR", QFile::encodeName(settings.path()));
    std::unique_ptr<CDialog> dlg;
    if (id == 254) {
        RegisterSimulDevices();
        std::unique_ptr<CSimulNodeDlg> w = MakeSimulWindow(0, &node, nullptr);
        if (!w || !w->Open(nullptr))
            return 1;
        node.window = w.get();
        dlg = std::move(w);
    } else if (id == 185)
        dlg = std::make_unique<CCfigInpt>(owner.Node(9), 1, &owner);
    else if (id == 208)
        dlg = std::make_unique<CCfigInpt2>(owner.Node(7), 3, &owner);
    else if (id == 179 || id == 207) {
        text.encoding = 1;
        text.prefix = {QStringLiteral("0002"), QStringLiteral("001B"), QStringLiteral("DDDD"), QString()};
        text.delim = {QStringLiteral("000D"), QStringLiteral("000A"), QString(), QString()};
        text.fill = QStringLiteral("DD");
        if (id == 207) {
            text.commType = 4;
            text.udp.ip = {0xC0A8FAFE, 0xC0A8FBFD};  // 192.168.250.254, 192.168.251.253
        }
        dlg = std::make_unique<CCfigSmsGTxtTab>(text, nullptr);
    }
    else
        dlg = std::make_unique<CDialog>(*FindDialogTemplate(id));
    if (id != 254 && !dlg->BuildAndInit())
        return 1;
    dlg->move(0, 0);
    dlg->show();
    QObject::connect(dlg.get(), &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
