#pragma once
// A piece of a test run in a forked child, which may become another user there: what it said and how it
// ended come back to the test.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct ChildRun {
    std::string said;  // what the body returned
    int status = -1;   // the exit status the body chose; -1 when the child did not end by itself
};

// The body returns what it says and may set code, its exit status (0 unless set).
inline ChildRun InChild(const std::function<std::string(int& code)>& body)
{
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.said = "no pipe";
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        run.said = "no fork";
        return run;
    }
    if (child == 0) {
        ::close(fds[0]);
        int code = 0;
        const std::string said = body(code);
        (void)!::write(fds[1], said.data(), said.size());
        ::_exit(code);
    }
    ::close(fds[1]);
    char buf[1024];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        run.said.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}
