#pragma once
// A network namespace of the test's own (root only): fixed ports never meet the host's, and loopback can
// be taken down, which drops every packet on it as a pulled cable would, and brought up again.
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testnet {

// Loopback up (true) or down; false when the system refused.
inline bool SetLoopbackUp(bool up)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    if (up)
        ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    else
        ifr.ifr_flags &= ~IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    ::close(fd);
    return ok;
}

// Moves the calling thread, and the threads it starts from now on, into a namespace of its own with
// loopback up. Needs root; false otherwise.
inline bool EnterPrivateNetwork()
{
    return ::unshare(CLONE_NEWNET) == 0 && SetLoopbackUp(true);
}

}  // namespace testnet
