#pragma once

// The relay's service: its name is also the syslog ident and the systemd unit's base name.
inline constexpr const char* kServiceName = "KavraRTSPServer";
inline constexpr const char* kServiceDisplayName = "Orvane Kavra RTSP Server";
