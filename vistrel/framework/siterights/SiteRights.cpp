#include "vistrel/framework/siterights/SiteRights.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A name that begins with stem, ends with ".xml" and has something between.
bool NamedWithin(std::string_view name, std::string_view stem)
{
    return name.size() > stem.size() + 4 && StartsWith(name, stem) && EndsWith(name, ".xml");
}

// Keys nest as deep as their names; far deeper than any key the programs make is no key of theirs.
constexpr int kMaxSettingsDepth = 64;

class CSiteWalk
{
public:
    CSiteWalk(gid_t gid, SiteRightsRun& run) : m_gid(gid), m_run(run) {}

    // The folder at path itself: it and its parents are the system's, so a link there is the
    // administrator's.
    int OpenTop(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT)
            Fail(path, errno);
        return fd;
    }

    // The entry name of the folder dirFd, opened as what it was when looked at (a folder or a regular
    // file of one name), or -1 when it is to be left alone (told).
    int OpenEntry(int dirFd, const char* name, bool folder, const std::string& path, struct stat& st)
    {
        struct stat seen{};
        if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                Fail(path, errno);
            return -1;
        }
        if (S_ISLNK(seen.st_mode))
            return LeaveAlone(path, "a symbolic link, which is not followed");
        if (folder ? !S_ISDIR(seen.st_mode) : !S_ISREG(seen.st_mode))
            return LeaveAlone(path, folder ? "not a folder" : "not a regular file");
        if (!folder && seen.st_nlink > 1)
            return LeaveAlone(path, "it has other names (hard links), which may lie outside the site");
        // Never blocks (a FIFO put there meanwhile) and never becomes the walk's terminal.
        const int flags = folder ? O_DIRECTORY : O_NONBLOCK | O_NOCTTY;
        const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags);
        if (fd < 0) {
            if (errno == ELOOP)
                return LeaveAlone(path, "a symbolic link, which is not followed");
            if (errno != ENOENT)
                Fail(path, errno);
            return -1;
        }
        if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino ||
            (st.st_mode & S_IFMT) != (seen.st_mode & S_IFMT) || (!folder && st.st_nlink > 1)) {
            ::close(fd);
            return LeaveAlone(path, "it was replaced while it was looked at");
        }
        return fd;
    }

    // The group first: a change of group may clear the set-group bit that the mode then sets.
    void Share(int fd, const struct stat& st, mode_t mode, const std::string& path)
    {
        bool changed = false;
        if (st.st_gid != m_gid) {
            if (::fchown(fd, uid_t(-1), m_gid) != 0)
                return Fail(path, errno);
            changed = true;
        }
        struct stat now{};
        if (::fstat(fd, &now) != 0)
            return Fail(path, errno);
        if ((now.st_mode & 07777) != mode) {
            if (::fchmod(fd, mode) != 0)
                return Fail(path, errno);
            changed = true;
        }
        m_run.changed += changed;
    }

    // The names in the open folder fd; its descriptor stays the caller's.
    std::vector<std::string> Names(int fd, const std::string& path)
    {
        std::vector<std::string> names;
        const int copy = ::dup(fd);
        DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir) {
            if (copy >= 0)
                ::close(copy);
            Fail(path, errno);
            return names;
        }
        ::rewinddir(dir);
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        ::closedir(dir);
        return names;
    }

    // Each regular file of the folder fd that keep names, as the operators' file.
    void ShareFiles(int fd, const std::string& path, bool (*keep)(std::string_view))
    {
        for (const std::string& name : Names(fd, path)) {
            if (!keep(name))
                continue;
            struct stat st{};
            const std::string file = path + '/' + name;
            const int fileFd = OpenEntry(fd, name.c_str(), false, file, st);
            if (fileFd < 0)
                continue;
            Share(fileFd, st, kSharedFileMode, file);
            ::close(fileFd);
        }
    }

    // The folder fd and everything in it, at any depth: the settings' keys and values.
    void ShareTree(int fd, const struct stat& st, const std::string& path, int depth)
    {
        Share(fd, st, kSharedFolderMode, path);
        if (depth >= kMaxSettingsDepth) {
            LeaveAlone(path, "its keys lie deeper than any the programs make; what is in it is left as it is");
            return;
        }
        for (const std::string& name : Names(fd, path)) {
            const std::string entry = path + '/' + name;
            struct stat seen{};
            if (::fstatat(fd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            struct stat inner{};
            const bool folder = S_ISDIR(seen.st_mode);
            const int entryFd = OpenEntry(fd, name.c_str(), folder, entry, inner);
            if (entryFd < 0)
                continue;
            if (folder)
                ShareTree(entryFd, inner, entry, depth + 1);
            else
                Share(entryFd, inner, kSharedFileMode, entry);
            ::close(entryFd);
        }
    }

    int LeaveAlone(const std::string& path, const char* why)
    {
        m_run.leftAlone.push_back(path + ": " + why);
        return -1;
    }
    void Fail(const std::string& path, int error) { m_run.failed.push_back(path + ": " + std::strerror(error)); }

private:
    gid_t m_gid;
    SiteRightsRun& m_run;
};

}  // namespace

bool IsServiceFolderName(std::string_view name)
{
    constexpr std::string_view stem = "Network ";
    if (!StartsWith(name, stem))
        return false;
    const std::string_view number = name.substr(stem.size());
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "10";
}

bool IsServiceDocumentName(std::string_view name)
{
    return name == "QV.xml" || NamedWithin(name, "QV damaged ") || NamedWithin(name, "QV as read ");
}

bool IsArchiveName(std::string_view name) { return NamedWithin(name, "QVS "); }

bool SiteRightsCover(const std::string& root, const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path top = fs::path(root).lexically_normal();
    const fs::path at = fs::path(path).lexically_normal();
    if (at == top)
        return true;
    const fs::path parent = at.parent_path();
    const std::string name = at.filename().string();
    if (parent == top)
        return IsServiceFolderName(name) || IsArchiveName(name);
    return parent.parent_path() == top && IsServiceFolderName(parent.filename().string()) &&
           IsServiceDocumentName(name);
}

SiteRightsRun ShareSiteWithOperators(const std::string& root, const std::string& settings, gid_t gid)
{
    SiteRightsRun run;
    CSiteWalk walk(gid, run);
    if (const int rootFd = walk.OpenTop(root); rootFd >= 0) {
        const std::string top = root == "/" ? std::string() : root;
        for (const std::string& name : walk.Names(rootFd, root)) {
            const std::string entry = top + '/' + name;
            if (IsArchiveName(name)) {
                struct stat st{};
                const int fd = walk.OpenEntry(rootFd, name.c_str(), false, entry, st);
                if (fd >= 0) {
                    walk.Share(fd, st, kSharedFileMode, entry);
                    ::close(fd);
                }
                continue;
            }
            if (!IsServiceFolderName(name))
                continue;
            struct stat st{};
            const int fd = walk.OpenEntry(rootFd, name.c_str(), true, entry, st);
            if (fd < 0)
                continue;
            walk.Share(fd, st, kSharedFolderMode, entry);
            walk.ShareFiles(fd, entry, IsServiceDocumentName);
            ::close(fd);
        }
        ::close(rootFd);
    }
    if (const int settingsFd = walk.OpenTop(settings); settingsFd >= 0) {
        struct stat st{};
        if (::fstat(settingsFd, &st) == 0)
            walk.ShareTree(settingsFd, st, settings, 0);
        else
            walk.Fail(settings, errno);
        ::close(settingsFd);
    }
    return run;
}
