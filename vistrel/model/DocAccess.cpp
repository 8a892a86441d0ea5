#include "vistrel/model/DocAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include "vistrel/common/core/RegHelpers.h"

QString ServiceAccountName()
{
    const QByteArray value = ReadHklmValueA(kServiceAccountValue);
    return value.isEmpty() ? QString::fromLatin1(kDefaultServiceAccount) : QString::fromLocal8Bit(value);
}

namespace {

bool LookUpAccount(const QString& account, uid_t& uid, gid_t& gid)
{
    const QByteArray name = account.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size_t(size > 0 ? size : 16384));
    passwd pw{};
    passwd* found = nullptr;
    if (getpwnam_r(name.constData(), &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return false;
    uid = found->pw_uid;
    gid = found->pw_gid;
    return true;
}

bool Apply(const QString& path, mode_t ownMode, mode_t sharedMode, QString* error)
{
    const QString account = ServiceAccountName();
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The access rights of %1 could not be set for the service account %2: %3")
                         .arg(path, account, why);
        return false;
    };
    uid_t uid = 0;
    gid_t gid = 0;
    if (!LookUpAccount(account, uid, gid))
        return fail(QStringLiteral("no such account."));
    const QByteArray file = QFile::encodeName(path);
    const bool own = uid == geteuid();
    const mode_t mode = own ? ownMode : sharedMode;
    if (!own && chown(file.constData(), uid_t(-1), gid) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    if (chmod(file.constData(), mode) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    struct stat st{};
    if (stat(file.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    if ((st.st_mode & 07777) != mode || (!own && st.st_gid != gid))
        return fail(QStringLiteral("the rights did not take."));
    return true;
}

}  // namespace

bool ApplyServiceAccess(const QString& path, QString* error)
{
    return Apply(path, 0600, 0640, error);
}

bool ApplyServiceFolderAccess(const QString& path, QString* error)
{
    return Apply(path, 0700, 0750, error);
}
