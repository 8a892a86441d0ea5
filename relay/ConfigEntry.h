#pragma once

#include <string>

// One line of the feed list config.txt.
struct ConfigEntry {
    std::string reserved;   // service number; not used by the relay
    std::string ip;         // camera device host
    std::string port;       // camera device TCP port, kept as text
    std::string endpoint;   // served at "/" + endpoint
    bool decorations = false;  // metadata overlay
};
