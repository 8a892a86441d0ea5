#pragma once
// The factory table of simulator windows: which class and dialog open for a device type. Every type
// without an entry opens the plain node window (CSimulNodeDlg on dialog 238). A device simulator plugs
// in with one call at program start:
//
//   RegisterSimulWindow(DEVTYPE_VM_GX200, {246, 8, 8,
//       [](int page, SimulNode* n, ISimulOwner* o, unsigned dlg) {
//         return std::make_unique<CSimulVmGX200Dlg>(page, n, o, dlg); }});
#include <functional>
#include <memory>

#include "vistrel/simul/CSimulNodeDlg.h"

struct SimulWindowKind {
  unsigned dialogId = CSimulNodeDlg::IDD_PLAIN;
  int inputsPerRow = 8;
  int outputsPerRow = 8;
  // Builds the window on dialogId (null: a plain CSimulNodeDlg on dialogId).
  std::function<std::unique_ptr<CSimulNodeDlg>(int pageIndex, SimulNode* node, ISimulOwner* page,
                                               unsigned dialogId)> make;
};

// Registers (or replaces) the window of one device type.
void RegisterSimulWindow(int devType, SimulWindowKind kind);
// The entry of a device type: its own, else the plain node window. An entry whose dialog has no template
// opens on dialog 238.
SimulWindowKind SimulWindowFor(int devType);
// Builds the window of a node as the table says (inputs and outputs per row set).
std::unique_ptr<CSimulNodeDlg> MakeSimulWindow(int pageIndex, SimulNode* node, ISimulOwner* page);
// Forgets every registration (tests).
void ResetSimulWindows();
