#pragma once
// The Velmor device simulator windows: GX200, W9000, RV800 and Zendra (the base window with their editor
// page behind the configure icon) and the Brontel I/O (its page, card point labels and the diagnostic
// card selector).
#include <memory>

#include "vistrel/simul/devices/CSimulCfigNodeDlg.h"
#include "vistrel/simul/devices/vmdevices/SimulVmCfig.h"

template <class Page>
class CSimulVmPageDlg : public CSimulCfigNodeDlg {
 public:
  using CSimulCfigNodeDlg::CSimulCfigNodeDlg;
  Page* Cfg() const { return static_cast<Page*>(m_cfg); }

 protected:
  CSimulCfigPage* MakeCfig() override { return new Page(m_pageIndex, m_pNode ? m_pNode->address : 0, this); }
};

using CSimulVmGX200Dlg = CSimulVmPageDlg<CSimulVmGX200Cfig>;
using CSimulVmW9000Dlg = CSimulVmPageDlg<CSimulVmW9000Cfig>;
using CSimulVmRV800Dlg = CSimulVmPageDlg<CSimulVmRV800Cfig>;
using CSimulVmZNdrDlg = CSimulVmPageDlg<CSimulVmZNdrCfig>;

class CSimulVmBTIODlg : public CSimulVmPageDlg<CSimulVmBTIOCfig> {
  Q_OBJECT
 public:
  enum : int { IDC_CARD_SCROLL = 1097, IDC_CARD_GROUP = 1099, IDC_CARD_DIAG_FIRST = 1065 };
  static constexpr int kProcessorDiags = 4;
  static constexpr int kCardDiags = 5;
  static constexpr int kCards = 8;
  using CSimulVmPageDlg::CSimulVmPageDlg;

  // The label of point p (from 1): "P-p\n(p)" for the processor's own, "card-point\n(p)" on a card.
  static QString PointLabel(int p);
  int DiagCard() const { return m_diagCard; }

  void ShowDiagStatus() override;

 protected:
  bool OnInitDialog() override;
  void RefreshInputLabels() override;
  void RefreshOutputLabels() override;
  void OnDiagClicked(int id) override;
  void OnHScroll(int code, int pos, CScrollBar* bar) override;

 private:
  void ShowDiagCard();
  int m_diagCard = 0;
};
