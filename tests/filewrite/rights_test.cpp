// The rights of what the writer makes: its temporary file is the owner's alone from the moment it is
// made, whatever the umask, and it has its final mode and group before the rename, never wider than the
// file it replaces (for a new name, than a new file of the user's: 0666 less the umask).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FaultyDisk.h"
#include "tests/filewrite/FileMode.h"
#include "tests/support/TestDocs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "tests/support/DialogTestEnv.h"
#include "tests/support/InChild.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/DocAccess.h"

namespace {

class CScopedUmask
{
public:
    explicit CScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~CScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};


TEST(WriterRights, TheTemporaryIsTheOwnersAloneAndTheFileEndsWithTheRightMode)
{
    constexpr mode_t kNew = mode_t(-1);
    const struct {
        const char* name;
        mode_t mask;
        mode_t target;   // the file replaced, or kNew
        mode_t from;     // SetRightsFrom's file, or 0 for none
        mode_t expected;
    } cases[] = {
        {"0600 replaced", 022, 0600, 0, 0600},
        {"0644 replaced", 022, 0644, 0, 0644},
        {"0600 replaced, umask 000", 0, 0600, 0, 0600},
        {"0644 replaced, umask 000", 0, 0644, 0, 0644},
        {"0664 replaced, umask 077", 077, 0664, 0, 0664},
        {"new name", 022, kNew, 0, 0644},
        {"new name, umask 000", 0, kNew, 0, 0666},
        {"new name, umask 077", 077, kNew, 0, 0600},
        // The kept copy takes its document's rights, within what a new file may have.
        {"new copy of a 0640 file", 022, kNew, 0640, 0640},
        {"new copy of a 0660 file, umask 027", 027, kNew, 0660, 0640},
        {"copy of a 0666 file over a 0600 one", 0, 0600, 0666, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("QV.xml"));
        if (c.target != kNew) {
            ASSERT_TRUE(WriteFileBytes(target, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.target), 0);
        }
        const QString from = dir.filePath(QStringLiteral("source.xml"));
        if (c.from) {
            ASSERT_TRUE(WriteFileBytes(from, "source"));
            ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), c.from), 0);
        }
        CFaultyOps ops;
        {
            const CScopedUmask mask(c.mask);
            const CScopedWriterOps useOps(ops);
            CFileWriter file(target);
            if (c.from)
                file.SetRightsFrom(from);
            ASSERT_TRUE(file.Open()) << file.Reason().toStdString();
            // At once after it was made, before a byte is in it.
            ASSERT_EQ(ops.made.size(), 1u);
            EXPECT_EQ(ops.made[0].flags & (O_CREAT | O_EXCL), O_CREAT | O_EXCL);
            EXPECT_EQ(ops.made[0].asked, mode_t(0600));
            EXPECT_EQ(ops.made[0].mode, mode_t(0600)) << std::oct << ops.made[0].mode;
            EXPECT_EQ(file.write("new bytes"), 9);
            ASSERT_TRUE(file.Commit()) << file.Reason().toStdString();
        }
        // The final mode was the temporary's before the rename, so the name never stood for wider rights.
        ASSERT_EQ(ops.modeAtRename.count("QV.xml"), 1u);
        EXPECT_EQ(ops.modeAtRename["QV.xml"], c.expected) << std::oct << ops.modeAtRename["QV.xml"];
        EXPECT_EQ(ModeOf(target), c.expected) << std::oct << ModeOf(target);
        EXPECT_EQ(ReadFileBytes(target), QByteArray("new bytes"));
    }
}

// The replaced file's group goes to the new file before the rename; where the writer may not give it that
// group (no member of it), the writer's own group gets no rights in the file.
TEST(WriterRights, TheReplacedFilesGroupIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("QV.xml"));
    const QByteArray name = QFile::encodeName(target);
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    const gid_t other = ::getegid() + 4321;
    if (::chown(name.constData(), uid_t(-1), other) != 0)
        GTEST_SKIP() << "no file of another group can be made here";
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    QString why;
    ASSERT_TRUE(CFileWriter::WriteFile(target, "new", &why)) << why.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, other);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));

    // A user of no group of the file's replaces it: the group rights go rather than pass to its own group.
    if (::geteuid() != 0)
        return;
    constexpr uid_t kUser = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), kUser, kUser), 0);
    ASSERT_EQ(::chown(name.constData(), kUser, other), 0);
    ASSERT_EQ(::chmod(name.constData(), 0660), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool asUser = ::setgroups(0, nullptr) == 0 && ::setgid(kUser) == 0 && ::setuid(kUser) == 0;
        QString ignored;
        ::_exit(asUser && CFileWriter::WriteFile(target, "newer", &ignored) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, gid_t(kUser));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600)) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("newer"));
}

