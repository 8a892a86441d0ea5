#include "vistrel/assign/AssignSetup.h"

#include "vistrel/assign/CCfigDiag.h"
#include "vistrel/assign/CCfigFanout.h"
#include "vistrel/assign/CCfigInpt.h"
#include "vistrel/assign/CCfigLogic.h"
#include "vistrel/assign/CCfigOutpt.h"
#include "vistrel/config/CfigPointDlgs.h"

namespace {
int RunPointDlg(const CfigPointDlgArgs& a)
{
    CNode* node = a.Node();
    switch (a.kind) {
    case CFIG_PTDLG_DIAG: {
        CCfigDiag dlg(node, a.group, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    case CFIG_PTDLG_INPT: {
        CCfigInpt dlg(node, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    case CFIG_PTDLG_INPT2: {
        CCfigInpt2 dlg(node, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    case CFIG_PTDLG_OUTPT: {
        CCfigOutpt dlg(a.nodes, a.capacity, a.slot, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    case CFIG_PTDLG_CHAN: {
        CCfigChan dlg(a.nodes, a.slot, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    case CFIG_PTDLG_LOGIC: {
        CCfigLogic dlg(a.nodes, a.slot, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    case CFIG_PTDLG_FANOUT: {
        CCfigFanout dlg(a.nodes, a.slot, a.point, a.owner, a.parent);
        return dlg.DoModal();
    }
    default:
        return IDCANCEL;
    }
}
}  // namespace

void RegisterAssignPointDlgs()
{
    SetCfigPointDlgRunner(RunPointDlg);
}
