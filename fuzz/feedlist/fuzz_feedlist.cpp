// Feed-list reader: any bytes either give entries whose launch-line fields are single plain tokens, or a
// runtime error; nothing else.
#include "relay/ConfigLoader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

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
        for (const ConfigEntry& e : ReadConfig(in)) {
            if (!PlainToken(e.ip) || !PlainToken(e.port) || !PlainToken(e.endpoint))
                __builtin_trap();
        }
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind("Error parsing config line \"", 0) != 0)
            __builtin_trap();
    }
    return 0;
}
