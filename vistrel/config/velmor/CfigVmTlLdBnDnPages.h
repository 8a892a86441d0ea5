#pragma once
// Registers the Velmor, TRL, Lumeda, Brannic and Dorvin Nodes pages with the configuration dialog.
void RegisterCfigVmTlLdBnDnNodePages();
