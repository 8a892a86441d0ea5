#include "vistrel/simul/SimulFactory.h"

#include <map>

#include "vistrel/res/DialogTemplate.h"

namespace {
std::map<int, SimulWindowKind>& Table()
{
  static std::map<int, SimulWindowKind> table;
  return table;
}
}  // namespace

void RegisterSimulWindow(int devType, SimulWindowKind kind)
{
  Table()[devType] = std::move(kind);
}

SimulWindowKind SimulWindowFor(int devType)
{
  auto it = Table().find(devType);
  SimulWindowKind kind = it != Table().end() ? it->second : SimulWindowKind{};
  // A device whose own dialog is not there yet still gets the plain window.
  if (!FindDialogTemplate(kind.dialogId)) kind = SimulWindowKind{};
  return kind;
}

std::unique_ptr<CSimulNodeDlg> MakeSimulWindow(int pageIndex, SimulNode* node, ISimulOwner* page)
{
  if (!node) return nullptr;
  const SimulWindowKind kind = SimulWindowFor(node->type);
  std::unique_ptr<CSimulNodeDlg> w = kind.make ? kind.make(pageIndex, node, page, kind.dialogId)
                                               : std::make_unique<CSimulNodeDlg>(pageIndex, node, page, kind.dialogId);
  if (!w) return nullptr;
  w->m_inputsPerRow = kind.inputsPerRow > 0 ? kind.inputsPerRow : 8;
  w->m_outputsPerRow = kind.outputsPerRow > 0 ? kind.outputsPerRow : 8;
  return w;
}

void ResetSimulWindows()
{
  Table().clear();
}
