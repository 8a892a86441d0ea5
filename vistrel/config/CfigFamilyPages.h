#pragma once
// The network page and the Nodes page of each family register with the configuration dialog's page
// registry (roles CFIG_ROLE_NET and CFIG_ROLE_NODE, key the family's network type). Each family's
// function is defined in its own folder (vistrel/config/velmor/CfigVmPages.cpp...).
void RegisterCfigVmPages();
void RegisterCfigTlPages();
void RegisterCfigLdPages();
void RegisterCfigBnPages();
void RegisterCfigDnPages();
void RegisterCfigPxPages();
void RegisterCfigOsPages();
void RegisterCfigSvPages();
void RegisterCfigKvPages();

// All nine families.
void RegisterCfigFamilyPages();
