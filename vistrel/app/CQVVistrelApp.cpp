#include "vistrel/app/CQVVistrelApp.h"

#include "vistrel/app/CSplashDlg.h"
#include "vistrel/app/CommandLine.h"
#include "vistrel/app/LanguageNames.h"
#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/framework/core/RegKey.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

CQVVistrelApp theApp;

namespace {
constexpr int kMaxRootDir = 260;
constexpr const char* kSplashFile = "Splash.jpg";
constexpr qint64 kSplashMs = 2000;

bool SocketsUsable()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
}  // namespace

CStartupEnv CStartupEnv::ForThisProgram(const QStringList& arguments)
{
    CStartupEnv env;
    env.programPath = QCoreApplication::applicationFilePath();
    env.arguments = arguments;
    env.initSockets = SocketsUsable;
    env.sleep = [](qint64 ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    env.messageBox = [](const QString& text, bool information) {
        AfxMessageBox(text, MB_OK | (information ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    };
    env.versionBlock = ProgramVersionBlock();
    return env;
}

CQVVistrelApp::CQVVistrelApp() = default;
CQVVistrelApp::~CQVVistrelApp() = default;

std::shared_ptr<const CStringTable> CQVVistrelApp::LoadLangLibrary(const QString& abbreviation)
{
    // Only the program's own folder: a language library is data and is looked up nowhere else.
    auto library = CLangLibrary::Load(g_ModuleDir + CLangLibrary::LibraryFileName(abbreviation));
    if (!library)
        return nullptr;
    QString help = m_helpFilePath;
    const qsizetype slash = help.lastIndexOf(u'/');
    help = (slash < 0 ? QString() : help.left(slash + 1)) + CLangLibrary::HelpFileName(abbreviation);
    if (QFileInfo::exists(help))
        m_helpFilePath = help;
    return library;
}

bool CQVVistrelApp::OnHelp() const
{
    return QFileInfo::exists(m_helpFilePath) && QDesktopServices::openUrl(QUrl::fromLocalFile(m_helpFilePath));
}

bool CQVVistrelApp::InitInstance()
{
    // 2. The program folder, with its trailing separator.
    QString program = QDir::fromNativeSeparators(m_env.programPath);
    const qsizetype slash = program.lastIndexOf(u'/');
    g_ModuleDir = slash < 0 ? QStringLiteral("/") : program.left(slash + 1);
    const QFileInfo programFile(program);
    SetAppTitle(programFile.completeBaseName());
    m_helpFilePath = (slash < 0 ? QString() : g_ModuleDir) + programFile.completeBaseName() + QStringLiteral(".chm");

    // 3. The splash, when its picture is there and decodes.
    const QString splashPath = g_ModuleDir + QString::fromLatin1(kSplashFile);
    if (QFileInfo::exists(splashPath)) {
        m_splash = std::make_unique<CSplashDlg>(splashPath);
        m_splashShown = m_splash->Create();
        if (!m_splashShown)
            m_splash.reset();
    }

    // 4. Sockets.
    if (m_env.initSockets && !m_env.initSockets()) {
        if (m_env.messageBox)
            m_env.messageBox(LoadString(100), false);
        return false;
    }

    // 5. The profile: HKCU "Software\Orvane\Quorvel\<program name>".
    AppProfile().SetRegistryKey(g_RegKeyPath.mid(9), QFileInfo(program).completeBaseName());

    // 6. Machine-wide settings; missing ones keep their defaults.
    CRegKey machine;
    if (machine.Open(HKEY_LOCAL_MACHINE, g_RegKeyPath) == ERROR_SUCCESS) {
        uint32_t language = kDefaultLanguageId;
        g_LanguageId = machine.QueryDword("LanguageId", language) == ERROR_SUCCESS ? language
                                                                                    : kDefaultLanguageId;
        QString root;
        if (machine.QueryString("ROOTDIR", root) == ERROR_SUCCESS && root.size() <= kMaxRootDir) {
            const qsizetype nul = root.indexOf(QChar(u'\0'));
            g_RootDir = nul < 0 ? root : root.left(nul);
        }
        machine.Close();
    }
    // 7.
    g_GatewayInstalled = CRegKey::KeyExists(HKEY_LOCAL_MACHINE, g_GatewayRegKeyPath);

    // 8. Version texts.
    const CVersionTexts versions = VersionTextsFrom(m_env.versionBlock ? &*m_env.versionBlock : nullptr);
    m_fileVersion = versions.fileVersion;
    g_VersionText = versions.versionText;

    // 9.
    g_TraceLevel = AppProfile().GetProfileInt(QString(), QStringLiteral("Debug"), 1);

    // 10./11. The language library is kept only when its string 99 is this program's FileVersion.
    if (g_LanguageId != kDefaultLanguageId) {
        const QString abbreviation = AbbreviatedLanguageName(g_LanguageId);
        if (!abbreviation.isEmpty()) {
            if (auto library = LoadLangLibrary(abbreviation); library && library->Text(99) == m_fileVersion) {
                m_langLibrary = library;
                SetLanguageStrings(library);
            }
        }
    }

    // 12. The command line.
    const CCommandLineArgs args = ParseCommandLine(m_env.arguments);
    if (args.showHelp) {
        if (m_env.messageBox)
            m_env.messageBox(QString::fromLatin1(kCommandLineHelpText), true);
        return false;
    }
    g_ServiceNumberArg = args.serviceNumber;
    g_CmdLineIp = args.ip;
    m_startDelay = args.startDelay;

    // 13. The start delay; a negative one counts as none.
    if (m_startDelay > 0) {
        if (m_env.sleep)
            m_env.sleep(qint64(m_startDelay) * 1000);
        m_splash.reset();
    } else if (m_splash) {
        if (m_env.sleep)
            m_env.sleep(kSplashMs);
        m_splash.reset();
    }

    // 14. The main window.
    if (m_runMainWindow)
        m_runMainWindow(*this);
    m_pMainWnd = nullptr;
    return false;
}
