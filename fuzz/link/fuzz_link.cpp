// Random byte streams, cut into random segments, through the link's frame reassembly and the service
// page's handling of every message that comes out of it.
//
// Input: the first byte chooses the trace level; then repeated [segment length][that many bytes];
// each segment is what one read from the socket could return, handed over while the link keeps
// reading, as the level-triggered notifications do.
#include <QApplication>
#include <cstdint>
#include <cstdlib>

#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CServiceTab.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/simul/CSimulDlg.h"

namespace {

// A link fed from memory instead of a socket.
class CFedLink : public CQVSocket {
 public:
  using CQVSocket::CQVSocket;
  int Receive(void* buf, int len) override
  {
    const size_t n = std::min(static_cast<size_t>(len), avail);
    std::memcpy(buf, data, n);
    data += n;
    avail -= n;
    return static_cast<int>(n);
  }
  void Feed(const uint8_t* p, size_t n)
  {
    data = p;
    avail = n;
    // At most one header and one body per notification; more notifications while bytes remain.
    for (int guard = 0; avail > 0 && guard < 100000; ++guard) OnReceive(0);
  }

 private:
  const uint8_t* data = nullptr;
  size_t avail = 0;
};

class CNullHost : public IServiceTabHost {
 public:
  QPixmap LedPicture(int) const override { return QPixmap(); }
  void ClearTabHighlight(int) override {}
  int EventPort() const override { return 1234; }
  void SetMainTitle(const QString&) override {}
};

// Trace lines are formatted (a sink is installed) but dropped.
class CNullSink : public ITraceSink {
 public:
  void AddLine(uint32_t, const QString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_link";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  static CNullSink sink;
  SetTraceSink(&sink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  g_TraceLevel = data[0] & 3;
  // Building a page is costly: one serves a run of inputs, so state also carries from one to the next.
  static CNullHost host;
  static std::unique_ptr<CServiceTab> pages;
  static int uses = 0;
  if (!pages || ++uses % 64 == 0) {
    pages = std::make_unique<CServiceTab>(&host);
    pages->Create();
    // An open simulation window receives the simulation replies.
    auto simul = std::make_unique<CSimulDlg>(0, pages->m_nNodes, pages->m_nodeType, pages->m_nodeAddr,
                                             pages->m_nodeName, pages.get());
    simul->Create();
    pages->SetSimulDlg(std::move(simul));
  }
  CServiceTab& page = *pages;
  CFedLink link(&page);
  size_t pos = 1;
  while (pos < size) {
    // The split length first, then what is left after it: never past the input.
    const size_t want = size_t(data[pos]) + 1;
    ++pos;
    const size_t n = std::min(want, size - pos);
    link.Feed(data + pos, n);
    pos += n;
    QCoreApplication::sendPostedEvents(&page);
  }
  QCoreApplication::sendPostedEvents();
  // Whatever arrived, the tables hold within their bounds.
  if (page.m_nNodes < 0 || page.m_nNodes > CServiceTab::kMaxNodes) std::abort();
  for (int i = 0; i < page.LoopListCount(); ++i)
    if (page.LoopListLength(i) > CServiceTab::kLoopListMax) std::abort();
  return 0;
}
