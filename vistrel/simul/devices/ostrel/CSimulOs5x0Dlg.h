#pragma once
// The KTR-510 and KTR-520 simulator window: the plain node window with rows of 16 inputs and 16 outputs,
// which the factory sets.
#include "vistrel/simul/CSimulNodeDlg.h"

using CSimulOs5x0Dlg = CSimulNodeDlg;
