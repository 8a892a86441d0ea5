#pragma once
// The Pellix LTU simulator window: the plain node window with rows of 16 inputs and 16 outputs, which the
// factory sets.
#include "vistrel/simul/CSimulNodeDlg.h"

using CSimulPxLtuDlg = CSimulNodeDlg;
