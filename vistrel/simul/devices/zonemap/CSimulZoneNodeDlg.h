#pragma once
// The simulator window of a zone device (Horvik, Ranvex, KD300): input columns mapped to points through
// the device's table (a zone strip that scrolls among fixed columns), diagnostic boxes mapped likewise,
// zone labels that follow the strip, and the node's editor page behind the configure icon.
#include "vistrel/simul/CSimulNodeDlg.h"
#include "vistrel/simul/devices/zonemap/CSimulZoneCfigPage.h"

class CSimulZoneNodeDlg : public CSimulNodeDlg {
 public:
  using CSimulNodeDlg::CSimulNodeDlg;

  void ShowDiagStatus() override;
  void ShowInputStatus() override;
  void OnCancel() override;

  // The input index column c shows (-1: none), the diagnostic point of box id (-1: none).
  virtual int ColumnInput(int c) const = 0;
  virtual int DiagPoint(int id) const { return id - IDC_DIAG_FIRST; }
  int ZonePos() const { return m_zonePos; }
  CSimulZoneCfigPage* Config() const { return m_cfg; }

 protected:
  bool OnInitDialog() override;
  void OnDiagClicked(int id) override;
  void OnInputClicked(int column) override;
  // The dialog's labels stay as they are; only the zone strip's follow its position.
  void RefreshInputLabels() override { RefreshZoneLabels(); }
  void ShowConfig() override;

  virtual int ColumnCount() const = 0;
  // Bits of a state byte that choose the checked choice (the Horvik has a third state).
  virtual uint8_t StateMask() const { return 0x03; }
  virtual CSimulZoneCfigPage* MakeConfig() = 0;

  // Labels first, first + 1, ... show the zone numbers from m_zonePos + 1 on.
  void NumberZoneLabels(int first, int count);
  void InitBar(int id, int maxPos, int page);
  // A scroll of one of the window's own bars: line and page steps, thumb position; thumb tracking and
  // other codes move nothing (false). The bar clamps; the position is read back from it.
  bool MoveBar(CScrollBar* bar, int code, int pos, int line, int page, int& value);

  int m_zonePos = 0;
  CSimulZoneCfigPage* m_cfg = nullptr;  // a child of this window
};
