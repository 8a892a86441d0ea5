#pragma once
// Registers the device simulator windows of the Velmor, Pellix, Ostrel and Lumeda devices in the
// simulation's factory table.
void RegisterSimulDevices();
