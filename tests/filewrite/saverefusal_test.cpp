// What a save says about the rights: the note on the services' account only where that account is on this
// computer and cannot read the operators' files; a group look-up that fails refuses the save with its
// reason instead of narrowing the rights; and a save or read the rights refuse names the folder or file
// that refuses, whose it is, its rights, and the command an administrator runs.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "tests/filewrite/FileMode.h"
#include "tests/support/DialogTestEnv.h"
#include "tests/support/GroupAnswer.h"
#include "tests/support/InChild.h"
#include "tests/support/TestDocs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/AccessAdvice.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/DocAccess.h"

namespace {


TEST(ServiceRights, TheAccountNoteOnlyWhereTheAccountIsHereAndCannotRead)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no account nobody here";
    const gid_t nobodyGroup = nobody->pw_gid, own = ::getegid();
    const QByteArray me = ::getpwuid(::geteuid())->pw_name;
    const QString group = OperatorGroupName();
    const struct {
        const char* name;
        GroupLookUp operators;
        QByteArray account;
        bool exact;
        mode_t mode;
        const char* note;  // what the note holds; empty: none
    } rows[] = {
        {"a workstation with the group, without the account", {own, 0}, "no-such-account-here", true, 0660, ""},
        {"the account is the writer", {own, 0}, me, true, 0660, ""},
        {"the account is no member", {own, 0}, "nobody", true, 0660, "sudo adduser nobody "},
        {"the account is a member", {nobodyGroup, 0}, "nobody", true, 0660, ""},
        {"neither the group nor the account", {std::nullopt, 0}, "no-such-account-here", false, 0600, ""},
        {"no group, another account", {std::nullopt, 0}, "nobody", true, 0640, ""},
    };
    EnsureCoreTestApp();
    CScopedRegistryDirs reg;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.account == "nobody" && row.operators.gid == own && own == nobodyGroup)
            continue;
        ASSERT_NO_FATAL_FAILURE(SetServiceAccount(row.account));
        const CScopedGroupAnswer answer(row.operators);
        const ServiceDocRights rights = ServiceDocumentRights(dir.filePath(QStringLiteral("QV.xml")));
        EXPECT_TRUE(rights.refusal.isEmpty());
        EXPECT_EQ(rights.exact, row.exact);
        EXPECT_EQ(rights.mode, row.mode) << std::oct << rights.mode;
        if (*row.note) {
            EXPECT_TRUE(rights.problem.contains(QString::fromLatin1(row.note) + group)) << rights.problem.toStdString();
            EXPECT_FALSE(rights.problem.contains(dir.path())) << "the note is about the account, not one file";
        } else {
            EXPECT_TRUE(rights.problem.isEmpty()) << rights.problem.toStdString();
        }
    }
}

