// The package's walk over a site as earlier versions, administrators and operators left it: what the
// operators share gets their group, 2770 folders and 0660 files, unless it is private to an account that
// is no operator's; what an administrator sets becomes root's; everything else keeps its rights; links,
// special files and hard links are told and never followed; a second walk changes nothing.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <thread>
#include <string>

#include "vistrel/framework/siterights/SiteRights.h"

namespace {

struct Rights {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

Rights RightsOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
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

// Accounts that own files only where the walk runs as root: an operator, and the services' account.
constexpr uid_t kOperator = 64101;
constexpr uid_t kServices = 64102;

TEST(SiteRights, TheOperatorsShareGetsItsRightsTheAdministratorsIsRootsAndNothingElseIsTouched)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string base = tmp.path().toStdString();
    const std::string root = base + "/root", settings = base + "/hklm", outside = base + "/outside";
    const bool asRoot = ::geteuid() == 0;
    const uid_t me = ::geteuid();
    const gid_t own = ::getegid(), operators = OperatorsStandIn();
    MakeFolder(outside, 0755);
    MakeFile(outside + "/secret", 0600);
    MakeFile(outside + "/linked", 0600);
    MakeFolder(root, 03775);
    MakeFolder(settings, 02770);

    enum Kind { Folder, File, LinkToOutside, LinkToSecret, Fifo, HardLink };
    // Shared: the operators' rights, owner kept; Kept: as it was; Machine: root's, the group reads.
    enum Fate { Shared, Kept, Machine };
    enum Told { Silent, LeftAlone, Refused };
    const struct {
        const char* path;
        Kind kind;
        mode_t mode;
        uid_t owner;  // as root only; else the user's own
        Fate fate;
        Told told;
    } layout[] = {
        // As the earlier version saved them as root, as an administrator copied them in.
        {"root/Network 1", Folder, 0755, 0, Shared, Silent},
        {"root/Network 1/QV.xml", File, 0640, 0, Shared, Silent},
        {"root/Network 1/QV damaged 20261201_1200.xml", File, 0644, 0, Shared, Silent},
        {"root/Network 1/QV as read 20261201_1200 (2).xml", File, 0600, kOperator, Shared, Silent},
        {"root/Network 10", Folder, 02755, 0, Shared, Silent},
        {"root/Network 10/QV.xml", File, 0664, 0, Shared, Silent},
        {"root/QVS 1 20261201_1200.xml", File, 0640, 0, Shared, Silent},
        // Not the operators' share: the simulators' files, other folders and files, the relay's folder.
        {"root/Network 1/LdNode3.xml", File, 0644, 0, Kept, Silent},
        {"root/Network 1/QV.xml.bak", File, 0600, 0, Kept, Silent},
        {"root/Network 11", Folder, 0755, 0, Kept, Silent},
        {"root/Network 11/QV.xml", File, 0600, 0, Kept, Silent},
        {"root/GStreamer", Folder, 0755, 0, Kept, Silent},
        {"root/notes.xml", File, 0644, 0, Kept, Silent},
        // Planted by an operator, or there by chance: never followed, told.
        {"root/Network 2", LinkToOutside, 0, 0, Kept, LeftAlone},
        {"root/Network 3", Folder, 0750, 0, Shared, Silent},
        {"root/Network 3/QV.xml", LinkToSecret, 0, 0, Kept, LeftAlone},
        {"root/Network 4", Folder, 0700, 0, Shared, Silent},
        {"root/Network 4/QV.xml", Fifo, 0644, 0, Kept, LeftAlone},
        {"root/Network 5", File, 0644, 0, Kept, LeftAlone},
        {"root/Network 6", Folder, 0755, 0, Shared, Silent},
        {"root/Network 6/QV.xml", HardLink, 0600, 0, Kept, LeftAlone},
        {"root/QVS 2 20261201_1200.xml", LinkToSecret, 0, 0, Kept, LeftAlone},
        // Private files of root and of the services' account renamed into shared names stay private.
        {"root/Network 6/QV damaged 20990101_0000.xml", File, 0600, 0, Kept, LeftAlone},
        {"root/Network 6/QV as read 20990101_0000.xml", File, 0600, kServices, Kept, LeftAlone},
        {"root/QVS 3 20990101_0000.xml", File, 0400, 0, Kept, LeftAlone},
        // The administrator's settings, as one operator's umask made them: root's, the group only reads.
        {"hklm/Software", Folder, 02775, kOperator, Machine, Silent},
        {"hklm/Software/Orvane", Folder, 0700, 0, Machine, Silent},
        {"hklm/Software/Orvane/Quorvel", Folder, 02770, 0, Machine, Silent},
        {"hklm/Software/Orvane/Quorvel/%values", File, 0660, kOperator, Machine, Silent},
        {"hklm/Software/.%values.1a2b3c", File, 0644, 0, Machine, Silent},
        {"hklm/Software/.%values.4d5e6f", File, 0600, 0, Kept, LeftAlone},
        // There an operator's link or FIFO cannot be left to her: refused.
        {"hklm/Software/elsewhere", LinkToOutside, 0, 0, Kept, Refused},
        {"hklm/Software/pipe", Fifo, 0600, 0, Kept, Refused},
        // The programs' own key: the operators', at any depth; the folders on its way root's.
        {"hklm/Hardware", Folder, 02770, kOperator, Machine, Silent},
        {"hklm/Hardware/DeviceMap", Folder, 0755, kOperator, Machine, Silent},
        {"hklm/Hardware/DeviceMap/SerialComm", Folder, 0755, kOperator, Shared, Silent},
        {"hklm/Hardware/DeviceMap/SerialComm/%values", File, 0600, kOperator, Shared, Silent},
        {"hklm/Hardware/DeviceMap/SerialComm/.%values.1a2b3c", File, 0600, 0, Kept, LeftAlone},
        {"hklm/Hardware/DeviceMap/SerialComm/elsewhere", LinkToOutside, 0, 0, Kept, LeftAlone},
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
        if (asRoot && e.owner && e.kind != LinkToOutside && e.kind != LinkToSecret) {
            ASSERT_EQ(::lchown(path.c_str(), e.owner, uid_t(-1)), 0) << path;
        }
    }
    const auto isOperator = [](uid_t uid) { return uid == kOperator; };
    const SiteRightsRun run = ShareSiteWithOperators(root, settings, operators, isOperator);
    const auto toldIn = [&](const std::vector<std::string>& lines, const std::string& path) {
        for (const std::string& line : lines)
            if (line.rfind(path + ": ", 0) == 0)
                return true;
        return false;
    };
    for (const auto& e : layout) {
        SCOPED_TRACE(e.path);
        const std::string path = base + '/' + e.path;
        EXPECT_EQ(toldIn(run.leftAlone, path), e.told == LeftAlone);
        EXPECT_EQ(toldIn(run.failed, path), e.told == Refused);
        if (e.kind == LinkToOutside || e.kind == LinkToSecret)
            continue;
        const bool folder = e.kind == Folder;
        const Rights now = RightsOf(path);
        const uid_t owner = asRoot && e.owner ? e.owner : me;
        switch (e.fate) {
        case Shared:
            EXPECT_EQ(now.mode, folder ? kSharedFolderMode : kSharedFileMode) << std::oct << now.mode;
            EXPECT_EQ(now.gid, operators);
            EXPECT_EQ(now.uid, owner);
            break;
        case Kept:
            EXPECT_EQ(now.mode, e.mode) << std::oct << now.mode;
            EXPECT_EQ(now.gid, own);
            EXPECT_EQ(now.uid, owner);
            break;
        case Machine:
            EXPECT_EQ(now.mode, folder ? kMachineFolderMode : kMachineFileMode) << std::oct << now.mode;
            EXPECT_EQ(now.gid, operators);
            EXPECT_EQ(now.uid, asRoot ? uid_t(0) : me);
            break;
        }
    }
    EXPECT_EQ(RightsOf(settings).mode, kMachineFolderMode);
    EXPECT_EQ(RightsOf(settings).gid, operators);
    EXPECT_EQ(RightsOf(root).mode, mode_t(03775)) << "the root folder is the package's to set";
    for (const char* name : {"", "/secret", "/linked"}) {
        SCOPED_TRACE(name);
        const Rights kept = RightsOf(outside + name);
        EXPECT_EQ(kept.mode, *name ? mode_t(0600) : mode_t(0755));
        EXPECT_EQ(kept.gid, own);
    }

