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

}  // namespace

std::optional<gid_t> OperatorGroup()
{
    const QByteArray name = OperatorGroupName().toLocal8Bit();
    std::vector<char> buf = LookUpBuffer(_SC_GETGR_R_SIZE_MAX);
    group gr{};
    group* found = nullptr;
    // A group list larger than the buffer: a bigger one.
    int rc = 0;
    while ((rc = getgrnam_r(name.constData(), &gr, buf.data(), buf.size(), &found)) == ERANGE && buf.size() < (1u << 24))
        buf.resize(buf.size() * 2);
    if (rc != 0 || !found)
        return std::nullopt;
    return found->gr_gid;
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

// Whether the account (primary group gid) is a member of the group.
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

QString AccessProblem(const QString& path, const QString& account, const QString& why)
{
    return QStringLiteral("The access rights of %1 could not be set for the service account %2: %3")
        .arg(QDir::toNativeSeparators(path), account, why);
}

}  // namespace

ServiceDocRights ServiceDocumentRights(const QString& path)
{
    ServiceDocRights rights;
    const QString account = ServiceAccountName();
    uid_t uid = 0;
    gid_t gid = 0;
    const bool known = LookUpAccount(account, uid, gid);
    if (const std::optional<gid_t> operators = OperatorGroup()) {
        // Read and write for the group: the writer replaces only a file that its user may write.
        rights.exact = true;
        rights.mode = 0660;
        rights.group = *operators;
        const QString group = OperatorGroupName();
        if (!known)
            rights.problem = AccessProblem(
                path, account, QStringLiteral("no such account. Only the group %1 may read the file.").arg(group));
        else if (uid != geteuid() && !AccountInGroup(account, gid, *operators))
            rights.problem = AccessProblem(path, account,
                                           QStringLiteral("it is no member of the group %1, which the file "
                                                          "belongs to, so it cannot read it. The administrator adds "
                                                          "it: adduser %2 %1")
                                               .arg(group, account));
        return rights;
    }
    if (!known) {
        struct stat st{};
        const bool replaces = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
        rights.mode = replaces ? 0640 : 0600;
        rights.problem = AccessProblem(path, account, QStringLiteral("no such account. The file gets no rights for other users."));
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
    const QString account = ServiceAccountName();
    auto fail = [&](const QString& why) {
        if (error)
            *error = AccessProblem(path, account, why);
        return false;
    };
    uid_t uid = 0;
    gid_t gid = 0;
    // The operators' folder: theirs to write, and what is made in it takes the group.
    const std::optional<gid_t> operators = OperatorGroup();
    if (!operators && !LookUpAccount(account, uid, gid))
        return fail(QStringLiteral("no such account."));
    // The folder itself, never what a link there names.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(CFileWriter::ErrorText(errno));
    const bool own = !operators && uid == geteuid();
    if (operators)
        gid = *operators;
    const mode_t mode = operators ? 02770 : own ? 0700 : 0750;
    struct stat st{};
    int failed = 0;
    if (!own && ::fchown(fd, uid_t(-1), gid) != 0)
        failed = errno;
    else if (::fchmod(fd, mode) != 0 || ::fstat(fd, &st) != 0)
        failed = errno;
    ::close(fd);
    if (failed)
        return fail(CFileWriter::ErrorText(failed));
    if ((st.st_mode & 07777) != mode || (!own && st.st_gid != gid))
        return fail(QStringLiteral("the rights did not take."));
    return true;
}
