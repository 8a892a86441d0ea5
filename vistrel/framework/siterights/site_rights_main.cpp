// qvs-site-rights ROOT SETTINGS GROUP: gives the operators' group its rights in what they share under the
// root folder and in the machine settings folder (SiteRights.h). The package's configuration runs it as
// root. It says what it changed and what it left alone; 1 when something could not be given its rights,
// 2 for a wrong call or a group that is not there.
#include <grp.h>

#include <cstdio>

#include "vistrel/framework/siterights/SiteRights.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qvs-site-rights ROOT-FOLDER SETTINGS-FOLDER GROUP\n");
        return 2;
    }
    const group* gr = ::getgrnam(argv[3]);
    if (!gr) {
        std::fprintf(stderr, "qvs-site-rights: there is no group %s\n", argv[3]);
        return 2;
    }
    const SiteRightsRun run = ShareSiteWithOperators(argv[1], argv[2], gr->gr_gid);
    for (const std::string& line : run.leftAlone)
        std::fprintf(stderr, "qvs-site-rights: left as it is: %s\n", line.c_str());
    for (const std::string& line : run.failed)
        std::fprintf(stderr, "qvs-site-rights: could not be given the operators' rights: %s\n", line.c_str());
    if (run.changed)
        std::printf("qvs-site-rights: %d folders and files under %s and %s now have the operators' rights "
                    "(group %s, folders 2770, files 0660)\n",
                    run.changed, argv[1], argv[2], argv[3]);
    return run.failed.empty() ? 0 : 1;
}
