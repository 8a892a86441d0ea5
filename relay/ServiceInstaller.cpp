#include "relay/ServiceInstaller.h"

#include "relay/ServiceNames.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string UnitName() { return std::string(kServiceName) + ".service"; }

std::string Systemctl()
{
    const char* value = std::getenv("KAVRA_SYSTEMCTL");
    return value && *value ? value : "systemctl";
}

void Print(const char* format, const char* text)
{
    std::printf(format, text);
    std::fflush(stdout);
}

void PrintError(const char* format, int error)
{
    std::printf(format, static_cast<unsigned long>(error));
    std::fflush(stdout);
}

// ExecStart quoting: the path in double quotes, with systemd's escapes for \, ", % and $.
std::string QuoteExecPath(const std::string& path)
{
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '%')
            out += '%';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out + "\"";
}

std::string ActiveState()
{
    std::string out;
    if (RunProgram({Systemctl(), "show", "--property=ActiveState", "--value", UnitName()}, &out) != 0)
        return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

bool IsDirectory(const std::filesystem::path& dir, int& error)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

UnitFileOps* g_unitFileOps = nullptr;

template <class F>
int RetryEintr(F&& call)
{
    int rc;
    do
        rc = call();
    while (rc < 0 && errno == EINTR);
    return rc;
}

}  // namespace

int UnitFileOps::Open(const std::filesystem::path& path, int flags, mode_t mode)
{
    return RetryEintr([&] { return ::open(path.c_str(), flags, mode); });
}

ssize_t UnitFileOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int UnitFileOps::Sync(int fd) { return RetryEintr([&] { return ::fsync(fd); }); }

int UnitFileOps::Close(int fd) { return ::close(fd); }

int UnitFileOps::Link(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::link(from.c_str(), to.c_str());
}

