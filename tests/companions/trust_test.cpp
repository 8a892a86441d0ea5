// The companion check: a program file starts only where no one but root or the user starting it can
// change it or a folder on its way, links on the way resolved and judged as well.
#include <gtest/gtest.h>

#include "vistrel/app/TrustedProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The user who starts the program, and another user; owners other than root take effect only as root.
constexpr uid_t kUser = 64201;
constexpr uid_t kOther = 64202;

enum Kind { Folder, File, Link };

struct Entry {
  const char* path;  // under the test's folder
  Kind kind;
  mode_t mode;         // folders and files
  uid_t owner;         // 0: root
  const char* target;  // links: under the test's folder when it begins with "@", else as written
};

struct Row {
  const char* what;
  std::vector<Entry> entries;
  const char* run;      // the program path, under the test's folder (a relative one as written)
  bool trusted;
  const char* refuser;  // under the test's folder; "" when trusted
  const char* why;      // a part of the reason
};

TEST(CompanionTrust, OwnerModeFoldersAndLinksOnTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "owners are set only as root";
  const Row rows[] = {
      {"root's file in root's folder", {{"bin", Folder, 0755, 0, ""}, {"bin/QV Status.exe", File, 0755, 0, ""}},
       "bin/QV Status.exe", true, "", ""},
      {"the user's own", {{"bin", Folder, 0700, kUser, ""}, {"bin/QV Status.exe", File, 0700, kUser, ""}},
       "bin/QV Status.exe", true, "", ""},
      {"another user's file", {{"bin", Folder, 0755, 0, ""}, {"bin/QV Status.exe", File, 0755, kOther, ""}},
       "bin/QV Status.exe", false, "bin/QV Status.exe", "with the rights 0755"},
      {"a file the group writes", {{"bin", Folder, 0755, 0, ""}, {"bin/QV Status.exe", File, 0775, 0, ""}},
       "bin/QV Status.exe", false, "bin/QV Status.exe", "with the rights 0775"},
      {"a file everyone writes", {{"bin", Folder, 0755, 0, ""}, {"bin/QV Status.exe", File, 0757, 0, ""}},
       "bin/QV Status.exe", false, "bin/QV Status.exe", "with the rights 0757"},
      {"a folder the group writes", {{"bin", Folder, 02775, 0, ""}, {"bin/QV Status.exe", File, 0755, 0, ""}},
       "bin/QV Status.exe", false, "bin", "with the rights 2775"},
      {"another user's folder", {{"bin", Folder, 0755, kOther, ""}, {"bin/QV Status.exe", File, 0755, 0, ""}},
       "bin/QV Status.exe", false, "bin", "with the rights 0755"},
      {"a folder above, not the file's own",
       {{"up", Folder, 0777, 0, ""}, {"up/bin", Folder, 0755, 0, ""}, {"up/bin/QV Status.exe", File, 0755, 0, ""}},
       "up/bin/QV Status.exe", false, "up", "with the rights 0777"},
      // A site's root folder: sticky, so others cannot replace what is root's or the user's in it.
      {"root's file in a sticky shared folder", {{"site", Folder, 03775, 0, ""}, {"site/QV Plot.exe", File, 0755, 0, ""}},
       "site/QV Plot.exe", true, "", ""},
      {"the user's file in a sticky shared folder",
       {{"site", Folder, 03775, 0, ""}, {"site/QV Plot.exe", File, 0755, kUser, ""}}, "site/QV Plot.exe", true, "", ""},
      {"a planted file in a sticky shared folder",
       {{"site", Folder, 03775, 0, ""}, {"site/QV Plot.exe", File, 0755, kOther, ""}}, "site/QV Plot.exe", false,
       "site/QV Plot.exe", "with the rights 0755"},
      {"a planted folder in a sticky shared folder",
       {{"site", Folder, 01777, 0, ""}, {"site/bin", Folder, 0755, kOther, ""}, {"site/bin/QV Plot.exe", File, 0755, 0, ""}},
       "site/bin/QV Plot.exe", false, "site/bin", "with the rights 0755"},
      // Links on the way: each is resolved and where it leads is judged too.
      {"a link to a folder others write",
       {{"bin", Folder, 0755, 0, ""}, {"shared", Folder, 0777, 0, ""}, {"shared/QV Plot.exe", File, 0755, 0, ""},
        {"bin/tools", Link, 0, 0, "@shared"}},
       "bin/tools/QV Plot.exe", false, "shared", "with the rights 0777"},
      {"a relative link to a good folder",
       {{"bin", Folder, 0755, 0, ""}, {"real", Folder, 0755, 0, ""}, {"real/QV Plot.exe", File, 0755, 0, ""},
        {"bin/tools", Link, 0, 0, "../real"}},
       "bin/tools/QV Plot.exe", true, "", ""},
      {"a link at the file, to a file others write",
       {{"bin", Folder, 0755, 0, ""}, {"loose", Folder, 0755, 0, ""}, {"loose/prog", File, 0777, 0, ""},
        {"bin/QV Plot.exe", Link, 0, 0, "@loose/prog"}},
       "bin/QV Plot.exe", false, "loose/prog", "with the rights 0777"},
      {"a planted link in a sticky shared folder",
       {{"site", Folder, 03775, 0, ""}, {"good", Folder, 0755, 0, ""}, {"good/QV Plot.exe", File, 0755, 0, ""},
        {"site/QV Plot.exe", Link, 0, kOther, "@good/QV Plot.exe"}},
       "site/QV Plot.exe", false, "site/QV Plot.exe", "belongs to"},
      {"a link in a folder others write",
       {{"loose", Folder, 0777, 0, ""}, {"good", Folder, 0755, 0, ""}, {"good/QV Plot.exe", File, 0755, 0, ""},
        {"loose/QV Plot.exe", Link, 0, 0, "@good/QV Plot.exe"}},
       "loose/QV Plot.exe", false, "loose", "with the rights 0777"},
      {"a loop of links", {{"bin", Folder, 0755, 0, ""}, {"bin/a", Link, 0, 0, "b"}, {"bin/b", Link, 0, 0, "a"}},
       "bin/a", false, "bin/a", "links"},
      // What is no program file at all.
      {"a folder", {{"bin", Folder, 0755, 0, ""}, {"bin/QV Status.exe", Folder, 0755, 0, ""}}, "bin/QV Status.exe",
       false, "bin/QV Status.exe", "is not a regular file"},
      {"a missing file", {{"bin", Folder, 0755, 0, ""}}, "bin/QV Status.exe", false, "bin/QV Status.exe", "No such file"},
      {"a path that is not full", {}, "QV Status.exe", false, "QV Status.exe", "is not a full path"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString base = QDir(tmp.path()).canonicalPath();
    for (const Entry& e : row.entries) {
      const QByteArray at = QFile::encodeName(base + '/' + QString::fromUtf8(e.path));
      switch (e.kind) {
        case Folder: ASSERT_EQ(::mkdir(at.constData(), 0700), 0) << at.constData(); break;
        case File: ASSERT_TRUE(QFile(QString::fromUtf8(at)).open(QIODevice::WriteOnly)); break;
        case Link: {
          const QString target = QString::fromUtf8(e.target);
          const QByteArray to = QFile::encodeName(target.startsWith('@') ? base + '/' + target.mid(1) : target);
          ASSERT_EQ(::symlink(to.constData(), at.constData()), 0) << at.constData();
          break;
        }
      }
      ASSERT_EQ(::lchown(at.constData(), e.owner, 0), 0);
      if (e.kind != Link) {
        ASSERT_EQ(::chmod(at.constData(), e.mode), 0);
      }
    }
    const QString run = QString::fromUtf8(row.run);
    const bool full = row.entries.size() > 0 || run.contains('/');
    const ProgramTrust trust = JudgeProgramFile(full ? base + '/' + run : run, kUser);
    EXPECT_EQ(trust.trusted, row.trusted) << trust.refuser.toStdString() << " " << trust.why.toStdString();
    if (!row.trusted) {
      const QString refuser = QString::fromUtf8(row.refuser);
      EXPECT_EQ(trust.refuser, full ? base + '/' + refuser : refuser);
      EXPECT_TRUE(trust.why.contains(QString::fromUtf8(row.why))) << trust.why.toStdString();
    }
  }
}

}  // namespace
