#include "vistrel/model/AccessAdvice.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/siterights/SiteRights.h"
#include "vistrel/model/DocAccess.h"

namespace {

// What refuses the user, and the deed it refuses ("save in it").
struct Refuser {
    QString path;
    bool folder = false;
    const char* deed = "";
    int need = 0;         // the rights (R_OK, W_OK, X_OK) it would have to give
    bool sticky = false;  // a file of another's in a folder that lets only a file's owner replace it
};

// Only the rights count: a folder that is not there or a read-only file system is another failure.
bool Refuses(const QString& path, int need)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), need, AT_EACCESS) != 0 && errno == EACCES;
}

std::optional<Refuser> FirstRefuser(const QString& path, AccessUse use)
{
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(file).absolutePath();
    // Each folder on the way must let the user through.
    QString at;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        if (Refuses(at, X_OK))
            return Refuser{at, true, "look into it", X_OK};
    }
    struct stat st{};
    const bool exists = ::lstat(QFile::encodeName(file).constData(), &st) == 0 && !S_ISLNK(st.st_mode);
    if (use == AccessUse::Read)
        return exists && Refuses(file, R_OK) ? std::optional(Refuser{file, false, "read it", R_OK}) : std::nullopt;
    // The new file is made beside the old one, and replaces only a file the user may write.
    if (Refuses(folder, W_OK | X_OK))
        return Refuser{folder, true, "save in it", W_OK | X_OK};
    if (exists && Refuses(file, W_OK))
        return Refuser{file, false, "write it", W_OK};
    // The root folder is sticky, so that no operator takes away another's folder: another's file in it is
    // not replaced either.
    struct stat dir{};
    if (exists && ::geteuid() != 0 && ::stat(QFile::encodeName(folder).constData(), &dir) == 0 &&
        (dir.st_mode & S_ISVTX) && dir.st_uid != ::geteuid() && st.st_uid != ::geteuid())
        return Refuser{file, false, "replace it", 0, true};
    return std::nullopt;
}

std::vector<char> Buffer()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size_t(size > 16384 ? size : 16384));
}

QString UserName(uid_t uid, gid_t* primary = nullptr)
{
    std::vector<char> buf = Buffer();
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return QString::number(uid);
    if (primary)
        *primary = found->pw_gid;
    return QString::fromLocal8Bit(found->pw_name);
}

QString GroupName(gid_t gid)
{
    std::vector<char> buf = Buffer();
    group gr{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &gr, buf.data(), buf.size(), &found) != 0 || !found)
        return QString::number(gid);
    return QString::fromLocal8Bit(found->gr_name);
}

// "rwxr-sr-x"
QString Symbolic(mode_t mode)
{
    QString text;
    for (int shift : {6, 3, 0}) {
        text += (mode >> shift) & 4 ? u'r' : u'-';
        text += (mode >> shift) & 2 ? u'w' : u'-';
        const bool exec = (mode >> shift) & 1;
        const bool special = (shift == 6 && (mode & S_ISUID)) || (shift == 3 && (mode & S_ISGID)) ||
                             (shift == 0 && (mode & S_ISVTX));
        const char16_t mark = shift == 0 ? u't' : u's';
        const char16_t markWithoutExec = shift == 0 ? u'T' : u'S';
        text += QChar(special ? (exec ? mark : markWithoutExec) : (exec ? u'x' : u'-'));
    }
    return text;
}

// Whether the user has the group in this session (a member added since has it at the next login).
bool InSession(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    const int got = groups.empty() ? 0 : ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) != groups.begin() + std::max(got, 0);
}

}  // namespace

QString WithAccessAdvice(const QString& text, const QString& path, AccessUse use)
{
    const QString advice = AccessAdvice(path, use);
    if (advice.isEmpty())
        return text;
    return text + (text.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) + advice;
}

QString AccessAdvice(const QString& path, AccessUse use)
{
    const std::optional<Refuser> refuser = FirstRefuser(path, use);
    if (!refuser)
        return QString();
    struct stat st{};
    if (::stat(QFile::encodeName(refuser->path).constData(), &st) != 0)
        return QString();
    gid_t primary = ::getegid();
    const QString user = UserName(::geteuid(), &primary);
    if (refuser->sticky) {
        struct stat dir{};
        const QString folder = QFileInfo(refuser->path).absolutePath();
        ::stat(QFile::encodeName(folder).constData(), &dir);
        return QStringLiteral("The file %1 belongs to %2:%3, and its folder %4 (rights %5, %6) lets only a file's "
                              "owner replace it. Save it under another name.")
            .arg(QDir::toNativeSeparators(refuser->path), UserName(st.st_uid), GroupName(st.st_gid),
                 QDir::toNativeSeparators(folder))
            .arg(dir.st_mode & 07777, 4, 8, QChar(u'0'))
            .arg(Symbolic(dir.st_mode & 07777));
    }
    const mode_t mode = st.st_mode & 07777;
    QString text = QStringLiteral("%1 %2 belongs to %3:%4 with the rights %5 (%6), which do not let %7 %8.")
                       .arg(refuser->folder ? QStringLiteral("The folder") : QStringLiteral("The file"),
                            QDir::toNativeSeparators(refuser->path), UserName(st.st_uid), GroupName(st.st_gid))
                       .arg(mode, 4, 8, QChar(u'0'))
                       .arg(Symbolic(mode), user, QString::fromLatin1(refuser->deed));
    const std::optional<gid_t> operators = LookUpOperatorGroup().gid;
    const bool covered = SiteRightsCover(QFile::encodeName(QDir::cleanPath(g_RootDir)).toStdString(),
                                         QFile::encodeName(refuser->path).toStdString());
    if (!operators)
        return text + QStringLiteral(" Its owner or an administrator can change its rights.");
    const QString group = OperatorGroupName();
    // What the operators' group would need of it, by the group's bits.
    const int groupBits = int((mode >> 3) & 7);
    const int needBits = (refuser->need & R_OK ? 4 : 0) | (refuser->need & W_OK ? 2 : 0) | (refuser->need & X_OK ? 1 : 0);
    const bool grantsOperators = st.st_gid == *operators && (groupBits & needBits) == needBits;
    if (!grantsOperators) {
        text += covered ? QStringLiteral(" An administrator gives the site's files the operators' rights again with "
                                         "\"sudo dpkg-reconfigure %1\".")
                              .arg(QString::fromLatin1(kSitePackage))
                        : QStringLiteral(" It is none of the files the site's operators share: its owner or an "
                                         "administrator can change its rights.");
    }
    if (!AccountInGroup(user, primary, *operators))
        text += QStringLiteral(" %1 is not one of the site's operators (the group %2): an administrator adds %1 with "
                               "\"sudo adduser %1 %2\", which takes effect at the next login.")
                    .arg(user, group);
    else if (!InSession(*operators))
        text += QStringLiteral(" %1 was made one of the site's operators (the group %2) after this session began: it "
                               "takes effect at the next login.")
                    .arg(user, group);
    return text;
}