// A new document is its owner's (and the service account's group's) from the first instant: the
// temporary file is made 0600 whatever the umask, it has its final rights at the rename, and those are
// never wider than 0640, also without the service account on this computer.
TEST(WriterRights, ANewDocumentIsNeverReadableByOthers)
{
    const passwd* nobody = ::getpwnam("nobody");
    const struct {
        const char* name;
        mode_t mask;
        QByteArray account;  // empty: the writer's own
        mode_t expected;
        bool rootOnly;
    } rows[] = {
        {"own account, umask 022", 022, "", 0600, false},
        {"own account, umask 000", 0, "", 0600, false},
        {"no such account, umask 022", 022, "no-such-account-here", 0600, false},
        {"no such account, umask 000", 0, "no-such-account-here", 0600, false},
        {"another account, umask 022", 022, "nobody", 0640, true},
        {"another account, umask 000", 0, "nobody", 0640, true},
    };
    EnsureCoreTestApp();
    CScopedRegistryDirs reg;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.rootOnly && (::geteuid() != 0 || !nobody))
            continue;
        ASSERT_NO_FATAL_FAILURE(SetServiceAccount(row.account));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("QV.xml"));
        CFaultyOps ops;
        CConfigDoc doc(1);
        QString error;
        {
            const CScopedUmask mask(row.mask);
            const CScopedWriterOps useOps(ops);
            ASSERT_TRUE(doc.WriteConfigFile(path, &error)) << error.toStdString();
        }
        ASSERT_EQ(ops.made.size(), 1u);
        EXPECT_EQ(ops.made[0].mode, mode_t(0600)) << std::oct << ops.made[0].mode;
        ASSERT_EQ(ops.modeAtRename.count("QV.xml"), 1u);
        EXPECT_EQ(ops.modeAtRename["QV.xml"], row.expected) << std::oct << ops.modeAtRename["QV.xml"];
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.expected) << std::oct << (st.st_mode & 07777);
        if (row.account == "nobody") {
            EXPECT_EQ(st.st_gid, nobody->pw_gid);
        }
        // Without the account nothing is said (no service reads it here); another account's rights took.
        EXPECT_TRUE(doc.RightsProblem().isEmpty()) << doc.RightsProblem().toStdString();
    }
}

