#pragma once
// The editor pages of the Velmor devices' simulated-node files: GX200 mode, W9000 general-purpose I/O
// directions, RV800 and Zendra option card, Brontel I/O card types. A stored value that no choice shows
// is kept as read and written back unchanged.
#include <array>
#include <cstdint>

#include "vistrel/simul/CSimulCfigPage.h"

class CSimulVmGX200Cfig : public CSimulCfigPage {
  Q_OBJECT
 public:
  enum { IDD = 276, IDC_MODE = 3526, TYPE = 532, IDS_DESC = 513 };
  CSimulVmGX200Cfig(int pageIndex, int address, QWidget* parent = nullptr);

  int m_operMode = 0;   // 0 monostatic, 1 bistatic receiver, 2 bistatic transmitter
  int m_auxRemote = 1;  // no control shows it

 protected:
  void WriteElements(CXmlStream& xs) const override;
  void ReadElement(const QString& name, CXmlStream& xs) override;
  void DoDataExchange(CDataExchange* pDX) override;
};

class CSimulVmW9000Cfig : public CSimulCfigPage {
  Q_OBJECT
 public:
  enum { IDD = 277, IDC_INPUT = 3190, IDC_OUTPUT = 3200, TYPE = 533, IDS_DESC = 514 };
  CSimulVmW9000Cfig(int pageIndex, int address, QWidget* parent = nullptr);

  // 1: general-purpose point i + 1 is an input, 0: an output.
  std::array<int, 8> m_ioDir{1, 1, 1, 1, 1, 1, 1, 1};

 protected:
  void WriteElements(CXmlStream& xs) const override;
  void ReadElement(const QString& name, CXmlStream& xs) override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// The option card page of the RV800 (dialog 284, type 531) and the Zendra (279, type 515 for both types).
class CSimulVmOptCardCfig : public CSimulCfigPage {
  Q_OBJECT
 public:
  enum { IDC_OPT_CARD = 2115 };
  CSimulVmOptCardCfig(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                      QWidget* parent = nullptr);

  int m_optCard = 0;    // 0 none, 1 input, 2 output (3 as read from a file, shown by no item)
  int m_auxRemote = 1;

 protected:
  void WriteElements(CXmlStream& xs) const override;
  void ReadElement(const QString& name, CXmlStream& xs) override;
  void DoDataExchange(CDataExchange* pDX) override;
};

class CSimulVmRV800Cfig : public CSimulVmOptCardCfig {
  Q_OBJECT
 public:
  enum { IDD = 284, TYPE = 531, IDS_DESC = 512 };
  CSimulVmRV800Cfig(int pageIndex, int address, QWidget* parent = nullptr)
      : CSimulVmOptCardCfig(IDD, pageIndex, address, TYPE, IDS_DESC, parent) {}
};

class CSimulVmZNdrCfig : public CSimulVmOptCardCfig {
  Q_OBJECT
 public:
  enum { IDD = 279, TYPE = 515, IDS_DESC = 496 };
  CSimulVmZNdrCfig(int pageIndex, int address, QWidget* parent = nullptr)
      : CSimulVmOptCardCfig(IDD, pageIndex, address, TYPE, IDS_DESC, parent) {}
};

class CSimulVmBTIOCfig : public CSimulCfigPage {
  Q_OBJECT
 public:
  enum { IDD = 278, IDC_CARD_TYPE = 2609, TYPE = 521, IDS_DESC = 502 };
  static constexpr int kCards = 8;
  CSimulVmBTIOCfig(int pageIndex, int address, QWidget* parent = nullptr);

  // Card codes and combo indexes: 16 "32 Input" 1, 17 "32 Relay" 2, 18 "32 Output" 3, 27 "16 Audio" 4,
  // anything else the blank item 0.
  static int CodeToChoice(int code);
  static int ChoiceToCode(int choice);

  std::array<uint8_t, kCards> m_cardCode{};
  std::array<int, kCards> m_cardChoice{};

 public:
  // The file, then the card codes turned into combo indexes.
  void LoadXml() override;

 protected:
  void OnOK() override;
  void WriteElements(CXmlStream& xs) const override;
  void ReadElement(const QString& name, CXmlStream& xs) override;
  void DoDataExchange(CDataExchange* pDX) override;
};
