#include "vistrel/assign/AsgnDefs.h"

bool g_OnGuardConfigured = true;
