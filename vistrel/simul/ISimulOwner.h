#pragma once
// What the simulation windows reach through the service page that opened them.
#include <cstdint>
#include <vector>

class ISimulOwner {
 public:
  virtual ~ISimulOwner() = default;
  // Sends one frame body to the service; false (and the body dropped) when the page has no link.
  virtual bool SendToService(std::vector<uint8_t> body) = 0;
  // The page's run-status marker (-1 none yet, -2 busy, else the last status byte).
  virtual int RunStatus() const = 0;
  // The service runs on this computer (its files can be edited).
  virtual bool TargetIsLocal() const { return true; }
};
