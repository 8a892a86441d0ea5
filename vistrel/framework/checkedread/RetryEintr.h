#pragma once
// A system call again for as long as a signal interrupts it.
#include <cerrno>

template <class Call>
int RetryEintr(Call call)
{
    int rc;
    do rc = call();
    while (rc < 0 && errno == EINTR);
    return rc;
}
