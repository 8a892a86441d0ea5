#pragma once
#include <QRecursiveMutex>
#include <QString>

#include <cstdint>

// Program-wide settings that start-up fills and every layer reads.

// The application key, under HKLM for machine-wide and under HKCU for per-user settings.
extern const QString g_RegKeyPath;
// The Genetec gateway's key under HKLM; its existence is all that counts.
extern const QString g_GatewayRegKeyPath;
// Folder of the program file, with a trailing separator.
extern QString g_ModuleDir;
// Root folder of the services' data (HKLM "ROOTDIR").
extern QString g_RootDir;
// Language of the texts on screen (HKLM "LanguageId"); 1024 is the system's default language.
extern uint32_t g_LanguageId;
constexpr uint32_t kDefaultLanguageId = 1024;
extern bool g_GatewayInstalled;
// ProductVersion of the program, with " (BETA)" when it does not end in a digit; at most 49 characters.
extern QString g_VersionText;
// Service number from the command line (0 when absent) and target address (empty when absent).
extern int g_ServiceNumberArg;
extern QString g_CmdLineIp;
// Program path and command line of the bulk-retrieval tool.
extern QString g_RetrieveToolPath;
extern QString g_RetrieveToolCmdLine;
// Guards the send queues of all service links.
extern QRecursiveMutex g_SendQueueLock;

// The defaults of the settings above, as before start-up.
// Where the Windows build has C:\Orvane\Quorvel; a build for another root defines its own (VISTREL_ROOT_DIR
// in CMake), so that the program's default and the installed relay's folder agree.
#ifndef VISTREL_DEFAULT_ROOT_DIR
#define VISTREL_DEFAULT_ROOT_DIR "/opt/Orvane/Quorvel"
#endif
constexpr const char* kDefaultRootDir = VISTREL_DEFAULT_ROOT_DIR;
constexpr const char* kDefaultVersionText = "?.??";
void ResetProgramGlobals();
