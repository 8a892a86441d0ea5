#pragma once

#include "relay/ConfigEntry.h"

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Folder of the running program file; throws std::runtime_error "Failed to get process path".
std::filesystem::path GetProcessDirectory();

// The feed list config.txt from the program's folder. Throws std::runtime_error, never returns part of a list.
// What the list holds that serves other than it reads (no feed at all, an endpoint listed twice) goes
// into *notes, a text each, for the log.
std::vector<ConfigEntry> LoadConfig(std::vector<std::string>* notes = nullptr);

// The same for a given file (the path appears in the open error, with why it was not read).
std::vector<ConfigEntry> LoadConfigFile(const std::filesystem::path& path, std::vector<std::string>* notes = nullptr);

// The same for the file's bytes: LF or CR LF line ends, blank lines skipped.
std::vector<ConfigEntry> ReadConfig(std::istream& in, std::vector<std::string>* notes = nullptr);

// Fills entry from one line (without its line end). Throws std::runtime_error naming the missing field,
// or the refused one with its value and what it may hold. An IPv4 address is kept as the configuration
// program writes it (010.0.0.1 becomes 10.0.0.1, which the system's resolver would read as 8.0.0.1).
void ParseConfigLine(const std::string& line, ConfigEntry& entry);

// Field checks: every field that reaches the pipeline's launch line must be one token of its kind.
bool IsValidHost(std::string_view text);      // IPv4 address (ReadIpv4Address) or host name
bool IsValidPort(std::string_view text);      // decimal 1-65535
bool IsValidEndpoint(std::string_view text);  // letters, digits, '_' and '-'

// Windows-1252 text (the feed list's code page) as UTF-8, for log and error texts.
std::string Cp1252ToUtf8(std::string_view text);
