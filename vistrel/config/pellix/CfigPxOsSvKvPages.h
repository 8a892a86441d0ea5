#pragma once
// Registers the Nodes pages of the Pellix, Ostrel, Snv and Kavra families.
void RegisterCfigPxOsSvKvNodePages();
