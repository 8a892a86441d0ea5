#include "vistrel/app/CfigPagesSetup.h"

// Each layer and family has one registration function; add its call here.
void RegisterVistrelCfigPages()
{
}
