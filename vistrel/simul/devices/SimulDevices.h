#pragma once
// Registers the device simulator windows of the Ostrel, Pellix, Velmor, TRL, Lumeda, Brannic and Kavra
// devices (all but the zone devices) in the simulation's factory table.
void RegisterSimulDevices();