    // Idempotent: a second configuration changes nothing, and tells the same.
    const SiteRightsRun again = ShareSiteWithOperators(root, settings, operators, isOperator);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.leftAlone, run.leftAlone);
    EXPECT_EQ(again.failed, run.failed);

    // A site without a root folder or settings yet: nothing to do, nothing wrong.
    const SiteRightsRun none = ShareSiteWithOperators(base + "/no-root", base + "/no-hklm", operators, isOperator);
    EXPECT_EQ(none.changed, 0);
    EXPECT_TRUE(none.leftAlone.empty());
    EXPECT_TRUE(none.failed.empty());

    // Fresh settings: the programs' key is there for the operators, in folders of root's, so that no
    // operator makes a key where the administrator's settings are.
    const std::string fresh = base + "/fresh-hklm";
    MakeFolder(fresh, 0755);
    const SiteRightsRun made = ShareSiteWithOperators(root, fresh, operators, isOperator);
    EXPECT_TRUE(made.failed.empty());
    const struct {
        const char* key;
        mode_t mode;
    } keys[] = {{"", kMachineFolderMode}, {"/Hardware", kMachineFolderMode}, {"/Hardware/DeviceMap", kMachineFolderMode},
                {"/Hardware/DeviceMap/SerialComm", kSharedFolderMode}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(RightsOf(fresh + k.key).mode, k.mode);
        EXPECT_EQ(RightsOf(fresh + k.key).gid, operators);
    }
}

