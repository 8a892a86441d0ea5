#pragma once
// The Ostrel Nodes page (dialog 162): addresses 0 to 127, each node on a loop of the interface or, when
// the network is a star of TCP/IP links, at its own IP address and TCP port.
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CIpNodeTraits.h"

// A node's loop: one of the interface's four.
inline constexpr ValueMeaning kOsNodeValues[] = {
    ValueRange(u"loop", 1, 4),
};

class COsNodeTraits : public CIpNodeTraits
{
public:
    COsNodeTraits();

    // Loop, IP address, and the TCP port when it is not 0; the IP text is always on.
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    CfigNodeValues NodeValues(const CNode& node) const override;
    // The IP text in star mode, the loop text otherwise.
    QString RowSuffix(const CNode& node, bool showIp) const override;
    // loop (another is told, and the node is on loop 1), ip, tcp (16 bits).
    void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const override;
    // ` loop="%d" ip="..." tcp="%d">`.
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override;
};

class CCfigOsNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 162 };
    explicit CCfigOsNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigOsNode: the type, the loop, the IP address and the port.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
};
