#pragma once
// The program's own window messages and the message codes of the service link.
#include <cstdint>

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

// Message codes, the first byte of a frame body.
enum QvMsgCode : uint8_t {
  QVMSG_KEEPALIVE = 0x00,
  QVMSG_SERVICE_NAME = 0xC9,
  QVMSG_VERSION = 0xCA,
  QVMSG_RUN_STATUS = 0xCB,
  QVMSG_RESTART = 0xCC,
  QVMSG_TRANSFER_FROM_ACTIVE = 0xCD,
  QVMSG_SMS_STATUS = 0xCE,
  QVMSG_DRK_STATUS = 0xCF,
  QVMSG_NET_TYPE = 0xD0,
  QVMSG_NODE_LIST = 0xD1,
  QVMSG_COMM_STATUS = 0xD2,
  QVMSG_EVAD_EXPORT = 0xD3,
  QVMSG_EVAD_FOLDER = 0xD4,
  QVMSG_EVENT_PORT = 0xD5,
  QVMSG_USER_DESC = 0xD6,
  QVMSG_TRANSFER_FROM_STANDBY = 0xD7,
  QVMSG_NODE_LAYOUT = 0xD8,
  QVMSG_SIMUL_RUN = 0xD9,
  QVMSG_SIMUL_NODE_CFIG = 0xDA,
  QVMSG_SIMUL_COMM = 0xDB,
  QVMSG_SIMUL_SET_COMM = 0xDC,
  QVMSG_SIMUL_DIAG = 0xDD,
  QVMSG_SIMUL_SET_DIAG = 0xDE,
  QVMSG_SIMUL_SET_ALL_DIAG = 0xDF,
  QVMSG_SIMUL_INPUTS = 0xE0,
  QVMSG_SIMUL_SET_INPUT = 0xE1,
  QVMSG_SIMUL_SET_ALL_INPUTS = 0xE2,
  QVMSG_SIMUL_OUTPUTS = 0xE3,
  QVMSG_BUSY = 0xFA,
};
