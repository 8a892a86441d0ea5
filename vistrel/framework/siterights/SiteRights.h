#pragma once
// What the site's operators share, by the names Vistrel gives it, and the one walk that gives it their
// rights: the operators' group, 2770 for a folder, 0660 for a file, nothing for other users; owners stay.
// Under the root folder of the services' data that is each service's folder, its document and the copies
// a save keeps beside it, and the archived documents in the root folder; in the machine settings folder,
// the keys the programs themselves write (kProgramKeys), at any depth. Nothing else there is touched: the
// services', the relay's and an administrator's own files keep their rights. A file private to an account
// that is not an operator's (root's, the services' account's: no rights for its group nor for others) is
// never given to the group, whatever its name: it may have been renamed into a shared name.
//
// The other keys of the machine settings hold what an administrator sets (the root folder, the lock
// passwords, the services' account): they, the settings folder and the folders on the way to the
// programs' keys are made root's, readable by the group (2750, values 0640) and writable by no operator.
//
// The package runs the walk as root at every configuration (installation, upgrade, dpkg-reconfigure), in
// folders that operators may write. So it never follows a symbolic link: each folder and file is opened
// by its name in the folder already held open, without following a link, and given its rights through
// that descriptor; what is neither a folder nor a regular file, a file with another name elsewhere (a
// hard link) and whatever changed between the look and the open are left alone and told.
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// The rights the operators share everything in.
inline constexpr mode_t kSharedFolderMode = 02770;
inline constexpr mode_t kSharedFileMode = 0660;
// The rights of what an administrator sets in the machine settings: root's, the group reads.
inline constexpr mode_t kMachineFolderMode = 02750;
inline constexpr mode_t kMachineFileMode = 0640;

// The keys of the machine settings (folders under the settings folder) that the programs write for the
// machine, whoever runs them: the serial ports' stable names.
inline constexpr const char* kProgramKeys[] = {"Hardware/DeviceMap/SerialComm"};

// "Network 1" to "Network 10": a service's folder in the root folder.
bool IsServiceFolderName(std::string_view name);
// In a service's folder: its document "QV.xml" and the copies a save keeps beside it ("QV damaged
// <time>.xml", "QV as read <time>.xml").
bool IsServiceDocumentName(std::string_view name);
// In the root folder: an archived document, named "QVS <service> <time>.xml" as Archive names it.
bool IsArchiveName(std::string_view name);

// Whether the walk gives path (absolute) its rights: the root folder itself (the package records its
// rights), a service folder, a document or kept copy in one, an archive in the root folder.
bool SiteRightsCover(const std::string& root, const std::string& path);

// path with every byte that a terminal or a log would take for more than a character (controls, bytes
// that are no UTF-8, the backslash itself) written as \xNN (\\ for the backslash).
std::string EscapedName(std::string_view path);

// The services' account that the machine settings name (value "ServiceAccount" of the application key),
// or "" when they name none.
std::string ServiceAccountIn(const std::string& settings);

// Whether uid is an operator's own account: a member of the group gid (by its list or as its primary
// group), neither root nor one of the accounts named in notOperators (the services' account).
bool IsOperatorAccount(uid_t uid, gid_t gid, const std::vector<std::string>& notOperators);

struct SiteRightsRun {
    int changed = 0;                     // folders and files whose group or mode was changed
    std::vector<std::string> leftAlone;  // "<path>: <why>", for the administrator
    std::vector<std::string> failed;     // "<path>: <the system's reason>"
};

// Gives the group gid its rights in what the operators share under root and in settings (either may be
// missing), and makes the administrator's settings root's. isOperator says whether an account is an
// operator's own (IsOperatorAccount). The root folder itself is left to the package, which records its
// rights. The programs' keys are made where they are missing, so that no operator need make a key in a
// folder of root's.
SiteRightsRun ShareSiteWithOperators(const std::string& root, const std::string& settings, gid_t gid,
                                     const std::function<bool(uid_t)>& isOperator);
