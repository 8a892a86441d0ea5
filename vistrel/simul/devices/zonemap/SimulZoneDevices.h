#pragma once
// Registers the Horvik, Ranvex and KD300 simulator windows in the factory table.
void RegisterSimulZoneDevices();
