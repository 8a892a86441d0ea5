#include "vistrel/framework/checkedread/SafePath.h"

#include "vistrel/framework/checkedread/RetryEintr.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Filled while the program starts (by its layers' own start-up), read by every walk after.
constexpr int kMaxSources = 4;
std::atomic<GuardedFoldersSource> g_sources[kMaxSources];

int OpenFolderAt(int at, const char* name, int flags)
{
    const int fd = RetryEintr([&] { return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags); });
    // A folder the user may pass through but not list is still on the way.
    if (fd < 0 && errno == EACCES)
        return RetryEintr([&] { return ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags); });
    return fd;
}

// The guarded folder that holds folder: the longest one that is folder or one of its ancestors.
std::string GuardOf(const std::string& folder)
{
    std::vector<std::string> guards;
    for (auto& source : g_sources)
        if (const GuardedFoldersSource fn = source.load())
            fn(guards);
    std::string best;
    for (const std::string& raw : guards) {
        if (raw.empty())
            continue;
        const std::string g = CleanAbsolutePath(raw);
        const bool holds = folder == g || (folder.size() > g.size() && folder.compare(0, g.size(), g) == 0 &&
                                           (g == "/" || folder[g.size()] == '/'));
        if (holds && g.size() > best.size())
            best = g;
    }
    return best;
}

// Makes every missing folder of an unguarded path, as the system finds each.
bool MakeFoldersAsFound(const std::string& folder, mode_t mode)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace

void AddGuardedFolders(GuardedFoldersSource source)
{
    for (auto& slot : g_sources) {
        GuardedFoldersSource none = nullptr;
        if (slot.load() == source || slot.compare_exchange_strong(none, source))
            return;
    }
}

std::string CleanAbsolutePath(const std::string& path)
{
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char cwd[4096];
        whole = std::string(::getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + whole;
    }
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= whole.size()) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos)
            end = whole.size();
        const std::string name = whole.substr(at, end - at);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    std::string clean;
    for (const std::string& name : names)
        clean += "/" + name;
    return clean.empty() ? "/" : clean;
}

SafeFolder::SafeFolder(SafeFolder&& other) noexcept { *this = std::move(other); }

SafeFolder& SafeFolder::operator=(SafeFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
        m_name = std::move(other.m_name);
        m_folder = std::move(other.m_folder);
        m_guarded = other.m_guarded;
        m_reading = other.m_reading;
        m_group = other.m_group;
        m_error = other.m_error;
        m_refused = std::move(other.m_refused);
    }
    return *this;
}

SafeFolder::~SafeFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SafeFolder::Refuses(const struct stat& st) const
{
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    // Below a guarded folder an operator may put there a file of somebody else's (a hard link to it, a
    // file moved in): only what the user or the site's group holds is the site's. A folder of root's is
    // none an operator could have put there (the relay's folder of the package is one).
    if (m_guarded && !m_reading && st.st_uid != ::geteuid() && st.st_gid != m_group &&
        !(S_ISDIR(st.st_mode) && st.st_uid == 0))
        return EPERM;
    return 0;
}

int SafeFolder::RefusesEntry(struct stat* out) const
{
    struct stat st{};
    if (::fstatat(m_fd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (out)
        *out = st;
    return Refuses(st);
}

std::string SafeFolder::RefusalText(const std::string& path, int error)
{
    if (error == ELOOP)
        return path + " is a symbolic link, which is not followed";
    if (error == EPERM)
        return path + " is neither yours nor the operators' group's, so it is not the site's";
    return path + ": " + std::strerror(error);
}

SafeFolder OpenSafeFolder(const std::string& path, bool folderItself, int createMode, SafeUse use)
{
    SafeFolder out;
    out.m_reading = use == SafeUse::Read;
    const std::string clean = CleanAbsolutePath(path);
    if (folderItself) {
        out.m_folder = clean;
        out.m_name = ".";
    } else {
        const size_t slash = clean.rfind('/');
        out.m_folder = slash == 0 ? std::string("/") : clean.substr(0, slash);
        out.m_name = clean.substr(slash + 1);
    }
    const bool make = createMode != kMakeNoFolder;
    auto fail = [&](int fd, int error, const std::string& at) {
        if (fd >= 0)
            ::close(fd);
        out.m_error = error ? error : EIO;
        out.m_refused = at;
        return std::move(out);
    };

    // Elsewhere the folder is opened as the system finds it; a folder asked for itself is still opened
    // by its name in the one above, never through a link at that name.
    const std::string guard = GuardOf(out.m_folder);
    std::string top = guard;
    if (guard.empty()) {
        const size_t slash = out.m_folder.rfind('/');
        top = !folderItself || out.m_folder == "/" ? out.m_folder
              : slash == 0                          ? std::string("/")
                                                    : out.m_folder.substr(0, slash);
    }
    int fd = OpenFolderAt(AT_FDCWD, top.c_str(), 0);
    if (fd < 0 && errno == ENOENT && make && MakeFoldersAsFound(top, createMode >= 0 ? mode_t(createMode) : 0777))
        fd = OpenFolderAt(AT_FDCWD, top.c_str(), 0);
    if (fd < 0)
        return fail(-1, errno, top);

    // The guarded folder itself is the administrator's choice; its group is the site's.
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return fail(fd, errno, top);
    out.m_group = st.st_gid;
    out.m_guarded = !guard.empty();
    std::string at = top == "/" ? std::string() : top;
    for (size_t from = at.size() + 1; from <= out.m_folder.size();) {
        size_t end = out.m_folder.find('/', from);
        if (end == std::string::npos)
            end = out.m_folder.size();
        const std::string name = out.m_folder.substr(from, end - from);
        from = end + 1;
        if (name.empty())
            continue;
        at += "/" + name;
        int next = OpenFolderAt(fd, name.c_str(), O_NOFOLLOW);
        if (next < 0 && errno == ENOENT && make) {
            struct stat parent{};
            if (::fstat(fd, &parent) != 0)
                return fail(fd, errno, at);
            const mode_t mode = createMode == kMakeLikeParent ? mode_t(parent.st_mode & 07777) : mode_t(createMode);
            // The owner's alone until its rights are given on its descriptor.
            const bool byUmask = createMode == kMakeByUmask;
            const bool made = ::mkdirat(fd, name.c_str(), byUmask ? 0777 : 0700) == 0;
            if (!made && errno != EEXIST)
                return fail(fd, errno, at);
            next = OpenFolderAt(fd, name.c_str(), O_NOFOLLOW);
            if (next >= 0 && made && !byUmask && ::fchmod(next, mode) != 0) {
                const int error = errno;
                ::close(next);
                return fail(fd, error, at);
            }
        }
        if (next < 0) {
            int error = errno;
            struct stat link{};
            if ((error == ELOOP || error == ENOTDIR) && ::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(link.st_mode))
                error = ELOOP;
            return fail(fd, error, at);
        }
        ::close(fd);
        fd = next;
        if (::fstat(fd, &st) != 0)
            return fail(fd, errno, at);
        if (const int refused = out.Refuses(st))
            return fail(fd, refused, at);
    }
    out.m_fd = fd;
    return out;
}

bool ListSafeFolders(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    const SafeFolder folder = OpenSafeFolder(path, true, kMakeNoFolder, SafeUse::Read);
    if (!folder.Ok()) {
        errno = folder.Error();
        return false;
    }
    // A descriptor of its own for the listing, which closedir takes.
    const int fd = OpenFolderAt(folder.Fd(), ".", 0);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        errno = error;
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st{};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return true;
}
