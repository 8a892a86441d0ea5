// Frames per second that a service page takes in and decodes, against a plain blocking read loop over
// the same stream from the same stand-in: both read communication-state replies of 32 nodes.
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "QvStandIn.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CServiceTab.h"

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

// Page: connect, let the connect sequence settle, then time a stream and a last, different frame.
double PageRate(qvs::StandIn& s, int count, int perSend)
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
  s.Stream(1, CommBody(4), count, perSend);
  PumpUntil([&] { return s.StreamDone(1); }, 60000);
  s.SendFrame(1, CommBody(1));
  if (!PumpUntil([&] { return CServiceTab::RowImage(first, CServiceTab::COL_IMAGE) == 1; }, 60000)) {
    std::fprintf(stderr, "page did not take the stream\n");
    std::exit(1);
  }
  const double secs = t.nsecsElapsed() / 1e9;
  page.Disconnect();
  s.WaitFor([&] { return !s.Connected(1); }, std::chrono::seconds(5));
  return (count + 1) / secs;
}

// Plain loop: a blocking socket, large reads, frames counted by walking their headers.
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
      pos += 4 + len;
      ++frames;
    }
    std::memmove(buf.data(), buf.data() + pos, have - pos);
    have -= pos;
  }
  const double secs = t.nsecsElapsed() / 1e9;
  ::close(fd);
  s.WaitFor([&] { return !s.Connected(1); }, std::chrono::seconds(5));
  return frames / secs;
}

}  // namespace

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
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
  std::printf("%-34s %14s %14s %7s\n", "stream", "page frames/s", "plain frames/s", "ratio");
  // A second argument "batched" or "single" runs one stream only (for profiling).
  const std::string only = argc > 2 ? argv[2] : "";
  for (int perSend : {0, 1}) {
    if ((only == "batched" && perSend) || (only == "single" && !perSend)) continue;
    const double plain = PlainRate(s, count, perSend);
    const double page = PageRate(s, count, perSend);
    std::printf("%-34s %14.0f %14.0f %7.2f\n", perSend ? "one frame per send" : "frames batched into 64 KiB sends",
                page, plain, page / plain);
  }
  s.Stop();
  return 0;
}
