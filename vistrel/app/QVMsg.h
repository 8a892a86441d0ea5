#pragma once
// The program's own window messages, the link states and the frame of the service link; the message
// codes come from QvMsgCodes.h.
#include <cstdint>

#include "vistrel/common/core/QvMsgCodes.h"
#include "vistrel/framework/core/WndMessage.h"

// Window messages; the numbers are those the program has always used.
constexpr uint32_t WM_QV_RESTART = WM_USER + 1000;     // main window: restart the program
constexpr uint32_t WM_QV_EVAD_SOURCE = 2024;           // export thread: page index, folder text
constexpr uint32_t WM_QV_TRACE_TEXT = 2026;            // main window: tick, text for the trace window
constexpr uint32_t WM_QV_UDP_EVENT = 2028;             // main window: UdpEventMsg
constexpr uint32_t WM_QV_LINK_MSG = 2029;              // service page: body length, body
constexpr uint32_t WM_QV_LINK_STATE = 2030;            // service page: new link state
constexpr uint32_t WM_QV_TOOL_DONE = 2031;             // bulk-retrieval window

// Link states of CQVSocket.
enum LinkState : int {
  LINK_NONE = 0,        // created, nothing issued
  LINK_CONNECTING = 1,  // connection attempt issued
  LINK_CONNECTED = 2,
  LINK_FAILED = 3,      // the attempt failed; nothing more is queued
  LINK_CLOSED = 4,      // the service closed the connection; nothing more is queued
};

// Frame of the service link: start bytes, a 16-bit little-endian body length, the body.
constexpr uint8_t QVFRAME_START = 0xE0;
constexpr uint8_t QVFRAME_LINK = 0x35;
constexpr int QVFRAME_HEADER = 4;
constexpr int QVFRAME_MAX_BODY = 0xFFFF;
