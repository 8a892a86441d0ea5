#pragma once
// An IPv4 address as our programs read and write it, the same for a document, an address box and the
// relay's feed list: four decimal numbers 0 to 255, each of one to three digits, parted by dots.
#include <cstdint>
#include <string>
#include <string_view>

// Exactly an address and nothing else: no blank, sign or other character anywhere, four numbers. The
// address in host order (the first number in the high byte).
bool ReadIpv4Address(std::string_view text, uint32_t& address);
bool ReadIpv4Address(std::u16string_view text, uint32_t& address);

// "a.b.c.d" as the pages write it, each number without leading zeros.
std::string Ipv4AddressText(uint32_t address);
