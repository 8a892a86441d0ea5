#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// Installing and removing the relay's systemd unit, with the messages of the service manager's calls.
// Settings (environment): KAVRA_SYSTEMD_UNIT_DIR, the unit folder (default /etc/systemd/system),
// KAVRA_SYSTEMD_PACKAGE_UNIT_DIRS, the folders where a package puts its units, parted by ':' (default
// /usr/local/lib/systemd/system, /usr/lib/systemd/system and /lib/systemd/system, none when only the
// unit folder is set), and KAVRA_SYSTEMCTL, the systemctl program (default "systemctl"), so tests run
// against temporary folders and a stand-in.
std::filesystem::path UnitDirectory();
std::vector<std::filesystem::path> PackagedUnitDirectories();
// The unit of the relay at program: the one text -install writes and the package ships.
std::string UnitFileText(const std::filesystem::path& program);

// The system calls the unit's writer makes; a test overrides one to make it fail. Each returns as the
// system call does: -1 with errno set on failure.
class UnitFileOps
{
public:
    virtual ~UnitFileOps() = default;
    virtual int Open(const std::filesystem::path& path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const char* data, size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // Gives the file a second name; never replaces a file of that name (EEXIST).
    virtual int Link(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual int SyncFolder(const std::filesystem::path& dir);
};

// Writes a new file whole or not at all: a temporary file beside it, the owner's alone (0600) until it
// has its bytes; every write checked, then its mode, fsync and close, then it is linked in under its
// name, never over a file already there, and the folder synced. 0, or the errno of the first failure,
// and then neither the file nor the temporary file is left.
int WriteNewFile(const std::filesystem::path& path, const std::string& text, mode_t mode, UnitFileOps& ops);

// The unit is written by WriteNewFile with these calls (a test installs its own; null: the system's).
void SetUnitFileOps(UnitFileOps* ops);

// Each says what it did on standard output, as the service manager's calls do; false when a step failed.
// Where a packaged folder holds the relay's unit, both refuse, saying why, and change nothing: the
// package's unit stays in force and the administrator's files in the unit folder stay as they are.
bool InstallService();
bool RemoveService();

// Runs a program with an argument list (no shell); its standard output into *out when given.
// Returns the exit status, or -1 when it could not be run.
int RunProgram(const std::vector<std::string>& args, std::string* out);
