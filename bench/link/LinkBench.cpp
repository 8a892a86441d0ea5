// Frames per second that a service page takes in and decodes, against a plain blocking read loop over
// the same stream from the same stand-in: both read communication-state replies of 32 nodes, and both
// decode every entry with the page's decoder. Beside the rates: the page's allocations per frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "QvStandIn.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CServiceTab.h"

namespace {

// Allocations made on the page's (the main) thread; the stand-in's threads are not counted.
std::atomic<long> g_allocs{0};
thread_local bool t_countAllocs = false;

}  // namespace

void* operator new(std::size_t n)
{
  if (t_countAllocs) g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using qvs::Bytes;

constexpr int kNodes = 32;

class CBenchHost : public IServiceTabHost {
 public:
  QPixmap LedPicture(int) const override { return QPixmap(); }
  void ClearTabHighlight(int) override {}
  int EventPort() const override { return 0; }
  void SetMainTitle(const QString&) override {}
};

Bytes CommBody(uint8_t comm)
{
  Bytes b{0xD2};
  for (int i = 1; i <= kNodes; ++i) b.insert(b.end(), {static_cast<uint8_t>(i), 0, comm, 2, 4});
  return b;
}

// The condition is looked at once a millisecond: a check that takes the stand-in's lock on every turn
// of the loop would hold up the stand-in's sending, not measure the page.
bool PumpUntil(const std::function<bool()>& done, int ms)
{
  QElapsedTimer t;
  t.start();
  qint64 next = 0;
  for (;;) {
    if (t.elapsed() >= next) {
      if (done()) return true;
      next = t.elapsed() + 1;
    }
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

struct PageResult {
  double rate;
  double allocsPerFrame;
};

// Page: connect, let the connect sequence settle, then time a stream and a last, different frame.
PageResult PageRate(qvs::StandIn& s, int count, int perSend)
{
  CBenchHost host;
  CServiceTab page(&host);
  page.Create();
  page.SetServicePort(s.Port(1));
  page.SetRetries(1);
  page.Connect();
  if (!PumpUntil([&] { return page.NodeList()->topLevelItemCount() == kNodes && s.Received(1).size() >= 10 + kNodes; }, 10000)) {
    std::fprintf(stderr, "page did not connect\n");
    std::exit(1);
  }
  PumpUntil([] { return false; }, 100);
  QTreeWidgetItem* first = page.FindNodeRow(1);
  QElapsedTimer t;
  t.start();
  const long allocsBefore = g_allocs;
  s.Stream(1, CommBody(4), count, perSend);
  PumpUntil([&] { return s.StreamDone(1); }, 60000);
  s.SendFrame(1, CommBody(1));
  if (!PumpUntil([&] { return CServiceTab::RowImage(first, CServiceTab::COL_IMAGE) == 1; }, 60000)) {
    std::fprintf(stderr, "page did not take the stream\n");
    std::exit(1);
  }
  const double secs = t.nsecsElapsed() / 1e9;
  const long allocs = g_allocs - allocsBefore;
  page.Disconnect();
  s.WaitFor([&] { return !s.Connected(1); }, std::chrono::seconds(5));
  return {(count + 1) / secs, double(allocs) / (count + 1)};
}

// Plain loop: a blocking socket, large reads, frames cut by walking their headers, each reply decoded
// with the page's decoder and compared with what its row would show, as the page does.
double PlainRate(qvs::StandIn& s, int count, int perSend)
{
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(s.Port(1)));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      !s.WaitFor([&] { return s.Connected(1); }, std::chrono::seconds(5))) {
    std::fprintf(stderr, "plain loop did not connect\n");
    std::exit(1);
  }
  std::vector<uint8_t> buf(1 << 16);
  size_t have = 0;
  long frames = 0;
  std::array<std::array<int, 3>, kNodes> shown{};
  long changes = 0;
  QElapsedTimer t;
  t.start();
  s.Stream(1, CommBody(4), count, perSend);
  while (frames < count) {
    ssize_t n = ::recv(fd, buf.data() + have, buf.size() - have, 0);
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    size_t pos = 0;
    while (pos + 4 <= have) {
      const size_t len = buf[pos + 2] | (buf[pos + 3] << 8);
      if (pos + 4 + len > have) break;
      const uint8_t* body = buf.data() + pos + 4;
      const int count = CServiceTab::CommEntryCount(static_cast<int>(len));
      for (int k = 0; k < count && k < kNodes; ++k) {
        const CServiceTab::CommEntry c = CServiceTab::DecodeCommEntry(body, k);
        std::array<int, 3>& row = shown[static_cast<size_t>(k)];
        if (row[0] == c.img && row[1] == c.imgA && row[2] == c.imgB) continue;
        row = {c.img, c.imgA, c.imgB};
        ++changes;
      }
      pos += 4 + len;
      ++frames;
    }
    std::memmove(buf.data(), buf.data() + pos, have - pos);
    have -= pos;
  }
  const double secs = t.nsecsElapsed() / 1e9;
  if (changes != kNodes) std::fprintf(stderr, "plain loop: %ld row changes, expected %d\n", changes, kNodes);
  ::close(fd);
  s.WaitFor([&] { return !s.Connected(1); }, std::chrono::seconds(5));
  return frames / secs;
}

}  // namespace

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  t_countAllocs = true;
  const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
  qvs::ServiceScript svc = qvs::DefaultService(1);
  svc.nodes.clear();
  for (int i = 1; i <= kNodes; ++i) svc.nodes.push_back({static_cast<uint16_t>(i), 0x201, 4, 0, 0, u""});
  svc.family = 9;  // no loop-side lists to ask for
  qvs::Options o;
  o.basePort = 0;
  o.services = {svc};
  qvs::StandIn s(o);
  std::string err;
  if (!s.Start(&err)) {
    std::fprintf(stderr, "stand-in: %s\n", err.c_str());
    return 1;
  }
  const int frameBytes = static_cast<int>(CommBody(4).size()) + 4;
  std::printf("link bench: %d communication-state frames of %d bytes (%d nodes) over loopback\n", count, frameBytes, kNodes);
  std::printf("%-34s %14s %14s %7s %16s\n", "stream", "page frames/s", "plain frames/s", "ratio", "page allocs/frame");
  // A second argument "batched" or "single" runs one stream only (for profiling).
  const std::string only = argc > 2 ? argv[2] : "";
  for (int perSend : {0, 1}) {
    if ((only == "batched" && perSend) || (only == "single" && !perSend)) continue;
    const double plain = PlainRate(s, count, perSend);
    const PageResult page = PageRate(s, count, perSend);
    std::printf("%-34s %14.0f %14.0f %7.2f %16.3f\n", perSend ? "one frame per send" : "frames batched into 64 KiB sends",
                page.rate, plain, page.rate / plain, page.allocsPerFrame);
  }
  std::printf("goal: batched stream at least 0.50 of the plain loop, no allocation per frame\n");
  s.Stop();
  return 0;
}
