#include "vistrel/framework/siterights/SiteRights.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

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

// Private to its owner: no rights for its group nor for other users.
bool PrivateMode(mode_t mode) { return (mode & 077) == 0; }

// What becomes of an entry of the settings: the operators', or root's for the administrator.
enum class Holder { Operators, Administrator };

class CSiteWalk
{
public:
    CSiteWalk(gid_t gid, const std::function<bool(uid_t)>& isOperator, SiteRightsRun& run)
        : m_gid(gid), m_isOperator(isOperator), m_run(run)
    {
    }

    // The folder at path itself: it and its parents are the system's, so a link there is the
    // administrator's.
    int OpenTop(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT)
            Fail(path, errno);
        return fd;
    }

    // The entry name of the folder dirFd, held as what it was when looked at (a folder, opened; a regular
    // file of one name, held by its path only, so that nothing put in its place is ever opened), or -1
    // when it is not to be given rights: told as left alone, or as a failure where strict (what cannot be
    // left to an operator).
    int OpenEntry(int dirFd, const char* name, bool folder, const std::string& path, struct stat& st,
                  bool strict = false)
    {
        const auto refuse = [&](const char* why) { return strict ? FailWhy(path, why) : LeaveAlone(path, why); };
        struct stat seen{};
        if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                Fail(path, errno);
            return -1;
        }
        if (S_ISLNK(seen.st_mode))
            return refuse("a symbolic link, which is not followed");
        if (folder ? !S_ISDIR(seen.st_mode) : !S_ISREG(seen.st_mode))
            return refuse(folder ? "not a folder" : "not a regular file");
        if (!folder && seen.st_nlink > 1)
            return refuse("it has other names (hard links), which may lie outside the site");
        const int flags = folder ? O_RDONLY | O_DIRECTORY : O_PATH;
        const int fd = ::openat(dirFd, name, flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A folder swapped for a link or a file between the look and the open.
            if (errno == ELOOP || errno == ENOTDIR)
                return refuse("it was replaced while it was looked at");
            if (errno != ENOENT)
                Fail(path, errno);
            return -1;
        }
        if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino ||
            (st.st_mode & S_IFMT) != (seen.st_mode & S_IFMT) || (!folder && st.st_nlink > 1)) {
            ::close(fd);
            return refuse("it was replaced while it was looked at");
        }
        return fd;
    }

    // A file whose owner is no operator and which gives no one else anything stays its owner's.
    bool KeptPrivate(const struct stat& st, const std::string& path)
    {
        if (m_isOperator(st.st_uid) || !PrivateMode(st.st_mode))
            return false;
        char why[160];
        std::snprintf(why, sizeof why, "private to %s (rights %04o), which is no operator's account",
                      OwnerName(st.st_uid).c_str(), unsigned(st.st_mode & 07777));
        LeaveAlone(path, why);
        return true;
    }

    // The group first: a change of group may clear the set-group bit that the mode then sets. owner -1
    // keeps the owner. A file is held by its path only: its mode is set through the descriptor's name.
    void Give(int fd, const struct stat& st, uid_t owner, mode_t mode, const std::string& path)
    {
        bool changed = false;
        if (st.st_gid != m_gid || (owner != uid_t(-1) && st.st_uid != owner)) {
            if (::fchownat(fd, "", owner, m_gid, AT_EMPTY_PATH) != 0)
                return Fail(path, errno);
            changed = true;
        }
        struct stat now{};
        if (::fstat(fd, &now) != 0)
            return Fail(path, errno);
        if ((now.st_mode & 07777) != mode) {
            const int set = S_ISDIR(now.st_mode) ? ::fchmod(fd, mode)
                                                  : ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode);
            if (set != 0)
                return Fail(path, errno);
            changed = true;
        }
        m_run.changed += changed;
    }
    void Share(int fd, const struct stat& st, mode_t mode, const std::string& path)
    {
        Give(fd, st, uid_t(-1), mode, path);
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

    // The regular file name of the folder fd, as the operators' file unless it is private.
    void ShareFile(int fd, const std::string& name, const std::string& path)
    {
        struct stat st{};
        const int fileFd = OpenEntry(fd, name.c_str(), false, path, st);
        if (fileFd < 0)
            return;
        if (!KeptPrivate(st, path))
            Share(fileFd, st, kSharedFileMode, path);
        ::close(fileFd);
    }

    // Each regular file of the folder fd that keep names, as the operators' file.
    void ShareFiles(int fd, const std::string& path, bool (*keep)(std::string_view))
    {
        for (const std::string& name : Names(fd, path))
            if (keep(name))
                ShareFile(fd, name, path + '/' + name);
    }

    // The settings folder fd (at rel under the settings, "" for the settings folder itself) and
    // everything in it at any depth: a programs' key and what is in it the operators', everything else
    // root's. What cannot be made root's is a failure: an operator could change it.
    void SettingsTree(int fd, const struct stat& st, const std::string& path, const std::string& rel, int depth)
    {
        const Holder holder = ProgramKey(rel) ? Holder::Operators : Holder::Administrator;
        if (holder == Holder::Operators)
            Share(fd, st, kSharedFolderMode, path);
        else
            Give(fd, st, 0, kMachineFolderMode, path);
        if (depth >= kMaxSettingsDepth) {
            if (holder == Holder::Operators)
                LeaveAlone(path, "its keys lie deeper than any the programs make; what is in it is left as it is");
            else
                FailWhy(path, "its keys lie deeper than any the programs make; what is in it is not root's");
            return;
        }
        if (holder == Holder::Administrator)
            MakeProgramKeys(fd, path, rel);
        for (const std::string& name : Names(fd, path)) {
            const std::string entry = path + '/' + name;
            const std::string entryRel = rel.empty() ? name : rel + '/' + name;
            struct stat seen{};
            if (::fstatat(fd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const bool folder = S_ISDIR(seen.st_mode);
            if (holder == Holder::Operators && !folder) {
                ShareFile(fd, name, entry);
                continue;
            }
            struct stat inner{};
            const int entryFd = OpenEntry(fd, name.c_str(), folder, entry, inner, holder == Holder::Administrator);
            if (entryFd < 0)
                continue;
            if (folder)
                SettingsTree(entryFd, inner, entry, entryRel, depth + 1);
            else if (!KeptPrivate(inner, entry))
                Give(entryFd, inner, 0, kMachineFileMode, entry);
            ::close(entryFd);
        }
    }

    int LeaveAlone(const std::string& path, const char* why)
    {
        m_run.leftAlone.push_back(EscapedName(path) + ": " + why);
        return -1;
    }
    int FailWhy(const std::string& path, const char* why)
    {
        m_run.failed.push_back(EscapedName(path) + ": " + why);
        return -1;
    }
    void Fail(const std::string& path, int error) { FailWhy(path, std::strerror(error)); }

private:
    // rel is a programs' key or lies in one.
    static bool ProgramKey(const std::string& rel)
    {
        for (const char* key : kProgramKeys) {
            const std::string_view k = key;
            if (rel == k || (StartsWith(rel, k) && rel.size() > k.size() && rel[k.size()] == '/'))
                return true;
        }
        return false;
    }

    // The next folder of each programs' key below rel (a folder of root's, fd), made where it is missing.
    void MakeProgramKeys(int fd, const std::string& path, const std::string& rel)
    {
        for (const char* key : kProgramKeys) {
            const std::string_view k = key;
            const std::string_view below = rel.empty() ? k : StartsWith(k, rel + '/') ? k.substr(rel.size() + 1)
                                                                                        : std::string_view();
            if (below.empty())
                continue;
            const std::string next(below.substr(0, below.find('/')));
            if (::mkdirat(fd, next.c_str(), 0700) != 0 && errno != EEXIST)
                Fail(path + '/' + next, errno);
        }
    }

    static std::string OwnerName(uid_t uid)
    {
        if (const passwd* pw = ::getpwuid(uid))
            return EscapedName(pw->pw_name);
        return std::to_string(uid);
    }

    gid_t m_gid;
    const std::function<bool(uid_t)>& m_isOperator;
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

std::string EscapedName(std::string_view path)
{
    std::string out;
    char hex[8];
    const auto escape = [&](unsigned char c) {
        std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
        out += hex;
    };
    for (size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                escape(c);
            else
                out += char(c);
            ++i;
            continue;
        }
        // A whole UTF-8 character of 2 to 4 bytes, shortest form, no surrogate, no C1 control; else the
        // byte alone is escaped.
        const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        bool whole = len && c <= 0xF4 && i + len <= path.size();
        char32_t cp = whole ? char32_t(c & (0x7F >> len)) : 0;
        for (size_t k = 1; whole && k < len; ++k) {
            const auto t = static_cast<unsigned char>(path[i + k]);
            whole = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        whole = whole && cp >= kLeast[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                !(cp >= 0x80 && cp <= 0x9F);
        if (!whole) {
            escape(c);
            ++i;
            continue;
        }
        out.append(path.substr(i, len));
        i += len;
    }
    return out;
}

namespace {

// The hexadecimal digits of digits as a number; a digit that is none counts as 0.
unsigned HexValue(std::string_view digits)
{
    unsigned v = 0;
    for (const char c : digits) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
        v = v * 16 + unsigned(d);
    }
    return v;
}

}  // namespace

std::string ServiceAccountIn(const std::string& settings)
{
    // One value a line: "ServiceAccount" sz "text" (\-escapes, \uXXXX) or "ServiceAccount" a <hex>.
    // Read as root from a folder operators may have written: no link is followed and nothing but a
    // regular file is read.
    int fd = ::open(settings.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char* step : {"Software", "Orvane", "Quorvel", "%values"}) {
        if (fd < 0)
            return {};
        const bool last = std::strcmp(step, "%values") == 0;
        const int next = ::openat(fd, step, O_NOFOLLOW | O_CLOEXEC | (last ? O_PATH : O_RDONLY | O_DIRECTORY));
        ::close(fd);
        fd = next;
    }
    struct stat st{};
    std::string data;
    // Looked at before it is opened, so that no FIFO or device is ever opened in its place.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
        const int file = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
        ::close(fd);
        fd = file;
    }
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            data.append(buf, size_t(n));
    }
    if (fd >= 0)
        ::close(fd);
    std::istringstream in(data);
    const std::string name = "\"ServiceAccount\" ";
    std::string line;
    while (std::getline(in, line)) {
        if (!StartsWith(line, name))
            continue;
        const std::string_view rest = std::string_view(line).substr(name.size());
        std::string text;
        if (StartsWith(rest, "a ")) {
            const std::string_view hex = rest.substr(2);
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                text += char(HexValue(hex.substr(i, 2)));
        } else if (StartsWith(rest, "sz \"")) {
            for (size_t i = 4; i < rest.size() && rest[i] != '"'; ++i) {
                if (rest[i] == '\\' && i + 1 < rest.size()) {
                    if (rest[++i] == 'u' && i + 4 < rest.size()) {
                        text += char(HexValue(rest.substr(i + 1, 4)) & 0xFF);
                        i += 4;
                        continue;
                    }
                }
                text += rest[i];
            }
        }
        return text.substr(0, text.find('\0'));
    }
    return {};
}

bool IsOperatorAccount(uid_t uid, gid_t gid, const std::vector<std::string>& notOperators)
{
    if (uid == 0)
        return false;
    const passwd* pw = ::getpwuid(uid);
    if (!pw)
        return false;
    const std::string user = pw->pw_name;
    for (const std::string& other : notOperators)
        if (user == other)
            return false;
    if (pw->pw_gid == gid)
        return true;
    if (const group* gr = ::getgrgid(gid))
        for (char** member = gr->gr_mem; *member; ++member)
            if (user == *member)
                return true;
    return false;
}

SiteRightsRun ShareSiteWithOperators(const std::string& root, const std::string& settings, gid_t gid,
                                     const std::function<bool(uid_t)>& isOperator)
{
    SiteRightsRun run;
    CSiteWalk walk(gid, isOperator, run);
    if (const int rootFd = walk.OpenTop(root); rootFd >= 0) {
        const std::string top = root == "/" ? std::string() : root;
        for (const std::string& name : walk.Names(rootFd, root)) {
            const std::string entry = top + '/' + name;
            if (IsArchiveName(name)) {
                walk.ShareFile(rootFd, name, entry);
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
            walk.SettingsTree(settingsFd, st, settings, std::string(), 0);
        else
            walk.Fail(settings, errno);
        ::close(settingsFd);
    }
    return run;
}
