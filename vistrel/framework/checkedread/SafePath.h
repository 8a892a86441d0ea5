#pragma once
// The way to a file in a folder that others may write in: the site's root folder and the settings
// folders, where every operator may rename what she made and put a link in its place. Below such a
// guarded folder each folder is opened by its name in the folder above, already open, without following
// a link, and one that is a link, or (for a write) that is neither the user's own nor the site's group's
// (the guarded folder's group) nor a folder of root's, is refused with its path. What is then written or read there is reached by its name
// in the folder held open, so nothing put in the way after the walk is written through.
//
// Elsewhere (a report saved in the user's own folder) a path is opened as the system finds it.
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Where the program keeps what others may write: each source adds the folders it knows of (a program's
// root folder, the settings folders), asked at every walk so that a folder set later counts.
using GuardedFoldersSource = void (*)(std::vector<std::string>& folders);
// Adds a source (at most a few, one per layer that knows of such folders); the same source once.
void AddGuardedFolders(GuardedFoldersSource source);

// path with "." and ".." taken out and no separator doubled or at the end (the names only, no link
// looked at); relative paths are taken from the current folder.
std::string CleanAbsolutePath(const std::string& path);

// What OpenSafeFolder does with a folder that is missing: nothing (ENOENT), or makes it.
inline constexpr int kMakeNoFolder = -1;
// A folder made takes the mode of the one it is made in (a key of the settings takes its parent's).
inline constexpr int kMakeLikeParent = -2;
// A folder made gets what the umask leaves of 0777, as mkdir -p makes it.
inline constexpr int kMakeByUmask = -3;

// What the walk is for. A read refuses links only: what another user's folder or file holds there is no
// more hers to plant than what she writes in the group's; a write refuses what is not the site's too.
enum class SafeUse { Write, Read };

// What a walk holds: the folder a name is in, opened without following a link from the guarded folder
// down, and that name.
class SafeFolder
{
public:
    SafeFolder() = default;
    SafeFolder(SafeFolder&& other) noexcept;
    SafeFolder& operator=(SafeFolder&& other) noexcept;
    SafeFolder(const SafeFolder&) = delete;
    SafeFolder& operator=(const SafeFolder&) = delete;
    ~SafeFolder();

    bool Ok() const { return m_fd >= 0; }
    // The folder, open for reading (close-on-exec; only for looking up names where the user may not
    // list it); -1 when the walk failed.
    int Fd() const { return m_fd; }
    // The last name of the path, to be opened in Fd().
    const std::string& Name() const { return m_name; }
    // The folder's own path.
    const std::string& Folder() const { return m_folder; }
    // Whether the path lies below a guarded folder: every folder on the way was checked.
    bool Guarded() const { return m_guarded; }

    // Why the walk failed: ELOOP a link, EPERM a folder neither the user's nor the site's group's, else
    // the system's errno; and the path of the folder it failed at.
    int Error() const { return m_error; }
    const std::string& Refused() const { return m_refused; }

    // Whether what stands at Name() (as fstatat sees it without following a link) may be written or
    // read through this walk: 0, or ELOOP for a link, or, below a guarded folder and for a write, EPERM
    // for a file neither the user's own nor the site's group's.
    int Refuses(const struct stat& st) const;
    // The same for whatever stands at Name() now: 0 also when nothing does (ENOENT is no refusal).
    int RefusesEntry(struct stat* st = nullptr) const;

    // A refusal for the user, naming the path: "<path> is a symbolic link, which is not followed",
    // "<path> is neither yours nor the operators' group's", else the system's text.
    static std::string RefusalText(const std::string& path, int error);

private:
    friend SafeFolder OpenSafeFolder(const std::string& path, bool folderItself, int createMode, SafeUse use);
    int m_fd = -1;
    std::string m_name;
    std::string m_folder;
    bool m_guarded = false;
    bool m_reading = false;
    gid_t m_group = 0;
    int m_error = 0;
    std::string m_refused;
};

// Opens the folder that holds path and keeps path's last name (folderItself false), or the folder path
// itself with Name() "." (folderItself true). Missing folders below the guarded one are made when
// createMode asks it: with that mode, kMakeLikeParent or kMakeByUmask.
SafeFolder OpenSafeFolder(const std::string& path, bool folderItself = false, int createMode = kMakeNoFolder,
                          SafeUse use = SafeUse::Write);

// The names of the folders in the folder at path, reached as a read reaches it (no link on the way
// followed); a link in it is no folder. False with errno set where it could not be opened or listed.
bool ListSafeFolders(const std::string& path, std::vector<std::string>& names);
