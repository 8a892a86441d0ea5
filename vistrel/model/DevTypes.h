#pragma once
// Device type codes and the two numberings of network families.
//
// A device type code is the device family in the high byte and the model in the low byte. The device
// family is also the network-type byte the service reports; the configuration network type numbers the
// network descriptors and the document's network choice. The two numberings are never converted by
// arithmetic: NetFamilyInfo is the one table that joins them.
#include <QString>

enum DevFamily : int {
  DEVFAM_OS = 0,
  DEVFAM_PX = 1,
  DEVFAM_VM = 2,
  DEVFAM_SV = 4,
  DEVFAM_TL = 6,
  DEVFAM_LD = 7,
  DEVFAM_DN = 8,
  DEVFAM_BN = 9,
  DEVFAM_KV = 10,
};

enum NetType : int {
  NETTYPE_NONE = -1,
  NETTYPE_TL = 0,
  NETTYPE_OS = 1,
  NETTYPE_LD = 2,
  NETTYPE_DN = 3,
  NETTYPE_PX = 5,
  NETTYPE_VM = 7,
  NETTYPE_BN = 8,
  NETTYPE_SNV = 9,
  NETTYPE_KV = 10,
};

enum DevType : int {
  DEVTYPE_OS_510 = 0x001,
  DEVTYPE_OS_520 = 0x002,
  DEVTYPE_OS_530 = 0x003,
  DEVTYPE_OS_6300 = 0x004,
  DEVTYPE_OS_SBRX = 0x005,
  DEVTYPE_OS_SBRD = 0x006,

  DEVTYPE_PX_TU = 0x100,
  DEVTYPE_PX_LTU = 0x101,
  DEVTYPE_PX_SM = 0x103,
  DEVTYPE_PX_IF = 0x105,
  DEVTYPE_PX_NC = 0x106,

  DEVTYPE_VM_NIU = 0x200,  // the network interface unit; no node class
  DEVTYPE_VM_RNVX = 0x201,
  DEVTYPE_VM_RNVX_LT = 0x202,
  DEVTYPE_VM_ZNDR = 0x203,
  DEVTYPE_VM_IO16 = 0x204,
  DEVTYPE_VM_6300 = 0x206,
  DEVTYPE_VM_MRN = 0x207,
  DEVTYPE_VM_CLV = 0x208,
  DEVTYPE_VM_BTIO = 0x209,
  DEVTYPE_VM_ZNDR_LT = 0x20A,
  DEVTYPE_VM_HVK20 = 0x20B,
  DEVTYPE_VM_MRN_SC = 0x20C,
  DEVTYPE_VM_HVK4 = 0x20D,
  DEVTYPE_VM_AMUX = 0x20E,
  DEVTYPE_VM_HVKN = 0x20F,
  DEVTYPE_VM_TPD730 = 0x210,
  DEVTYPE_VM_ALE = 0x211,
  DEVTYPE_VM_KD300 = 0x212,
  DEVTYPE_VM_RV800 = 0x213,
  DEVTYPE_VM_GX200 = 0x214,
  DEVTYPE_VM_W9000 = 0x215,

  DEVTYPE_SV_VXLT = 0x400,

  DEVTYPE_TL_PAVK = 0x600,
  DEVTYPE_TL_JTKA = 0x601,
  DEVTYPE_TL_MXNA = 0x602,
  DEVTYPE_TL_ZLTO = 0x603,
  DEVTYPE_TL_TIRZ = 0x604,

  DEVTYPE_LD_SU = 0x700,
  DEVTYPE_LD_RSU = 0x701,

  DEVTYPE_DN_SU_G1 = 0x800,
  DEVTYPE_DN_SU_G2 = 0x801,

  DEVTYPE_BN_DEV = 0x900,

  DEVTYPE_KV_KAVRA = 0xA00,
};

// String ids the model itself needs.
enum : int {
  IDS_BLANK = 126,         // " ": the model name of a bare descriptor, the name of no network
  IDS_RESERVED = 127,
  IDS_UNKNOWN = 128,       // what the service page shows for a type code without a model
  IDS_NO_NETWORK = 120,    // "----------"
  IDS_BN_CONTROLLER = 732, // "Device Controller" (Brannic device at address 0)
  IDS_BN_DEVICE = 733,     // "Device" (any other address)
  IDS_BN_COUNTS = 734,     // " (%d Inputs, %d Outputs)"
};

struct NetFamilyInfo {
  int devFam;          // DEVFAM_*
  int netType;         // NETTYPE_*
  const char* docText; // the document root's "type" text
  int nameId;          // network name
};

// The nine families in the order of the device family numbers.
const NetFamilyInfo* NetFamilies(int* count);
const NetFamilyInfo* FamilyByDevFam(int devFam);
const NetFamilyInfo* FamilyByNetType(int netType);
// "Lmd" is also read as Lumeda. Case-sensitive, as the document writes it.
const NetFamilyInfo* FamilyByDocText(const QString& text);

inline int DevFamOfType(int typeCode) { return (typeCode >> 8) & 0xFF; }
// The configuration network type of a type code's family, NETTYPE_NONE for an unknown family.
int NetTypeOfDevType(int typeCode);
