// The package's walk over a site as earlier versions, administrators and operators left it: what the
// operators share gets their group, 2770 folders and 0660 files; everything else keeps its rights; links,
// special files and hard links are told and never followed; a second walk changes nothing.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "vistrel/framework/siterights/SiteRights.h"

namespace {

struct Rights {
    mode_t mode = 0;
    gid_t gid = 0;
};

Rights RightsOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {mode_t(st.st_mode & 07777), st.st_gid};
}

void MakeFolder(const std::string& path, mode_t mode)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

void MakeFile(const std::string& path, mode_t mode)
{
    std::ofstream(path) << "<QV_Serv/>";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A group to hand the files to: as root another than the files' own, so that the change shows; else the
// user's own, and only the modes show.
gid_t OperatorsStandIn()
{
    if (::geteuid() == 0)
        for (const char* name : {"users", "staff", "nogroup"})
            if (const group* gr = ::getgrnam(name); gr && gr->gr_gid != 0)
                return gr->gr_gid;
    return ::getegid();
}

TEST(SiteRights, TheOperatorsShareGetsItsRightsAndNothingElseIsTouched)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string base = tmp.path().toStdString();
    const std::string root = base + "/root", settings = base + "/hklm", outside = base + "/outside";
    const gid_t own = ::getegid(), operators = OperatorsStandIn();
    MakeFolder(outside, 0755);
    MakeFile(outside + "/secret", 0600);
    MakeFile(outside + "/linked", 0600);
    MakeFolder(root, 03775);
    MakeFolder(settings, 0755);

    enum Kind { Folder, File, LinkToOutside, LinkToSecret, Fifo, HardLink };
    const struct {
        const char* path;
        Kind kind;
        mode_t mode;
        bool shared;  // gets the operators' rights; else keeps its own
        bool told;    // left alone and told
    } layout[] = {
        // As the earlier version saved them as root, as an administrator copied them in.
        {"root/Network 1", Folder, 0755, true, false},
        {"root/Network 1/QV.xml", File, 0640, true, false},
        {"root/Network 1/QV damaged 20261201_1200.xml", File, 0644, true, false},
        {"root/Network 1/QV as read 20261201_1200 (2).xml", File, 0600, true, false},
        {"root/Network 10", Folder, 02755, true, false},
        {"root/Network 10/QV.xml", File, 0664, true, false},
        {"root/QVS 1 20261201_1200.xml", File, 0640, true, false},
        // Not the operators' share: the simulators' files, other folders and files, the relay's folder.
        {"root/Network 1/LdNode3.xml", File, 0644, false, false},
        {"root/Network 1/QV.xml.bak", File, 0600, false, false},
        {"root/Network 11", Folder, 0755, false, false},
        {"root/Network 11/QV.xml", File, 0600, false, false},
        {"root/GStreamer", Folder, 0755, false, false},
        {"root/notes.xml", File, 0644, false, false},
        // Planted by an operator, or there by chance: never followed, told.
        {"root/Network 2", LinkToOutside, 0, false, true},
        {"root/Network 3", Folder, 0750, true, false},
        {"root/Network 3/QV.xml", LinkToSecret, 0, false, true},
        {"root/Network 4", Folder, 0700, true, false},
        {"root/Network 4/QV.xml", Fifo, 0644, false, true},
        {"root/Network 5", File, 0644, false, true},
        {"root/Network 6", Folder, 0755, true, false},
        {"root/Network 6/QV.xml", HardLink, 0600, false, true},
        {"root/QVS 2 20261201_1200.xml", LinkToSecret, 0, false, true},
        // The settings: every key and value, at any depth, as one operator's umask made them.
        {"hklm/Software", Folder, 02755, true, false},
        {"hklm/Software/Orvane", Folder, 0700, true, false},
        {"hklm/Software/Orvane/Quorvel", Folder, 0755, true, false},
        {"hklm/Software/Orvane/Quorvel/%values", File, 0644, true, false},
        {"hklm/Software/.%values.1a2b3c", File, 0600, true, false},
        {"hklm/Software/elsewhere", LinkToOutside, 0, false, true},
        {"hklm/Software/pipe", Fifo, 0600, false, true},
    };
    for (const auto& e : layout) {
        const std::string path = base + '/' + e.path;
        switch (e.kind) {
        case Folder: ASSERT_NO_FATAL_FAILURE(MakeFolder(path, e.mode)); break;
        case File: ASSERT_NO_FATAL_FAILURE(MakeFile(path, e.mode)); break;
        case LinkToOutside: ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0); break;
        case LinkToSecret: ASSERT_EQ(::symlink((outside + "/secret").c_str(), path.c_str()), 0); break;
        case Fifo: ASSERT_EQ(::mkfifo(path.c_str(), e.mode), 0); break;
        case HardLink: ASSERT_EQ(::link((outside + "/linked").c_str(), path.c_str()), 0); break;
        }
    }

    const SiteRightsRun run = ShareSiteWithOperators(root, settings, operators);
    EXPECT_TRUE(run.failed.empty()) << run.failed.front();
    auto told = [&](const std::string& path) {
        for (const std::string& line : run.leftAlone)
            if (line.rfind(path + ": ", 0) == 0)
                return true;
        return false;
    };
    for (const auto& e : layout) {
        SCOPED_TRACE(e.path);
        const std::string path = base + '/' + e.path;
        EXPECT_EQ(told(path), e.told);
        if (e.kind == LinkToOutside || e.kind == LinkToSecret)
            continue;
        const Rights now = RightsOf(path);
        const mode_t shared = e.kind == Folder ? kSharedFolderMode : kSharedFileMode;
        EXPECT_EQ(now.mode, e.shared ? shared : e.mode) << std::oct << now.mode;
        EXPECT_EQ(now.gid, e.shared ? operators : own);
    }
    EXPECT_EQ(RightsOf(settings).mode, kSharedFolderMode);
    EXPECT_EQ(RightsOf(settings).gid, operators);
    EXPECT_EQ(RightsOf(root).mode, mode_t(03775)) << "the root folder is the package's to set";
    for (const char* name : {"", "/secret", "/linked"}) {
        SCOPED_TRACE(name);
        const Rights kept = RightsOf(outside + name);
        EXPECT_EQ(kept.mode, *name ? mode_t(0600) : mode_t(0755));
        EXPECT_EQ(kept.gid, own);
    }

    // Idempotent: a second configuration changes nothing, and tells the same.
    const SiteRightsRun again = ShareSiteWithOperators(root, settings, operators);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.leftAlone, run.leftAlone);
    EXPECT_TRUE(again.failed.empty());

    // A site without a root folder or settings yet: nothing to do, nothing wrong.
    const SiteRightsRun none = ShareSiteWithOperators(base + "/no-root", base + "/no-hklm", operators);
    EXPECT_EQ(none.changed, 0);
    EXPECT_TRUE(none.leftAlone.empty());
    EXPECT_TRUE(none.failed.empty());
}

TEST(SiteRights, CoverWhatTheWalkGivesItsRights)
{
    const struct {
        const char* path;
        bool covered;
    } rows[] = {
        {"/site", true},
        {"/site/Network 1", true},
        {"/site/Network 10/QV.xml", true},
        {"/site/Network 1/QV damaged 20261201_1200.xml", true},
        {"/site/Network 1/QV as read 20261201_1200 (3).xml", true},
        {"/site/QVS 4 20261201_1200.xml", true},
        {"/site/Network 2/../Network 3/QV.xml", true},
        {"/site/Network 0", false},
        {"/site/Network 11/QV.xml", false},
        {"/site/Network 1/LdNode3.xml", false},
        {"/site/Network 1/QV damaged .xml", false},
        {"/site/Network 1/Node Config/QV.xml", false},
        {"/site/QV.xml", false},
        {"/site/GStreamer/config.txt", false},
        {"/elsewhere/Network 1/QV.xml", false},
        {"/site2/Network 1", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SiteRightsCover("/site", row.path), row.covered) << row.path;
}

}  // namespace
