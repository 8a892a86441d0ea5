#include "vistrel/common/core/Globals.h"

#include <QFile>

#include "vistrel/framework/checkedread/SafePath.h"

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

namespace {

// The root folder is the operators': no write or read of a program of ours follows a link they put there.
void RootFolderGuarded(std::vector<std::string>& folders)
{
    folders.push_back(QFile::encodeName(g_RootDir).toStdString());
}

const bool g_rootFolderGuarded = (AddGuardedFolders(&RootFolderGuarded), true);

}  // namespace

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
