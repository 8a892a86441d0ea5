#include "vistrel/common/core/Globals.h"

const QString g_RegKeyPath = QStringLiteral("Software\\Orvane\\Quorvel");
const QString g_GatewayRegKeyPath = QStringLiteral("Software\\Orvane\\Genetec-Orvane Gateway");
QString g_ModuleDir;
QString g_RootDir = QString::fromLatin1(kDefaultRootDir);
uint32_t g_LanguageId = kDefaultLanguageId;
bool g_GatewayInstalled = false;
QString g_VersionText = QString::fromLatin1(kDefaultVersionText);
int g_ServiceNumberArg = 0;
QString g_CmdLineIp;
QString g_RetrieveToolPath;
QString g_RetrieveToolCmdLine;
QRecursiveMutex g_SendQueueLock;

void ResetProgramGlobals()
{
    g_ModuleDir.clear();
    g_RootDir = QString::fromLatin1(kDefaultRootDir);
    g_LanguageId = kDefaultLanguageId;
    g_GatewayInstalled = false;
    g_VersionText = QString::fromLatin1(kDefaultVersionText);
    g_ServiceNumberArg = 0;
    g_CmdLineIp.clear();
}
