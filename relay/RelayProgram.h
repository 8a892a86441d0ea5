#pragma once

#include "relay/ILogger.h"
#include "relay/ServiceNames.h"

#include <memory>

// The switches, as the usage names them.
extern const char* const kRelayUsage;

// The program: by its first argument ("-install", "/remove", "-console", "--help") installs or removes the
// service, serves in the console until Ctrl+C, shows its usage, or runs as the service.
int RelayMain(int argc, char** argv);  // a kRelayExit... status

// GStreamer also looks for plugins (kavrametaparse) in the program's folder.
void SetGStreamerPluginPath(const std::shared_ptr<ILogger>& logger);
