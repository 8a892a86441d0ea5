#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Installing and removing the relay's systemd unit, with the messages of the service manager's calls.
// Settings (environment): KAVRA_SYSTEMD_UNIT_DIR, the unit folder (default /etc/systemd/system), and
// KAVRA_SYSTEMCTL, the systemctl program (default "systemctl"), so tests run against a temporary folder
// and a stand-in.
std::filesystem::path UnitDirectory();
std::string UnitFileText(const std::filesystem::path& program);

void InstallService();
void RemoveService();

// Runs a program with an argument list (no shell); its standard output into *out when given.
// Returns the exit status, or -1 when it could not be run.
int RunProgram(const std::vector<std::string>& args, std::string* out);
