#include "vistrel/framework/linksilence/LinkSilence.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kDefaultBoundMs = 20000;
constexpr int kShortestBoundMs = 1000;
}  // namespace

int LinkSilenceBoundMs()
{
    const char* text = std::getenv("VISTREL_LINK_SILENCE_MS");
    if (!text || !*text)
        return kDefaultBoundMs;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < kShortestBoundMs || v > kDefaultBoundMs)
        return kDefaultBoundMs;
    return static_cast<int>(v);
}

bool SetLinkSilenceBound(int fd, int boundMs)
{
    boundMs = std::max(boundMs, kShortestBoundMs);
    // Probes start after a quarter of the bound without traffic and repeat every tenth, so that the one
    // that finds the bound over comes soon after it; whole seconds, as the options take them.
    const int idle = std::max(1, boundMs / 4000);
    const int interval = std::max(1, boundMs / 10000);
    const int count = std::max(1, (boundMs / 1000 - idle) / interval + 1);
    const int on = 1;
    const unsigned timeout = static_cast<unsigned>(boundMs);
    bool ok = ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout) == 0 && ok;
    return ok;
}
