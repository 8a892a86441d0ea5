// Feed-list reader: any bytes either give entries whose launch-line fields are single plain tokens, an
// address written as the configuration program writes it, or a runtime error; nothing else.
#include "relay/ConfigLoader.h"
#include "vistrel/framework/ipv4/Ipv4Text.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

bool PlainToken(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    try {
        std::vector<std::string> notes;
        for (const ConfigEntry& e : ReadConfig(in, &notes)) {
            if (!PlainToken(e.ip) || !PlainToken(e.port) || !PlainToken(e.endpoint))
                __builtin_trap();
            uint32_t address = 0;
            const bool numeric = e.ip.find_first_not_of("0123456789.") == std::string::npos;
            if (numeric && (!ReadIpv4Address(e.ip, address) || Ipv4AddressText(address) != e.ip))
                __builtin_trap();
        }
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind("Error parsing config line \"", 0) != 0)
            __builtin_trap();
    }
    return 0;
}
