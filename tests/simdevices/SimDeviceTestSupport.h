#pragma once
// A device simulator window opened as the simulation window opens it: from the factory table, for node 4
// of service 1, with every body it sends recorded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "../simul/SimulTestSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/SimulDevices.h"

class DeviceWindows : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    g_RootDir = root.path();
    RegisterSimulDevices();
    node.address = 4;
    node.name = QStringLiteral("Dev");
  }
  void TearDown() override
  {
    w.reset();
    ResetSimulWindows();
    ResetProgramGlobals();
  }
  CSimulNodeDlg& Open(int type)
  {
    node.type = type;
    w = MakeSimulWindow(0, &node, &owner);
    node.window = w.get();
    EXPECT_TRUE(w->Open(nullptr));
    owner.sent.clear();
    return *w;
  }
  QTemporaryDir root;
  CScopedRegistryDirs reg;
  CRecordingOwner owner;
  SimulNode node;
  std::unique_ptr<CSimulNodeDlg> w;
};
