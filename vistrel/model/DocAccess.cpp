#include "vistrel/model/DocAccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/framework/checkedread/SafePath.h"
#include "vistrel/framework/core/FileWriter.h"

QString ServiceAccountName()
{
    const QByteArray value = ReadHklmValueA(kServiceAccountValue);
    return value.isEmpty() ? QString::fromLatin1(kDefaultServiceAccount) : QString::fromLocal8Bit(value);
}

QString OperatorGroupName()
{
    const QString value = qEnvironmentVariable("VISTREL_OPERATOR_GROUP");
    return value.isEmpty() ? QString::fromLatin1(kDefaultOperatorGroup) : value;
}

namespace {

std::vector<char> LookUpBuffer(int which)
{
    const long size = sysconf(which);
    return std::vector<char>(size_t(size > 0 ? size : 16384));
}

GroupLookUp SystemGroupLookUp(const QByteArray& name)
{
    std::vector<char> buf = LookUpBuffer(_SC_GETGR_R_SIZE_MAX);
    group gr{};
    group* found = nullptr;
    // A group list larger than the buffer: a bigger one.
    int rc = 0;
    while ((rc = getgrnam_r(name.constData(), &gr, buf.data(), buf.size(), &found)) == ERANGE && buf.size() < (1u << 24))
        buf.resize(buf.size() * 2);
    GroupLookUp answer;
    if (found)
        answer.gid = found->gr_gid;
    // These are how the system may say "no such group"; anything else is a look-up that did not happen.
    else if (rc != 0 && rc != ENOENT && rc != ESRCH && rc != EBADF && rc != EPERM)
        answer.error = rc;
    return answer;
}

GroupLookUpFn g_groupLookUp = nullptr;

}  // namespace

GroupLookUp LookUpOperatorGroup()
{
    const QByteArray name = OperatorGroupName().toLocal8Bit();
    return g_groupLookUp ? g_groupLookUp(name) : SystemGroupLookUp(name);
}

void SetGroupLookUpForTests(GroupLookUpFn lookUp) { g_groupLookUp = lookUp; }

bool AccountInGroup(const QString& account, gid_t gid, gid_t group)
{
    if (gid == group)
        return true;
    const QByteArray name = account.toLocal8Bit();
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    while (getgrouplist(name.constData(), gid, groups.data(), &count) < 0) {
        if (size_t(count) <= groups.size())
            return false;
        groups.resize(size_t(count));
    }
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

namespace {

bool LookUpAccount(const QString& account, uid_t& uid, gid_t& gid)
{
    const QByteArray name = account.toLocal8Bit();
    std::vector<char> buf = LookUpBuffer(_SC_GETPW_R_SIZE_MAX);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwnam_r(name.constData(), &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return false;
    uid = found->pw_uid;
    gid = found->pw_gid;
    return true;
}


// Where the group cannot be looked up, narrower rights would lock the other operators out of what this
// save writes: nothing is written until it can be.
QString GroupLookUpRefusal(int error)
{
    return QStringLiteral("the operators' group %1 could not be looked up (%2), so the rights that let the other "
                          "operators read and save it cannot be given; nothing was written. Try again once this "
                          "computer's user directory answers.")
        .arg(OperatorGroupName(), CFileWriter::ErrorText(error));
}

}  // namespace

ServiceDocRights ServiceDocumentRights(const QString& path)
{
    ServiceDocRights rights;
    const QString account = ServiceAccountName();
    uid_t uid = 0;
    gid_t gid = 0;
    const bool known = LookUpAccount(account, uid, gid);
    const GroupLookUp operators = LookUpOperatorGroup();
    if (operators.error) {
        rights.refusal = GroupLookUpRefusal(operators.error);
        return rights;
    }
    if (operators.gid) {
        // Read and write for the group: the writer replaces only a file that its user may write. A
        // workstation without the services' account needs no word about it.
        rights.exact = true;
        rights.mode = 0660;
        rights.group = *operators.gid;
        const QString group = OperatorGroupName();
        if (known && uid != geteuid() && !AccountInGroup(account, gid, *operators.gid))
            rights.problem = QStringLiteral("The services' account %1 is no member of the operators' group %2, which "
                                            "the documents belong to, so the services cannot read them. An "
                                            "administrator adds it: sudo adduser %1 %2")
                                 .arg(account, group);
        return rights;
    }
    if (!known) {
        struct stat st{};
        const bool replaces = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
        rights.mode = replaces ? 0640 : 0600;
        return rights;
    }
    rights.exact = true;
    if (uid == geteuid()) {
        rights.mode = 0600;
    } else {
        rights.mode = 0640;
        rights.group = gid;
    }
    return rights;
}

void GiveServiceRights(CFileWriter& file, const ServiceDocRights& rights, std::optional<mode_t> within)
{
    if (rights.exact) {
        file.SetRights(within ? (rights.mode & *within) : rights.mode, rights.group);
    } else {
        // The file's own (or the copied file's) rights, bounded.
        file.LimitRights(rights.mode);
    }
}

bool ApplyServiceFolderAccess(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The folder %1 could not be given the rights the services and the operators "
                                    "need: %2")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    uid_t uid = 0;
    gid_t gid = 0;
    // The operators' folder: theirs to write, and what is made in it takes the group.
    const GroupLookUp operators = LookUpOperatorGroup();
    if (operators.error)
        return fail(GroupLookUpRefusal(operators.error));
    // Neither the group nor the account here (a workstation): the folder stays the writer's as made.
    if (!operators.gid && !LookUpAccount(ServiceAccountName(), uid, gid))
        return true;
    // The folder itself, reached from the root folder without following a link, never what one names.
    const SafeFolder folder = OpenSafeFolder(QFile::encodeName(path).toStdString(), true);
    if (!folder.Ok())
        return fail(QString::fromStdString(SafeFolder::RefusalText(folder.Refused(), folder.Error())));
    const int fd = folder.Fd();
    const bool own = !operators.gid && uid == geteuid();
    if (operators.gid)
        gid = *operators.gid;
    const mode_t mode = operators.gid ? 02770 : own ? 0700 : 0750;
    struct stat st{};
    int failed = 0;
    if (!own && ::fchown(fd, uid_t(-1), gid) != 0)
        failed = errno;
    else if (::fchmod(fd, mode) != 0 || ::fstat(fd, &st) != 0)
        failed = errno;
    if (failed)
        return fail(CFileWriter::ErrorText(failed));
    if ((st.st_mode & 07777) != mode || (!own && st.st_gid != gid))
        return fail(QStringLiteral("the rights did not take."));
    return true;
}
