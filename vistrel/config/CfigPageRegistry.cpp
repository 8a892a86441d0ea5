#include "vistrel/config/CfigPageRegistry.h"

#include <map>
#include <utility>

namespace {
std::map<std::pair<int, int>, CfigPageFactory>& Registry()
{
    static std::map<std::pair<int, int>, CfigPageFactory> registry;
    return registry;
}
}  // namespace

void RegisterCfigPage(int role, int key, CfigPageFactory factory)
{
    Registry()[{role, key}] = std::move(factory);
}

void UnregisterCfigPage(int role, int key)
{
    Registry().erase({role, key});
}

void ClearCfigPageRegistry()
{
    Registry().clear();
}

CfigPageFactory FindCfigPageFactory(int role, int key)
{
    auto it = Registry().find({role, key});
    return it == Registry().end() ? CfigPageFactory() : it->second;
}
