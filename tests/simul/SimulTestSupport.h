#pragma once
// A service page as the simulation windows see it: every body sent is recorded.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "vistrel/simul/ISimulOwner.h"

using Bytes = std::vector<uint8_t>;

// A file's bytes, empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CRecordingOwner : public ISimulOwner {
 public:
  bool SendToService(std::vector<uint8_t> body) override
  {
    if (!linked) return false;
    sent.push_back(std::move(body));
    return true;
  }
  int RunStatus() const override { return runStatus; }
  bool TargetIsLocal() const override { return local; }
  std::vector<Bytes> Take() { auto s = std::move(sent); sent.clear(); return s; }

  std::vector<Bytes> sent;
  int runStatus = 1;
  bool linked = true;
  bool local = true;
};
