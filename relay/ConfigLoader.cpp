#include "relay/ConfigLoader.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "vistrel/framework/checkedread/CheckedRead.h"
#include "vistrel/framework/ipv4/Ipv4Text.h"

#include <arpa/inet.h>
#include <unistd.h>

std::filesystem::path GetProcessDirectory()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty() || !exe.has_parent_path())
        throw std::runtime_error("Failed to get process path");
    return exe.parent_path();
}

std::vector<ConfigEntry> LoadConfig(std::vector<std::string>* notes)
{
    return LoadConfigFile(GetProcessDirectory() / "config.txt", notes);
}

namespace {

// The list's bytes in a string of our own.
class CStringSink : public ICheckedReadSink
{
public:
    char* Start(size_t size) override
    {
        bytes.assign(size, '\0');
        return bytes.data();
    }
    void Piece(const char*, size_t) override {}

    std::string bytes;
};

}  // namespace

std::vector<ConfigEntry> LoadConfigFile(const std::filesystem::path& path, std::vector<std::string>* notes)
{
    // One state of the file or none: a list read while the configuration program rewrites it would
    // serve some feeds and silently drop the others. A refusal is a failure to open it, and says why (a
    // FIFO or a device put there is refused without waiting on it).
    CStringSink sink;
    const CheckedRead read = ReadChecked(path.c_str(), sink);
    if (!read.Ok())
        throw std::runtime_error(
            fmt::format("Failed to open config file \"{}\": {}", path.string(), CheckedReadReason(read)));
    std::istringstream in(std::move(sink.bytes));
    std::vector<ConfigEntry> entries = ReadConfig(in, notes);
    if (entries.empty() && notes)
        notes->push_back(fmt::format("Config file \"{}\" lists no feed: the server serves none.", path.string()));
    return entries;
}

namespace {

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

[[noreturn]] void ThrowField(const std::string& line, const char* field)
{
    throw std::runtime_error(fmt::format("Error parsing config line \"{}\". Expected value \"{}\" not found.",
                                         Cp1252ToUtf8(line), field));
}

// A field that is there but cannot be served: what it holds, and what it may hold.
[[noreturn]] void ThrowRefused(const std::string& line, const char* field, const std::string& value,
                               const char* rule)
{
    throw std::runtime_error(fmt::format("Error parsing config line \"{}\". Value \"{}\" of \"{}\" {}.",
                                         Cp1252ToUtf8(line), Cp1252ToUtf8(value), field, rule));
}


bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::vector<ConfigEntry> ReadConfig(std::istream& in, std::vector<std::string>* notes)
{
    std::vector<ConfigEntry> entries;
    std::unordered_map<std::string, size_t> firstLine;  // of each endpoint
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        // Files written on Windows read the same: drop the CR of a CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (IsBlank(line))
            continue;
        ConfigEntry entry;
        ParseConfigLine(line, entry);
        // The later line's feed replaces the earlier one's at the same mount.
        const auto [first, fresh] = firstLine.try_emplace(entry.endpoint, number);
        if (!fresh && notes)
            notes->push_back(fmt::format("Config line {} mounts endpoint {} again (first in line {}): only the "
                                         "later line is served.",
                                         number, entry.endpoint, first->second));
        entries.push_back(std::move(entry));
    }
    return entries;
}

void ParseConfigLine(const std::string& line, ConfigEntry& entry)
{
    static constexpr std::array<const char*, 4> kNames = {"reserved", "ip", "port", "endpoint"};
    std::array<std::string*, 4> fields = {&entry.reserved, &entry.ip, &entry.port, &entry.endpoint};

    size_t pos = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        // A field is missing only when nothing at all is left where it would begin.
        if (pos >= line.size())
            ThrowField(line, kNames[f]);
        const size_t comma = line.find(',', pos);
        const size_t end = comma == std::string::npos ? line.size() : comma;
        *fields[f] = line.substr(pos, end - pos);
        pos = comma == std::string::npos ? line.size() : comma + 1;
    }
    if (pos < line.size()) {
        const size_t comma = line.find(',', pos);
        const size_t end = comma == std::string::npos ? line.size() : comma;
        entry.decorations = line.compare(pos, end - pos, "1") == 0;
    }

    // These fields go into the pipeline's launch line: refuse anything but one plain token, an empty one
    // as missing. An address goes on as the configuration program writes it, which the system's resolver
    // reads the same.
    const bool portDigits = entry.port.find_first_not_of("0123456789") == std::string::npos;
    const struct {
        const char* name;
        const std::string& value;
        bool (*valid)(std::string_view);
        const char* rule;  // what it may hold
    } checks[] = {
        {"ip", entry.ip, &IsValidHost, "is neither an IPv4 address (four numbers 0 to 255) nor a host name"},
        {"port", entry.port, &IsValidPort,
         portDigits ? "is out of range 1 to 65535" : "is not a port number 1 to 65535"},
        {"endpoint", entry.endpoint, &IsValidEndpoint,
         "holds other characters than letters, digits, \"_\" and \"-\""},
    };
    for (const auto& check : checks) {
        if (check.value.empty())
            ThrowField(line, check.name);
        if (!check.valid(check.value))
            ThrowRefused(line, check.name, check.value, check.rule);
    }
    uint32_t address = 0;
    if (ReadIpv4Address(entry.ip, address))
        entry.ip = Ipv4AddressText(address);
}

bool IsValidHost(std::string_view text)
{
    uint32_t address = 0;
    if (ReadIpv4Address(text, address))
        return true;
    if (text.empty() || text.size() > 253 || text.find_first_not_of("0123456789.") == std::string_view::npos)
        return false;
    // A name the system's resolver reads as a number of its own form (0x7f.1, 0177.1) is none.
    const std::string copy(text);
    struct in_addr number{};
    if (::inet_aton(copy.c_str(), &number) != 0)
        return false;
    // Host name: dot-separated labels of letters, digits and inner hyphens.
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        std::string_view label = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!IsAsciiAlnum(c) && c != '-')
                return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

bool IsValidPort(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsValidEndpoint(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsAsciiAlnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    // 0x80-0x9F of Windows-1252; 0 marks the five unassigned bytes, shown as U+FFFD.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
        0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
        0x0153, 0, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        char32_t u = c;
        if (c >= 0x80 && c < 0xA0)
            u = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}
