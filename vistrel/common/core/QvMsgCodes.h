#pragma once
// The message codes of the service link, the first byte of a frame body. The service page and the
// simulation windows speak the same link, so both take the codes from here.
#include <cstdint>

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
  // The simulation messages (bodies in vistrel/simul/SimulMsg.h).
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
