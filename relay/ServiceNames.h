#pragma once

// The relay's service: its name is also the syslog ident and the systemd unit's base name.
inline constexpr const char* kServiceName = "KavraRTSPServer";
inline constexpr const char* kServiceDisplayName = "Orvane Kavra RTSP Server";

// What the program returns, which the service manager's restart rule reads: only a clean end is 0.
inline constexpr int kRelayExitOk = 0;
inline constexpr int kRelayExitFailed = 1;    // the server could not start, or a step of install/remove failed
inline constexpr int kRelayExitUsage = 2;     // a switch it does not know
inline constexpr int kRelayExitFeedList = 6;  // the feed list cannot be read or parsed (LSB: not configured)
