// kavra-unit PROGRAM OUT: writes the relay's systemd unit for the relay at PROGRAM, the text -install
// writes, so that the unit an install ships and the one -install writes never differ.
#include "relay/ServiceInstaller.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3 || !std::filesystem::path(argv[1]).is_absolute()) {
        std::fputs("usage: kavra-unit PROGRAM OUT (PROGRAM an absolute path)\n", stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove(argv[2], ec);
    UnitFileOps ops;
    if (const int error = WriteNewFile(argv[2], UnitFileText(argv[1]), 0644, ops)) {
        std::fprintf(stderr, "kavra-unit: %s: %s\n", argv[2], std::strerror(error));
        return 1;
    }
    return 0;
}
