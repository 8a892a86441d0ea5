#pragma once
// The Kavra Nodes page (dialog 227): up to 32 cameras at addresses 1 to 32, each with its IP address and
// its logging and image-saving switches. Once a document with the page's section has been written, the
// relay's feed list gets one line per camera of the service and the relay is restarted.
#include <optional>
#include <vector>

#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CIpNodeTraits.h"
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/model/CfigPages.h"

// A camera's two switches.
inline constexpr ValueMeaning kKvNodeValues[] = {
    ValueYesNo(u"logging"),
    ValueYesNo(u"images"),
};

class CKvNodeTraits : public CIpNodeTraits
{
public:
    CKvNodeTraits();

    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    CfigNodeValues NodeValues(const CNode& node) const override;
    // The copy counts the IP address on; the switches are not copied.
    bool DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const override;
    // The NODES start tag's db_ver is not taken: the page keeps its own stamp.
    void ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const override;
    // ip, logging, images (a switch that is neither 0 nor 1 is told, and off).
    void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const override;
    // ` ip="..." logging="%d" images="%d" >`.
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override;
};

class CConfigKvNodeTab : public CCfigNodePage, public ICfigKvNodePage, public ICfigWrittenHook
{
    Q_OBJECT
public:
    enum { IDD = 227 };
    explicit CConfigKvNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigKvNode: the type, the IP address and the two switches.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
    void SetServiceNo(int serviceNo) override { m_serviceNo = serviceNo; }
    // The feed list rewritten for the page's cameras and the relay restarted; a failure is shown.
    bool AfterDocumentWritten() override;
    // Reads the feed list whole; false when there is none or it cannot be read (the outcome says which).
    bool LoadRtspConfig();
    // Writes the list read last, with the page's cameras in place of the service's old lines, and restarts
    // the relay, under a wait cursor: the restart may take up to its bound.
    void SaveRtspConfig();
    // The page's cameras in address order.
    std::vector<RelayFeedNode> FeedNodes();
    // The page brought forward with the camera of a slot selected, its node dialog open on the address.
    void ShowCameraAddress(int slot);

    int m_serviceNo = 0;
    // From LoadRtspConfig to SaveRtspConfig: the list as read, and what became of it.
    std::optional<QByteArray> m_rtspConfig;
    RelayFeedOutcome m_rtspOutcome;

private:
    bool m_focusIp = false;  // the next node dialog opens on its address box
};
