#include "vistrel/app/CKeyFilter.h"
#include "vistrel/app/CQVVistrelApp.h"
#include "vistrel/app/CSplashDlg.h"
#include "vistrel/app/CommandLine.h"
#include "vistrel/app/LanguageNames.h"
#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/framework/core/RegKey.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(CommandLine, SwitchesAreUpperCasedAndKnownByTheirFirstTwoCharacters)
{
    const struct {
        QStringList args;
        int service;
        const char* ip;
        int delay;
        bool help;
    } cases[] = {
        {{}, 0, "", 0, false},
        {{"/qv=3"}, 3, "", 0, false},
        {{"/QV3"}, 0, "", 0, false},             // no equals sign
        {{"/QUEUE=4"}, 4, "", 0, false},         // only the first two characters count
        {{"/QV=12abc"}, 12, "", 0, false},       // leading digits
        {{"/QV=x"}, 0, "", 0, false},
        {{"/QV=2", "/QV=5"}, 5, "", 0, false},   // a later switch replaces an earlier one
        {{"/IP-10.0.0.1"}, 0, "", 0, false},     // the address follows an equals sign only
        {{"/IP=10.0.0.1"}, 0, "10.0.0.1", 0, false},
        {{"/ip=myhost"}, 0, "MYHOST", 0, false},
        {{"/D-5"}, 0, "", 5, false},
        {{"/D-0"}, 0, "", 0, false},
        {{"/D-x"}, 0, "", 0, false},
        {{"/D5"}, 0, "", 0, false},
        {{"/DELAY-7"}, 0, "", 7, false},
        {{"/D--3"}, 0, "", -3, false},
        {{"/D-99999999999"}, 0, "", 2147483647, false},
        {{"QV=3", "-QV=3", "/X=1"}, 0, "", 0, false},  // not switches of ours
        {{"/QV=3", "/IP=1.2.3.4", "/?", "/D-9"}, 3, "1.2.3.4", 0, true},  // "/?" ends the reading
    };
    for (const auto& c : cases) {
        const CCommandLineArgs a = ParseCommandLine(c.args);
        const QString label = c.args.join(' ');
        EXPECT_EQ(a.serviceNumber, c.service) << label.toStdString();
        EXPECT_EQ(a.ip, c.ip) << label.toStdString();
        EXPECT_EQ(a.startDelay, c.delay) << label.toStdString();
        EXPECT_EQ(a.showHelp, c.help) << label.toStdString();
    }
}

// Asked for its options from a terminal, the program prints them and ends before the GUI application
// wants a display; "/?" keeps its box where there is one.
TEST(CommandLine, HelpFromATerminalIsPrintedWithoutADisplay)
{
    const struct {
        QStringList args;
        bool display;
        bool printed;
    } cases[] = {
        {{"--help"}, false, true},           {{"--help"}, true, true},
        {{"/QV=2", "--help"}, false, true},  {{"/?"}, false, true},
        {{"/?"}, true, false},               {{"/QV=2"}, false, false},
        {{"-help", "help", "--HELP"}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsageOnConsole(c.args, c.display), c.printed) << c.args.join(' ').toStdString() << c.display;

    // The program itself, with no display named at all.
    for (const char* sw : {"--help", "/?"}) {
        SCOPED_TRACE(sw);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VISTREL_BIN), {QString::fromLatin1(sw)});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.readAllStandardOutput(), QByteArray(kCommandLineHelpText) + '\n');
    }
}

