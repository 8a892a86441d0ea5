#pragma once
// Tests of numbers written and read under a locale whose decimal separator is a comma.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <string>

// The C library's numeric locale switched, for the scope, to one whose decimal separator is a comma:
// an installed one, else one built once per run with localedef from a numbers-only definition into a
// temporary folder named by LOCPATH.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale()
  {
    m_old = std::setlocale(LC_NUMERIC, nullptr);
    m_oldLocPath = qgetenv("LOCPATH");
    m_hadLocPath = qEnvironmentVariableIsSet("LOCPATH");
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (Try(name)) return;
    static QTemporaryDir dir;
    static const std::string why = Build(dir);
    if (!why.empty()) {
      m_why = why;
      return;
    }
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    if (!Try("xx_XX.UTF-8")) m_why = "the locale localedef built cannot be set";
  }
  ~ScopedCommaLocale()
  {
    std::setlocale(LC_NUMERIC, m_old.c_str());
    if (m_hadLocPath) qputenv("LOCPATH", m_oldLocPath);
    else qunsetenv("LOCPATH");
  }
  bool Active() const { return m_active; }
  const std::string& Why() const { return m_why; }

 private:
  // An empty text when the locale was built, else why not.
  static std::string Build(const QTemporaryDir& dir)
  {
    if (!dir.isValid()) return "no temporary folder for a built locale";
    QFile src(dir.filePath("comma.src"));
    if (!src.open(QIODevice::WriteOnly) ||
        src.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                  "END LC_NUMERIC\n") < 0)
      return "the locale definition cannot be written";
    src.close();
    QProcess def;
    def.start("localedef", {"-c", "-i", src.fileName(), "-f", "UTF-8", dir.filePath("xx_XX.UTF-8")});
    if (!def.waitForFinished(60000)) return "localedef did not run: no comma-decimal locale can be built here";
    return {};
  }
  bool Try(const char* name)
  {
    if (!std::setlocale(LC_NUMERIC, name)) return false;
    if (std::localeconv()->decimal_point[0] == ',') return m_active = true;
    std::setlocale(LC_NUMERIC, m_old.c_str());
    return false;
  }
  std::string m_old;
  QByteArray m_oldLocPath;
  bool m_hadLocPath = false;
  bool m_active = false;
  std::string m_why;
};
