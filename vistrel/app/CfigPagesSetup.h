#pragma once
// Registers every page of the configuration dialog (fixed pages, and each family's network and node
// page) and installs the point dialogs the node pages open. The program calls it once at start; tools and
// tests that drive the whole dialog call it too.
void RegisterVistrelCfigPages();
