#pragma once
// What the site's operators share, by the names Vistrel gives it, and the one walk that gives it their
// rights: the operators' group, 2770 for a folder, 0660 for a file, nothing for other users; owners stay.
// Under the root folder of the services' data that is each service's folder, its document and the copies
// a save keeps beside it, and the archived documents in the root folder; in the machine settings folder,
// every key and value at any depth. Nothing else there is touched: the services', the relay's and an
// administrator's own files keep their rights.
//
// The package runs the walk as root at every configuration (installation, upgrade, dpkg-reconfigure), in
// folders that operators may write. So it never follows a symbolic link: each folder and file is opened
// by its name in the folder already held open, without following a link, and given its rights through
// that descriptor; what is neither a folder nor a regular file, a file with another name elsewhere (a
// hard link) and whatever changed between the look and the open are left alone and told.
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// The rights the operators share everything in.
inline constexpr mode_t kSharedFolderMode = 02770;
inline constexpr mode_t kSharedFileMode = 0660;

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

struct SiteRightsRun {
    int changed = 0;                     // folders and files whose group or mode was changed
    std::vector<std::string> leftAlone;  // "<path>: <why>", for the administrator
    std::vector<std::string> failed;     // "<path>: <the system's reason>"
};

// Gives the group gid its rights in what the operators share under root and in settings (either may be
// missing). The root folder itself is left to the package, which records its rights.
SiteRightsRun ShareSiteWithOperators(const std::string& root, const std::string& settings, gid_t gid);
