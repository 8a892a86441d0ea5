#include "vistrel/config/CfigPointDlgs.h"

#include "vistrel/framework/UiTypes.h"

namespace {
CfigPointDlgRunner& Runner()
{
    static CfigPointDlgRunner runner;
    return runner;
}
}  // namespace

void SetCfigPointDlgRunner(CfigPointDlgRunner runner)
{
    Runner() = std::move(runner);
}

int RunCfigPointDlg(const CfigPointDlgArgs& args)
{
    if (!Runner() || !args.Node())
        return IDCANCEL;
    return Runner()(args);
}
