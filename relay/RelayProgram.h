#pragma once

#include "relay/ILogger.h"

#include <memory>

// The program: by its first argument ("-install", "/remove", "-console"...) installs or removes the
// service, serves in the console until Ctrl+C, or runs as the service. Returns 0 in every case.
int RelayMain(int argc, char** argv);

// GStreamer also looks for plugins (kavrametaparse) in the program's folder.
void SetGStreamerPluginPath(const std::shared_ptr<ILogger>& logger);
