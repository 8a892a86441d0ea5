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
std::vector<ConfigEntry> LoadConfig();

// The same for a given file (the path appears in the open error, with why it was not read).
std::vector<ConfigEntry> LoadConfigFile(const std::filesystem::path& path);

// The same for the file's bytes: LF or CR LF line ends, blank lines skipped.
std::vector<ConfigEntry> ReadConfig(std::istream& in);

// Fills entry from one line (without its line end). Throws std::runtime_error naming the missing or
// refused field.
void ParseConfigLine(const std::string& line, ConfigEntry& entry);

// Field checks: every field that reaches the pipeline's launch line must be one token of its kind.
bool IsValidHost(std::string_view text);      // dotted IPv4 address or host name
bool IsValidPort(std::string_view text);      // decimal 1-65535
bool IsValidEndpoint(std::string_view text);  // letters, digits, '_' and '-'

// Windows-1252 text (the feed list's code page) as UTF-8, for log and error texts.
std::string Cp1252ToUtf8(std::string_view text);
