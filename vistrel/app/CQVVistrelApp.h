#pragma once
#include "vistrel/common/core/CStringTable.h"
#include "vistrel/common/core/VersionInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CSplashDlg;
class QWidget;

// What start-up needs of the machine, replaceable in tests.
struct CStartupEnv
{
    QString programPath;     // full path of the program file
    QStringList arguments;   // the command line after the program name
    // False when the network sockets cannot be used.
    std::function<bool()> initSockets;
    // The user-interface thread sleeps; no window messages are handled meanwhile.
    std::function<void(qint64 ms)> sleep;
    // A message box with the information (true) or the stop icon.
    std::function<void(const QString& text, bool information)> messageBox;
    // The program's version data; none when the program has no version block.
    std::optional<CVersionBlock> versionBlock;

    // The environment of the running program.
    static CStartupEnv ForThisProgram(const QStringList& arguments);
};

// The application object: runs the start-up sequence and then the main window.
class CQVVistrelApp
{
public:
    // Builds, runs modally and destroys the main window.
    using MainWindowRunner = std::function<void(CQVVistrelApp& app)>;

    CQVVistrelApp();
    ~CQVVistrelApp();

    void SetEnvironment(CStartupEnv env) { m_env = std::move(env); }
    void SetMainWindowRunner(MainWindowRunner runner) { m_runMainWindow = std::move(runner); }

    // The start-up sequence; always false: the program ends when the main window has closed.
    bool InitInstance();
    // Loads "QVS Vistrel - <abbr>.dll" from the program folder as data and chooses its help file when
    // it is there. Null when the library is missing or not a language library.
    std::shared_ptr<const CStringTable> LoadLangLibrary(const QString& abbreviation);

    // The help command: the chosen help file in the desktop's viewer; false when it cannot be opened.
    bool OnHelp() const;

    // After start-up: the FileVersion text, the help file, the start delay and what the steps did.
    const QString& FileVersionText() const { return m_fileVersion; }
    const QString& HelpFilePath() const { return m_helpFilePath; }
    int StartDelay() const { return m_startDelay; }
    bool LanguageLibraryAccepted() const { return m_langLibrary != nullptr; }
    bool SplashShown() const { return m_splashShown; }
    // The main window while it runs (set by the runner).
    QWidget* m_pMainWnd = nullptr;

private:
    CStartupEnv m_env;
    MainWindowRunner m_runMainWindow;
    QString m_fileVersion = QStringLiteral("x.x.x.x");
    QString m_helpFilePath;
    int m_startDelay = 0;
    std::shared_ptr<const CStringTable> m_langLibrary;
    std::unique_ptr<CSplashDlg> m_splash;
    bool m_splashShown = false;
};

extern CQVVistrelApp theApp;
