#pragma once
// Registers the network page of each of the nine families with the configuration dialog's page
// registry (role CFIG_ROLE_NET, key the family's network type).
void RegisterCfigNetPages();