// Rights that cannot be set (a group the writer is no member of) fail the write before the rename: the
// reason names the rights, and neither the file nor a temporary one is left.
TEST(WriterRights, RightsThatDoNotTakeFailTheWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs another user to write as";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr uid_t kUser = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), kUser, kUser), 0);
    const QString target = dir.filePath(QStringLiteral("QV.xml"));
    const ChildRun run = InChild([&](int& code) {
        const bool asUser = ::setgroups(0, nullptr) == 0 && ::setgid(kUser) == 0 && ::setuid(kUser) == 0;
        CFileWriter file(target);
        file.SetRights(0640, gid_t(0));
        const bool written = asUser && file.Open() && file.write("secret") == 6 && file.Commit();
        code = !asUser ? 2 : written ? 1 : 0;
        return file.Reason().toStdString();
    });
    const std::string& why = run.said;
    EXPECT_EQ(run.status, 0) << "written without its rights";
    EXPECT_NE(why.find("access rights"), std::string::npos) << why;
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The site's operators share the documents: in the operators' folder (setgid, as the package and Vistrel
// make it) a save by root and one by an operator over the other's document each leave it 0660 with the
// operators' group (never anything for the world), so that the other reads it and saves again; a user
// outside the group is refused, with the file named.
TEST(WriterRights, RootAndAnOperatorSaveOverEachOthersDocument)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to save as an operator and as another user";
    const group* operators = nullptr;
    for (const char* name : {"users", "staff", "nogroup"})
        if ((operators = ::getgrnam(name)) && operators->gr_gid != 0)
            break;
    if (!operators || operators->gr_gid == 0)
        GTEST_SKIP() << "no group here to stand for the operators' group";
    const gid_t groupId = operators->gr_gid;
    const QByteArray groupName = operators->gr_name;
    // Spare ids that name nobody: an operator (a member of the group only) and an outsider.
    uid_t spare = 61000;
    while (::getpwuid(spare) || ::getpwuid(spare + 1) || ::getgrgid(spare) || ::getgrgid(spare + 1))
        spare += 2;
    const uid_t operatorId = spare, outsiderId = spare + 1;

    EnsureCoreTestApp();
    CScopedRegistryDirs reg;
    ASSERT_NO_FATAL_FAILURE(SetServiceAccount("no-such-account-here"));
    const QByteArray oldGroup = qgetenv("VISTREL_OPERATOR_GROUP");
    qputenv("VISTREL_OPERATOR_GROUP", groupName);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The site's root folder: every save below it walks from there, folder by folder.
    g_RootDir = dir.path();
    // The root folder the package makes (its group's, setgid), and in it the service folder as Vistrel makes it.
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 0, groupId), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 03775), 0);
    const QString folder = dir.filePath(QStringLiteral("Network 1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    ASSERT_TRUE(ApplyServiceFolderAccess(folder, &error)) << error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(02770)) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(st.st_gid, groupId);
    const QString path = QDir(folder).filePath(QStringLiteral("QV.xml"));

    // Reads the document when it is there and saves it, as uid (with the group when member); what failed.
    auto saveAs = [&](uid_t uid, bool member) -> std::string {
        return InChild([&](int&) -> std::string {
                   const gid_t groups[] = {groupId};
                   if (uid != 0 &&
                       (::setgroups(member ? 1 : 0, groups) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
                       return "could not become the user";
                   QFile read(path);
                   if (read.exists() && !read.open(QIODevice::ReadOnly))
                       return "cannot read: " + read.errorString().toStdString();
                   QString saveError;
                   CConfigDoc doc(1);
                   if (!doc.WriteConfigFile(path, &saveError))
                       return "cannot save: " + saveError.toStdString();
                   return std::string();
               })
            .said;
    };
    const struct {
        const char* name;
        uid_t uid;
        bool member;
    } steps[] = {
        {"root saves the first document", 0, false},
        {"an operator saves over root's", operatorId, true},
        {"root saves over the operator's", 0, false},
        {"the operator saves over root's again", operatorId, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(saveAs(step.uid, step.member), "");
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, step.uid);
        EXPECT_EQ(st.st_gid, groupId);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0660)) << std::oct << (st.st_mode & 07777);
    }
    // The outsider cannot even look into the service folder: the save fails, naming the document.
    const std::string refused = saveAs(outsiderId, false);
    EXPECT_EQ(refused.rfind("cannot save: ", 0), 0u) << refused;
    EXPECT_NE(refused.find(QFile::encodeName(path).toStdString()), std::string::npos) << refused;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, operatorId) << "the outsider's try left the document as it was";

    // The relay's folder is the package's, root's, and takes no new file from an operator; its feed list
    // is the group's, rewritten in place by an operator and replaced by root.
    const QString relay = dir.filePath(QStringLiteral("GStreamer"));
    const QString list = QDir(relay).filePath(QStringLiteral("config.txt"));
    ASSERT_TRUE(WriteFileBytes(list, "5,192.0.2.1,10009,KV5_1\r\n"));
    ASSERT_EQ(::chown(QFile::encodeName(relay).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(relay).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(list).constData(), 0, groupId), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0664), 0);
    for (const uid_t uid : {operatorId, uid_t(0)}) {
        SCOPED_TRACE(uid == 0 ? "root saves the feed list" : "an operator saves the feed list");
        const QByteArray bytes = "5,192.0.2." + QByteArray::number(uid % 200 + 2) + ",10009,KV5_1\r\n";
        const std::string said = InChild([&](int&) -> std::string {
                                     const gid_t groups[] = {groupId};
                                     if (uid != 0 && (::setgroups(1, groups) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
                                         return "could not become the user";
                                     CFeedListFiles files;
                                     QString why;
                                     const IFeedListFiles::Replaced replaced = files.Replace(list, bytes, why);
                                     if (replaced == IFeedListFiles::Replaced::NoTemporary && !files.Overwrite(list, bytes, why))
                                         return "cannot rewrite: " + why.toStdString();
                                     if (replaced == IFeedListFiles::Replaced::Failed)
                                         return "cannot replace: " + why.toStdString();
                                     return std::string();
                                 }).said;
        EXPECT_EQ(said, "");
        EXPECT_EQ(ReadFileBytes(list), bytes);
    }
    ResetProgramGlobals();
    if (oldGroup.isNull())
        qunsetenv("VISTREL_OPERATOR_GROUP");
    else
        qputenv("VISTREL_OPERATOR_GROUP", oldGroup);
}

}  // namespace
