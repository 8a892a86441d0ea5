#pragma once
// The Brannic node classes: the one device controller (or device) of a Brannic network.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CBnNode : public CNode {
protected:
  CBnNode(int addr, int type);
};

class CBnDevNode : public CBnNode {
public:
  // "Device Controller" at address 0, "Device" at any other.
  explicit CBnDevNode(int addr);

  // The base title, then " (%d Inputs, %d Outputs)" with the counts in use.
  QString GetTitle() const override;

  int m_nInptUsed = 1024;
  int m_nOutptUsed = 1024;
};