// What the walk tells goes to dpkg's output and root's terminal: one line a name, no control of the
// terminal in it.
TEST(SiteRights, NamesAreToldEscaped)
{
    const struct {
        const char* name;
        const char* told;
    } rows[] = {
        {"/site/Network 1/QV.xml", "/site/Network 1/QV.xml"},
        {"/site/QV damaged \n20990101_0000.xml", "/site/QV damaged \\x0A20990101_0000.xml"},
        {"/site/\x1b[2J\x1b]0;title\x07.xml", "/site/\\x1B[2J\\x1B]0;title\\x07.xml"},
        {"back\\slash\r\t\x7f", "back\\\\slash\\x0D\\x09\\x7F"},
        {"R\xc3\xa9seau \xe2\x82\xac \xf0\x9f\x93\x81", "R\xc3\xa9seau \xe2\x82\xac \xf0\x9f\x93\x81"},
        {"C1 \xc2\x9b" "2J", "C1 \\xC2\\x9B2J"},
        {"cut \xe2\x82", "cut \\xE2\\x82"},
        {"long form \xc0\xaf, surrogate \xed\xa0\x80, no UTF-8 \xff", "long form \\xC0\\xAF, surrogate \\xED\\xA0\\x80, no UTF-8 \\xFF"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(EscapedName(row.name), row.told) << row.told;
}

// An operator swaps a service folder and a document for links to what is not the site's while the walk
// runs: whatever moment the swap meets, the walk never follows them, never fails for them, and tells what
// it left alone.
TEST(SiteRights, FoldersAndFilesSwappedForLinksDuringTheWalkAreLeftAlone)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string base = tmp.path().toStdString();
    const std::string root = base + "/root", outside = base + "/outside";
    const gid_t own = ::getegid(), operators = OperatorsStandIn();
    MakeFolder(outside, 0755);
    MakeFile(outside + "/QV.xml", 0600);
    MakeFolder(root, 03775);
    MakeFolder(root + "/Network 1", 02770);
    MakeFolder(root + "/Network 2", 02770);
    MakeFile(root + "/Network 2/QV.xml", 0660);
    const std::string folder = root + "/Network 1", file = root + "/Network 2/QV.xml";

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            ::rename(folder.c_str(), (root + "/kept").c_str());
            ::symlink(outside.c_str(), folder.c_str());
            ::rename(file.c_str(), (root + "/Network 2/kept").c_str());
            ::symlink((outside + "/QV.xml").c_str(), file.c_str());
            ::unlink(folder.c_str());
            ::rename((root + "/kept").c_str(), folder.c_str());
            ::unlink(file.c_str());
            ::rename((root + "/Network 2/kept").c_str(), file.c_str());
        }
    });
    // Enough walks (a second or two) that the swap meets the moment between the look and the open.
    size_t told = 0;
    std::vector<std::string> failed;
    for (int walk = 0; walk < 30000 && failed.empty(); ++walk) {
        const SiteRightsRun run = ShareSiteWithOperators(root, base + "/no-hklm", operators, [](uid_t) { return false; });
        failed = run.failed;
        told += run.leftAlone.size();
    }
    stop = true;
    swapper.join();
    EXPECT_TRUE(failed.empty()) << failed.front();
    EXPECT_GT(told, 0u) << "the swaps were never met";
    for (const std::string& path : {outside, outside + "/QV.xml"}) {
        SCOPED_TRACE(path);
        const Rights kept = RightsOf(path);
        EXPECT_EQ(kept.mode, path == outside ? mode_t(0755) : mode_t(0600));
        EXPECT_EQ(kept.gid, own);
    }
}

// The services' account whose private files stay private: as the settings name it, read as root without
// following a link or opening anything but a regular file.
TEST(SiteRights, TheServicesAccountIsReadFromTheSettingsAlone)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string base = tmp.path().toStdString(), key = base + "/hklm/Software/Orvane/Quorvel";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(key)));
    std::ofstream(base + "/elsewhere") << "\"ServiceAccount\" sz \"planted\"\n";
    enum Kind { Text, Link, Fifo, None };
    const struct {
        const char* what;
        Kind kind;
        const char* values;
        const char* account;
    } rows[] = {
        {"as 8-bit text", Text, "\"LanguageId\" dword 1033\n\"ServiceAccount\" a 71766f7000\n", "qvop"},
        {"as wide text", Text, "\"ServiceAccount\" sz \"svc\\\\\\u0041\\\"x\"\n", "svc\\A\"x"},
        {"a name only like it", Text, "\"ServiceAccounts\" sz \"no\"\n\"XServiceAccount\" sz \"no\"\n", ""},
        {"none", None, "", ""},
        {"a link to another file", Link, "", ""},
        {"a FIFO, which would block the configuration", Fifo, "", ""},
    };
    const std::string values = key + "/%values";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ::unlink(values.c_str());
        switch (row.kind) {
        case Text: std::ofstream(values) << row.values; break;
        case Link: ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), values.c_str()), 0); break;
        case Fifo: ASSERT_EQ(::mkfifo(values.c_str(), 0600), 0); break;
        case None: break;
        }
        EXPECT_EQ(ServiceAccountIn(base + "/hklm"), row.account);
    }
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
