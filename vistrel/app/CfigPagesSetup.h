#pragma once
// Registers every page of the configuration dialog (fixed pages, and each family's network and node
// page), installs the point dialogs the node pages open, and fills the simulation's table of device
// simulator windows. The program calls it once at start; tools and tests that drive the whole dialog or
// the simulation call it too.
void RegisterVistrelCfigPages();
