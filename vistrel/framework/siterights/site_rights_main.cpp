// qvs-site-rights ROOT SETTINGS GROUP: gives the operators' group its rights in what they share under the
// root folder and in the machine settings folder, and makes what an administrator sets there root's
// (SiteRights.h). The package's configuration runs it as root. It says what it changed and what it left
// alone, every name escaped; 1 when something could not be given its rights, 2 for a wrong call or a
// group that is not there.
#include <grp.h>

#include <cstdio>

#include "vistrel/framework/siterights/SiteRights.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qvs-site-rights ROOT-FOLDER SETTINGS-FOLDER GROUP\n");
        return 2;
    }
    const std::string root = EscapedName(argv[1]), settings = EscapedName(argv[2]), name = EscapedName(argv[3]);
    const group* gr = ::getgrnam(argv[3]);
    if (!gr) {
        std::fprintf(stderr, "qvs-site-rights: there is no group %s\n", name.c_str());
        return 2;
    }
    const gid_t gid = gr->gr_gid;
    // The services' account reads through the group, but its private files are no operator's: the one
    // the settings name, and Vistrel's default when they name none (DocAccess.h).
    std::vector<std::string> notOperators{"quorvel"};
    if (const std::string account = ServiceAccountIn(argv[2]); !account.empty())
        notOperators.push_back(account);
    const SiteRightsRun run = ShareSiteWithOperators(argv[1], argv[2], gid, [&](uid_t uid) {
        return IsOperatorAccount(uid, gid, notOperators);
    });
    for (const std::string& line : run.leftAlone)
        std::fprintf(stderr, "qvs-site-rights: left as it is: %s\n", line.c_str());
    for (const std::string& line : run.failed)
        std::fprintf(stderr, "qvs-site-rights: could not be given the operators' rights: %s\n", line.c_str());
    if (run.changed)
        std::printf("qvs-site-rights: %d folders and files under %s and %s now have their rights (the operators' "
                    "share: group %s, folders 2770, files 0660; the administrator's settings: root's, folders "
                    "2750, values 0640)\n",
                    run.changed, root.c_str(), settings.c_str(), name.c_str());
    return run.failed.empty() ? 0 : 1;
}
