#pragma once
// Installs the point dialogs of the assignment layer as the ones the node pages open.
void RegisterAssignPointDlgs();
