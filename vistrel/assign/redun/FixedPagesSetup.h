#pragma once
// Registers the Redundancy, DRK, QVS Link and Logging pages as the configuration dialog's fixed pages.
void RegisterRedunLinkLogPages();