int UnitFileOps::SyncFolder(const std::filesystem::path& dir)
{
    const int fd = RetryEintr([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return -1;
    const int rc = RetryEintr([&] { return ::fsync(fd); });
    const int error = errno;
    ::close(fd);
    errno = error;
    return rc;
}

void SetUnitFileOps(UnitFileOps* ops) { g_unitFileOps = ops; }

int WriteNewFile(const std::filesystem::path& path, const std::string& text, mode_t mode, UnitFileOps& ops)
{
    const std::filesystem::path dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // A name of its own each time, so that one left by a crash never stands in the way.
    std::random_device random;
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06x", unsigned(random()) & 0xFFFFFFu);
        // Appended in place: gcc 12 at -O3 warns falsely (-Wrestrict) about "." + name + suffix.
        std::string name(1, '.');
        name += path.filename().string();
        name += suffix;
        temp = dir / name;
        fd = ops.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int error = 0;
    for (size_t done = 0; done < text.size() && !error;) {
        const ssize_t n = ops.Write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += size_t(n);
    }
    if (!error && ::fchmod(fd, mode) != 0)
        error = errno;
    if (!error && ops.Sync(fd) != 0)
        error = errno;
    if (ops.Close(fd) != 0 && !error)
        error = errno;
    if (!error && ops.Link(temp, path) != 0)
        error = errno;
    const bool linked = !error;
    ::unlink(temp.c_str());
    if (!error && ops.SyncFolder(dir) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        error = errno;
    if (error && linked)
        ::unlink(path.c_str());  // its name might not last: better none than one the service manager may lose
    return error;
}

std::filesystem::path UnitDirectory()
{
    const char* value = std::getenv("KAVRA_SYSTEMD_UNIT_DIR");
    return value && *value ? value : "/etc/systemd/system";
}

std::vector<std::filesystem::path> PackagedUnitDirectories()
{
    std::vector<std::filesystem::path> dirs;
    const char* value = std::getenv("KAVRA_SYSTEMD_PACKAGE_UNIT_DIRS");
    if (!value || !*value) {
        // A unit folder of the caller's own stands above no packaged unit.
        const char* own = std::getenv("KAVRA_SYSTEMD_UNIT_DIR");
        if (own && *own)
            return dirs;
        value = "/usr/local/lib/systemd/system:/usr/lib/systemd/system:/lib/systemd/system";
    }
    for (std::string_view rest = value; !rest.empty();) {
        const size_t colon = rest.find(':');
        if (colon != 0)
            dirs.emplace_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return dirs;
}


std::string UnitFileText(const std::filesystem::path& program)
{
    // Runs as a dynamic unprivileged account; readiness over sd_notify. A relay that fails is started again
    // after a pause, except for a feed list it refused, which only a new list (and Vistrel's restart) mends.
    // Installing enables nothing, so the service starts on demand; [Install] only says what enabling means
    // (at boot), for a package that enables it as Debian's tools do, which neither enable nor start a unit
    // without it.
    std::string text;
    text += "[Unit]\n";
    text += std::string("Description=") + kServiceDisplayName + "\n";
    text += "\n[Service]\n";
    text += "Type=notify\n";
    text += "NotifyAccess=main\n";
    text += "ExecStart=" + QuoteExecPath(program.string()) + "\n";
    text += "Restart=on-failure\n";
    text += "RestartSec=5\n";
    text += "RestartPreventExitStatus=" + std::to_string(kRelayExitFeedList) + "\n";
    text += "DynamicUser=yes\n";
    text += std::string("CacheDirectory=") + kServiceName + "\n";
    text += std::string("Environment=XDG_CACHE_HOME=%C/") + kServiceName + "\n";
    text += "\n[Install]\n";
    text += "WantedBy=multi-user.target\n";
    return text;
}

int RunProgram(const std::vector<std::string>& args, std::string* out)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        if (::pipe2(pipefd, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipefd[1]);
        if (rc == 0) {
            char buf[512];
            ssize_t n;
            while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0)
                    out->append(buf, size_t(n));
        }
        ::close(pipefd[0]);
    }
    if (rc != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// On a packaged system the package owns the unit, and what the unit folder holds of it is the
// administrator's: the relay's own install would shadow the one, its removal delete the other.
std::optional<std::filesystem::path> PackagedUnit()
{
    for (const std::filesystem::path& dir : PackagedUnitDirectories()) {
        struct stat st {};
        const std::filesystem::path unit = dir / UnitName();
        if (::lstat(unit.c_str(), &st) == 0)
            return unit;
    }
    return std::nullopt;
}

}  // namespace

bool InstallService()
{
    if (const std::optional<std::filesystem::path> packaged = PackagedUnit()) {
        PrintError("CreateService failed w/err 0x%08lx\n", EEXIST);
        std::printf("%s is installed by its package (%s): nothing is written, and that unit and the files in %s "
                    "stay as they are. Change it with \"systemctl edit %s\".\n",
                    kServiceName, packaged->c_str(), UnitDirectory().c_str(), kServiceName);
        std::fflush(stdout);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        PrintError("GetModuleFileName failed w/err 0x%08lx\n", ec.value());
        return false;
    }
    const std::filesystem::path dir = UnitDirectory();
    int error = 0;
    if (!IsDirectory(dir, error) || (::access(dir.c_str(), W_OK) != 0 && (error = errno))) {
        PrintError("OpenSCManager failed w/err 0x%08lx\n", error);
        return false;
    }
    // The unit must not exist yet; it appears complete, on the disk, or not at all.
    UnitFileOps system;
    error = WriteNewFile(dir / UnitName(), UnitFileText(program), 0644, g_unitFileOps ? *g_unitFileOps : system);
    if (error) {
        PrintError("CreateService failed w/err 0x%08lx\n", error);
        return false;
    }
    RunProgram({Systemctl(), "daemon-reload"}, nullptr);
    Print("%s is installed.\n", kServiceName);
    return true;
}

bool RemoveService()
{
    if (const std::optional<std::filesystem::path> packaged = PackagedUnit()) {
        PrintError("DeleteService failed w/err 0x%08lx\n", EPERM);
        std::printf("%s is installed by its package (%s) and goes with it: nothing is stopped or removed, and that "
                    "unit and the files in %s stay as they are. \"systemctl disable --now %s\" stops it for "
                    "good.\n",
                    kServiceName, packaged->c_str(), UnitDirectory().c_str(), kServiceName);
        std::fflush(stdout);
        return false;
    }
    const std::filesystem::path dir = UnitDirectory();
    int error = 0;
    if (!IsDirectory(dir, error)) {
        PrintError("OpenSCManager failed w/err 0x%08lx\n", error);
        return false;
    }
    const std::filesystem::path unit = dir / UnitName();
    struct stat st {};
    if (::lstat(unit.c_str(), &st) != 0) {
        PrintError("OpenService failed w/err 0x%08lx\n", errno);
        return false;
    }

    // Only a running service takes the stop; a stopped one goes straight to the deletion.
    const std::string state = ActiveState();
    if ((state == "active" || state == "activating" || state == "reloading") &&
        RunProgram({Systemctl(), "stop", "--no-block", UnitName()}, nullptr) == 0) {
        Print("Stopping %s.", kServiceName);
        std::string last;
        while (true) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            last = ActiveState();
            if (last != "deactivating")
                break;
            Print("%s", ".");
        }
        if (last == "inactive" || last == "failed")
            Print("\n%s is stopped.\n", kServiceName);
        else
            Print("\n%s failed to stop.\n", kServiceName);
    }

    if (::unlink(unit.c_str()) != 0) {
        PrintError("DeleteService failed w/err 0x%08lx\n", errno);
        return false;
    }
    RunProgram({Systemctl(), "daemon-reload"}, nullptr);
    Print("%s is removed.\n", kServiceName);
    return true;
}