// A directory service that does not answer: the save and the new service folder are refused with the
// reason, nothing is written, and the document keeps its bytes and rights.
TEST(ServiceRights, AFailedGroupLookUpRefusesTheSave)
{
    EnsureCoreTestApp();
    CScopedRegistryDirs reg;
    ASSERT_NO_FATAL_FAILURE(SetServiceAccount("no-such-account-here"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("QV.xml")), fresh = dir.filePath(QStringLiteral("new.xml"));
    ASSERT_TRUE(WriteFileBytes(existing, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    const CScopedGroupAnswer answer({std::nullopt, EIO});
    for (const QString& path : {existing, fresh}) {
        SCOPED_TRACE(path.toStdString());
        CConfigDoc doc(1);
        QString error;
        EXPECT_FALSE(doc.WriteConfigFile(path, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("could not be looked up (%1)").arg(CFileWriter::ErrorText(EIO))))
            << error.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("old"));
    EXPECT_EQ(ModeOf(existing), mode_t(0640));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const QString folder = dir.filePath(QStringLiteral("Network 1"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const mode_t made = ModeOf(folder);
    QString error;
    EXPECT_FALSE(ApplyServiceFolderAccess(folder, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("could not be looked up"))) << error.toStdString();
    EXPECT_EQ(ModeOf(folder), made);
}

// As the user nobody, in a site laid out as an earlier version, an administrator's hand and the package
// leave it: what the save (through the document) or the read says of the rights.
TEST(AccessAdviceTest, NamesWhatRefusesWhoseItIsAndTheCommandToRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to read and save as another user";
    const passwd* nobody = ::getpwnam("nobody");
    const group* users = ::getgrnam("users");
    if (!nobody || !users || users->gr_gid == nobody->pw_gid)
        GTEST_SKIP() << "no account nobody and group users here";
    const uid_t user = nobody->pw_uid;
    // The operators' group, as the rows' group database answers it: nobody's own (nobody a member), or
    // users (nobody an outsider).
    const gid_t operators = nobody->pw_gid, others = users->gr_gid;
    const QString operatorsName = QString::fromLocal8Bit(::getgrgid(operators)->gr_name);
    const QString othersName = QString::fromLocal8Bit(users->gr_name);
    const QString group = OperatorGroupName();

    EnsureCoreTestApp();
    CScopedRegistryDirs reg;
    ASSERT_NO_FATAL_FAILURE(SetServiceAccount("no-such-account-here"));
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString root = base.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkdir(root));
    ASSERT_EQ(::chown(QFile::encodeName(root).constData(), 0, operators), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 03775), 0);
    g_RootDir = root;

    const QString reconfigure = QStringLiteral("\"sudo dpkg-reconfigure qvs-vistrel\"");
    const QString adduser = QStringLiteral("\"sudo adduser nobody %1\"").arg(group);
    const struct {
        const char* name;
        std::optional<gid_t> operatorsGroup;  // the group database's answer
        std::optional<gid_t> session;         // the user's group in this session; none: not a member at all
        gid_t folderGroup;
        mode_t folderMode;
        const char* file;  // in the folder "Network 1"
        gid_t fileGroup;
        mode_t fileMode;
        AccessUse use;
        std::vector<QString> says;     // the refuser's name comes first
        std::vector<QString> saysNot;
    } rows[] = {
        {"an earlier version's document, read", operators, operators, 0, 0755, "QV.xml", 0, 0640, AccessUse::Read,
         {QStringLiteral("The file %1/Network 1/QV.xml belongs to root:root with the rights 0640 (rw-r-----), which do "
                         "not let nobody read it.").arg(root), reconfigure},
         {adduser}},
        {"a service folder made by hand", operators, operators, operators, 02755, "QV.xml", operators, 0660,
         AccessUse::Save,
         {QStringLiteral("The configuration could not be written to %1/Network 1/QV.xml").arg(root),
          QStringLiteral("The folder %1/Network 1 belongs to root:%2 with the rights 2755 (rwxr-sr-x), which do not "
                         "let nobody save in it.").arg(root, operatorsName), reconfigure},
         {adduser}},
        {"a document copied in by hand", operators, operators, operators, 02770, "QV.xml", operators, 0644,
         AccessUse::Save,
         {QStringLiteral("The file %1/Network 1/QV.xml belongs to root:%2 with the rights 0644 (rw-r--r--), which do "
                         "not let nobody write it.").arg(root, operatorsName), reconfigure},
         {adduser}},
        {"an outsider", others, std::nullopt, others, 02770, "QV.xml", others, 0660, AccessUse::Save,
         {QStringLiteral("The folder %1/Network 1 belongs to root:%2 with the rights 2770 (rwxrws---), which do not "
                         "let nobody look into it.").arg(root, othersName), adduser},
         {reconfigure}},
        {"made an operator after the session began", operators, others, operators, 02770, "QV.xml", operators, 0660,
         AccessUse::Read, {QStringLiteral("look into it"), QStringLiteral("after this session began")},
         {reconfigure, adduser}},
        {"a file the operators do not share", operators, operators, operators, 02770, "other.xml", operators, 0644,
         AccessUse::Save, {QStringLiteral("none of the files the site's operators share")}, {reconfigure, adduser}},
        {"without the operators' group", std::nullopt, operators, operators, 02770, "QV.xml", operators, 0644,
         AccessUse::Save, {QStringLiteral("Its owner or an administrator can change its rights.")},
         {reconfigure, adduser}},
        // The root folder is sticky: another's archive there is not replaced, whatever the file's rights.
        {"another's file in a sticky folder", operators, operators, operators, 03775, "QV.xml", operators, 0660,
         AccessUse::Save,
         {QStringLiteral("Operation not permitted. The file %1/Network 1/QV.xml belongs to root:%2, and its folder "
                         "%1/Network 1 (rights 3775, rwxrwsr-t) lets only a file's owner replace it. Save it under "
                         "another name.").arg(root, operatorsName)},
         {reconfigure, adduser}},
        // A read the rights allow (one that failed otherwise) does not blame them.
        {"the rights allow it", operators, operators, operators, 02770, "QV.xml", operators, 0660, AccessUse::Read,
         {}, {QStringLiteral("belongs to")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = root + QStringLiteral("/Network 1");
        const QString path = folder + u'/' + QString::fromLatin1(row.file);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(WriteFileBytes(path, Utf16Doc(QString::fromLatin1(kDecl) + "<QV_Serv>\n</QV_Serv>\n")));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, row.fileGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), row.fileMode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, row.folderGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), row.folderMode), 0);
        const CScopedGroupAnswer answer({row.operatorsGroup, 0});

        const QString said = QString::fromStdString(InChild([&](int&) {
                                  // No member at all: the user's own group only.
                                  const gid_t session = row.session.value_or(nobody->pw_gid);
                                  if (::setgroups(0, nullptr) != 0 || ::setgid(session) != 0 || ::setuid(user) != 0)
                                      return std::string("could not become nobody");
                                  if (row.use == AccessUse::Read)
                                      return AccessAdvice(path, AccessUse::Read).toStdString();
                                  CConfigDoc doc(1);
                                  QString error;
                                  doc.WriteConfigFile(path, &error);
                                  return error.toStdString();
                              }).said);
        for (const QString& piece : row.says)
            EXPECT_TRUE(said.contains(piece)) << "missing: " << piece.toStdString() << "\nin: " << said.toStdString();
        for (const QString& piece : row.saysNot)
            EXPECT_FALSE(said.contains(piece)) << "not wanted: " << piece.toStdString() << "\nin: " << said.toStdString();
    }

}

}  // namespace
