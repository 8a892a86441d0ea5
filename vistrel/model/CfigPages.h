#pragma once
// What the configuration dialog calls on its fixed pages beyond the page base: each page implements the
// interface of its role next to CCfigTab, and the dialog finds it with a dynamic_cast, so a page that
// lacks it (a stand-in) is simply not asked.
#include <QString>
#include <vector>

#include "vistrel/model/NodeRecords.h"

class CXmlStream;
class QIODevice;

// The SMS page (dialog 134).
class ICfigSmsPage
{
public:
    virtual ~ICfigSmsPage() = default;
    // Inserts or removes the OnGuard sub-page as OnGuard is configured or not.
    virtual void UpdateOnGuardPage() = 0;
    // Every SMS client whose output is on node (service, node) is reset to the edited service, no node,
    // no output; the TCP/IP sub-page's lists are refreshed.
    virtual void ClearQVOutputsTo(int service, int node) = 0;
    // The TCP/IP sub-page: refill the output lists from the descriptors and take back the selections.
    virtual void RefreshQVOutputs() = 0;
    // The TCP/IP sub-page: enable the lists by their check boxes; "Advanced" only on Lumeda.
    virtual void UpdateControls() = 0;
};

// The Redundancy page (dialog 136).
class ICfigRedunPage
{
public:
    virtual ~ICfigRedunPage() = default;
    // Reads REDUN after its start (the kind the stream gave: every element is a start, however
    // written); 0 or a string-table id.
    virtual int ReadXml(CXmlStream& stream, int tagKind) = 0;
    virtual void UpdateOnGuardPage() = 0;
    // The partner-offline output becomes empty when it is on that service.
    virtual void ClearQVOutputsToNet(int service) = 0;
    // The output sub-page: network and node now selected (its own assignment as the controls show it).
    virtual QVPnt QVOutputSelection() const = 0;
    virtual void SetQVOutputSelection(int net, int node) = 0;
    // The output sub-page refilled: network list from the descriptors, then its own assignment shown.
    virtual void RefillQVOutput() = 0;
    // The "Mate Offline" line of the Genetec report.
    virtual void ExportGenetec(QIODevice& file) = 0;
};

// The QVS Link page (dialog 193).
class ICfigXBarPage
{
public:
    virtual ~ICfigXBarPage() = default;
    // Rewrites the output column of the link list.
    virtual void RefreshList() = 0;
    // Every stored output reference to node (service, node) becomes empty.
    virtual void ClearQVOutputsTo(int service, int node) = 0;
};

// The Kavra node page (dialog 227): it uses the edited service's number as its own network number.
class ICfigKvNodePage
{
public:
    virtual ~ICfigKvNodePage() = default;
    virtual void SetServiceNo(int serviceNo) = 0;
};

// A family's network page: the node page reads its interface type (e.g. 3, nodes reached at their own
// IP addresses, makes the node rows show their addresses).
class ICfigNetPage
{
public:
    virtual ~ICfigNetPage() = default;
    // The page's m_commType as it stands (the document's comm_type or the page's default).
    virtual int CommType() const = 0;
};

