// The service page's window part: event list, layout and commands. Placeholders until the window part
// lands; the link handling does not depend on them.
#include "vistrel/app/CServiceTab.h"

void CServiceTab::InitEventsPart() {}

void CServiceTab::OnSize(int cx, int cy)
{
  (void)cx;
  (void)cy;
}
