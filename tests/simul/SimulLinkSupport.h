#pragma once
// A service page linked to the service stand-in over loopback, for tests of the simulation windows.
#include <memory>
#include <string>

#include "QvStandIn.h"
#include "SimCountsFromModels.h"
#include "vistrel/app/CServiceTab.h"
#include "vistrel/framework/core/FwTestSupport.h"

// The main window as a page needs it, doing nothing.
class CNullServiceHost : public IServiceTabHost {
 public:
  QPixmap LedPicture(int) const override { return QPixmap(); }
  void ClearTabHighlight(int) override {}
  int EventPort() const override { return 0; }
  void SetMainTitle(const QString&) override {}
};

// Starts service 1 of the stand-in with these nodes (counts from the device models), on a free port or
// on the given one; false when it cannot listen.
inline bool StartSimStandIn(const std::vector<qvs::NodeScript>& nodes, int keepAliveMs, std::unique_ptr<qvs::StandIn>& s,
                            int port = 0)
{
  qvs::ServiceScript svc = qvs::DefaultService(1);
  svc.nodes = nodes;
  svc.family = 9;  // no loop-side lists to ask for
  qvs::Options o;
  o.basePort = port ? port - 1 : 0;
  o.services = {svc};
  o.simKeepAliveMs = keepAliveMs;
  o.simCounts = qvs::SimCountsFromModels;
  s = std::make_unique<qvs::StandIn>(o);
  std::string err;
  return s->Start(&err);
}

// Such a stand-in and a page linked to it; false when the page did not get the node list and a run
// status in time.
inline bool StartLinkedPage(const std::vector<qvs::NodeScript>& nodes, int keepAliveMs, IServiceTabHost* host,
                            std::unique_ptr<qvs::StandIn>& s, std::unique_ptr<CServiceTab>& page)
{
  if (!StartSimStandIn(nodes, keepAliveMs, s)) return false;
  page = std::make_unique<CServiceTab>(host);
  page->Create();
  page->SetServicePort(s->Port(1));
  page->SetRetries(1);
  page->Connect();
  return PumpUntil([&] { return page->m_nNodes == static_cast<int>(nodes.size()) && page->RunStatus() >= 0; }, 10000);
}