TEST(VersionTexts, BetaFollowsAProductVersionThatDoesNotEndInADigit)
{
    const struct {
        std::optional<QString> file, product;
        const char* fileText;
        std::string versionText;
    } cases[] = {
        {QString("2.6.0.4"), QString("2.60"), "2.6.0.4", "2.60"},
        {QString("2.6.0.4"), QString("2.61a"), "2.6.0.4", "2.61a (BETA)"},
        {QString("2.6.0.4"), QString(""), "2.6.0.4", ""},
        {std::nullopt, QString("3.0"), "x.x.x.x", "3.0"},
        {QString("1.0"), std::nullopt, "1.0", "?.??"},
        {QString("1"), QString(60, QChar(u'9')) + "b", "1", std::string(49, '9')},  // cut before the rule
    };
    for (const auto& c : cases) {
        const CVersionBlock block{c.file, c.product};
        const CVersionTexts t = VersionTextsFrom(&block);
        EXPECT_EQ(t.fileVersion, c.fileText);
        EXPECT_EQ(t.versionText.toStdString(), c.versionText);
    }
    const CVersionTexts none = VersionTextsFrom(nullptr);
    EXPECT_EQ(none.fileVersion, "x.x.x.x");
    EXPECT_EQ(none.versionText, "?.??");
    // This build's own data: the project version, and not the built-in string 99.
    const CVersionBlock ownBlock = ProgramVersionBlock();
    const CVersionTexts own = VersionTextsFrom(&ownBlock);
    EXPECT_EQ(own.fileVersion, "2.6.0.4");
    EXPECT_EQ(LoadBuiltInString(99), "2,6,0,4");
    EXPECT_EQ(AbbreviatedLanguageName(1042), "KOR");
    EXPECT_EQ(AbbreviatedLanguageName(1024), "");
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
        ResetProgramGlobals();
        SetLanguageStrings(nullptr);
        g_TraceLevel = 1;
        app.SetMainWindowRunner([this](CQVVistrelApp&) { ++mainWindowRuns; });
        app.SetEnvironment(Env({}));
    }
    void TearDown() override
    {
        SetLanguageStrings(nullptr);
        ResetProgramGlobals();
    }
    CStartupEnv Env(QStringList args)
    {
        CStartupEnv env;
        env.programPath = programDir.filePath("QVS Vistrel");
        env.arguments = std::move(args);
        env.initSockets = [this] { return socketsWork; };
        env.sleep = [this](qint64 ms) { sleeps.push_back(ms); };
        env.messageBox = [](const QString& text, bool info) {
            AfxMessageBox(text, MB_OK | (info ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        };
        env.versionBlock = CVersionBlock{QString("2.6.0.4"), QString("2.6.0.4")};
        return env;
    }
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(programDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void SetMachineValue(const char* name, uint32_t v)
    {
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(k.SetDword(name, v), ERROR_SUCCESS);
    }

    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    QTemporaryDir programDir;
    CQVVistrelApp app;
    bool socketsWork = true;
    std::vector<qint64> sleeps;
    int mainWindowRuns = 0;
};

TEST_F(StartupTest, RunsIntoTheMainWindowWithTheMachineSettingsAndTheCommandLine)
{
    CRegKey k;
    ASSERT_EQ(k.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
    k.SetString("ROOTDIR", "/srv/quorvel");
    ASSERT_EQ(CRegKey().Create(HKEY_LOCAL_MACHINE, g_GatewayRegKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(CRegKey().Create(HKEY_CURRENT_USER, "Software\\Orvane\\Quorvel\\QVS Vistrel"), ERROR_SUCCESS);
    AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
    AppProfile().WriteProfileInt("", "Debug", 3);

    app.SetEnvironment(Env({"/qv=4", "/IP=10.1.2.3", "/D-5"}));
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(mainWindowRuns, 1);
    EXPECT_EQ(g_ModuleDir, QDir(programDir.path()).absolutePath() + "/");
    EXPECT_EQ(AppProfile().AppKeyPath(), "Software\\Orvane\\Quorvel\\QVS Vistrel");
    EXPECT_EQ(g_LanguageId, 1024u);  // the value is missing
    EXPECT_EQ(g_RootDir, "/srv/quorvel");
    EXPECT_TRUE(g_GatewayInstalled);
    EXPECT_EQ(g_VersionText, "2.6.0.4");
    EXPECT_EQ(g_TraceLevel, 3);
    EXPECT_EQ(g_ServiceNumberArg, 4);
    EXPECT_EQ(g_CmdLineIp, "10.1.2.3");
    EXPECT_EQ(sleeps, std::vector<qint64>({5000}));  // the delay, with or without a splash
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(StartupTest, DefaultsStayWithoutMachineKeyOrProfile)
{
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(g_RootDir, kDefaultRootDir);
    EXPECT_FALSE(g_GatewayInstalled);
    EXPECT_EQ(g_TraceLevel, 1);
    EXPECT_TRUE(sleeps.empty());  // no splash, no delay: no wait
    EXPECT_EQ(mainWindowRuns, 1);
    // Start-up reads; it creates no key.
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_LOCAL_MACHINE, g_RegKeyPath));
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, g_RegKeyPath));
}

TEST_F(StartupTest, HelpSwitchShowsTheOptionsAndEnds)
{
    app.SetEnvironment(Env({"/QV=3", "/?", "/D-9"}));
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(mainWindowRuns, 0);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.LastMessageBox()->text,
              "Command line options:\n  QV Id:\t\t[/QV=n]\n  IP addr:\t\t[/IP-xxx.xxx.xxx.xxx]\n  Delay start:\t[/D-n]");
    EXPECT_EQ(ui.LastMessageBox()->type & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_EQ(g_ServiceNumberArg, 0);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(StartupTest, SocketsFailureShowsItsMessageAndEnds)
{
    socketsWork = false;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(mainWindowRuns, 0);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.LastMessageBox()->text, "Windows sockets initialization failed.");
}

TEST_F(StartupTest, LanguageLibraryIsKeptOnlyWhenItsString99IsTheFileVersion)
{
    const struct {
        const char* name;
        uint32_t languageId;
        QByteArray library;  // empty: no file
        bool helpFile;
        bool accepted;
        const char* help;    // the chosen help file's name
    } cases[] = {
        {"matching", 1042, CLangLibrary::Serialize({{99, "2.6.0.4"}, {100, "KOR sockets"}}), true, true,
         "QVS Vistrel - KOR.chm"},
        {"commas as in the built-in table", 1042, CLangLibrary::Serialize({{99, "2,6,0,4"}, {100, "KOR"}}),
         true, false, "QVS Vistrel - KOR.chm"},  // refused, but its help file stays chosen
        {"no string 99", 1042, CLangLibrary::Serialize({{100, "KOR"}}), false, false, "QVS Vistrel.chm"},
        {"not a library", 1042, QByteArray("MZ\x90\0\3\0\0\0", 8), true, false, "QVS Vistrel.chm"},
        {"missing", 1042, {}, true, false, "QVS Vistrel.chm"},
        {"default language", 1024, CLangLibrary::Serialize({{99, "2.6.0.4"}}), true, false,
         "QVS Vistrel.chm"},
        {"unknown language", 9999, CLangLibrary::Serialize({{99, "2.6.0.4"}}), true, false,
         "QVS Vistrel.chm"},
    };
    for (const auto& c : cases) {
        QDir(programDir.path()).removeRecursively();
        QDir().mkpath(programDir.path());
        SetLanguageStrings(nullptr);
        SetMachineValue("LanguageId", c.languageId);
        const QString abbr = c.languageId == 1042 ? "KOR" : (c.languageId == 1024 ? "" : "XXX");
        if (!c.library.isEmpty()) {
            WriteFile("QVS Vistrel - KOR.dll", c.library);
            if (!abbr.isEmpty() && abbr != "KOR")
                WriteFile(CLangLibrary::LibraryFileName(abbr), c.library);
        }
        if (c.helpFile)
            WriteFile("QVS Vistrel - KOR.chm", "help");
        CQVVistrelApp one;
        one.SetEnvironment(Env({}));
        one.InitInstance();
        EXPECT_EQ(g_LanguageId, c.languageId) << c.name;
        EXPECT_EQ(one.LanguageLibraryAccepted(), c.accepted) << c.name;
        EXPECT_EQ(LoadString(100), c.accepted ? "KOR sockets" : "Windows sockets initialization failed.")
            << c.name;
        EXPECT_EQ(LoadBuiltInString(100), "Windows sockets initialization failed.") << c.name;
        EXPECT_EQ(QFileInfo(one.HelpFilePath()).fileName(), c.help) << c.name;
    }
}

TEST_F(StartupTest, SplashIsShownForTwoSecondsOnlyWhenItsPictureDecodes)
{
    // An undecodable picture is no splash: no window and no wait.
    QFile corrupt(TEST_DATA_DIR "/corrupt_splash.jpg");
    ASSERT_TRUE(corrupt.open(QIODevice::ReadOnly));
    WriteFile("Splash.jpg", corrupt.readAll());
    QImage picture(QSize(4, 4), QImage::Format_RGB32);
    EXPECT_TRUE(LoadPictureFile(programDir.filePath("Splash.jpg"), picture));
    EXPECT_TRUE(picture.isNull());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(app.SplashShown());
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(mainWindowRuns, 1);

    // A good one: shown at its size, two seconds, then gone before the main window.
    QImage good(QSize(64, 32), QImage::Format_RGB32);
    good.fill(Qt::darkBlue);
    ASSERT_TRUE(good.save(programDir.filePath("Splash.jpg"), "JPG"));
    sleeps.clear();
    bool splashGoneAtMainWindow = false;
    CQVVistrelApp second;
    second.SetEnvironment(Env({"/D-x"}));
    second.SetMainWindowRunner([&](CQVVistrelApp&) {
        splashGoneAtMainWindow = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CSplashDlg*>(w))
                splashGoneAtMainWindow = false;
    });
    second.InitInstance();
    EXPECT_TRUE(second.SplashShown());
    EXPECT_EQ(sleeps, std::vector<qint64>({2000}));
    EXPECT_TRUE(splashGoneAtMainWindow);

    CSplashDlg splash(programDir.filePath("Splash.jpg"));
    ASSERT_TRUE(splash.Create());
    EXPECT_EQ(splash.frameGeometry().size(), QSize(66, 34));  // the picture and a thin border
}

TEST(KeyFilter, F2StartsTheTraceToolOncePerPressAndStillReachesTheFocus)
{
    EnsureTestApp();
    int runs = 0;
    InstallKeyHook([&] { ++runs; });
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    edit->setFocus();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, 2000));

    int seen = 0;
    struct Counter : QObject {
        int* seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
                ++*seen;
            return false;
        }
    } counter;
    counter.seen = &seen;
    edit->installEventFilter(&counter);

    const auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent e(type, Qt::Key_F2, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(edit, &e);
    };
    send(QEvent::KeyPress, false);
    send(QEvent::KeyPress, true);  // held down
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(runs, 1);
    send(QEvent::KeyPress, false);  // pressed again
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, 3 + 1);  // every press reached the focus widget
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(edit, &other);
    EXPECT_EQ(runs, 2);
    RemoveKeyHook();
    send(QEvent::KeyPress, false);
    EXPECT_EQ(runs, 2);
}

}  // namespace
