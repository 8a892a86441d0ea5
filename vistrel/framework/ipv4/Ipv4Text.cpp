#include "vistrel/framework/ipv4/Ipv4Text.h"

namespace {

template <class Char>
bool Read(std::basic_string_view<Char> t, uint32_t& address)
{
    uint32_t result = 0;
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= t.size() || t[i] != Char('.')) return false;
            ++i;
        }
        const size_t start = i;
        unsigned value = 0;
        while (i < t.size() && i - start < 3 && t[i] >= Char('0') && t[i] <= Char('9'))
            value = value * 10 + unsigned(t[i++] - Char('0'));
        if (i == start || value > 255) return false;
        result = (result << 8) | value;
    }
    if (i != t.size()) return false;
    address = result;
    return true;
}

}  // namespace

bool ReadIpv4Address(std::string_view text, uint32_t& address)
{
    return Read(text, address);
}

bool ReadIpv4Address(std::u16string_view text, uint32_t& address)
{
    return Read(text, address);
}

std::string Ipv4AddressText(uint32_t address)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift) out += '.';
    }
    return out;
}
