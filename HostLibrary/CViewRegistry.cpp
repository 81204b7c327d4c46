#include "HostLibrary/CViewRegistry.h"

#include <utility>

namespace {

std::vector<std::pair<std::string, ViewCreatorFn>>& Kinds()
{
    static std::vector<std::pair<std::string, ViewCreatorFn>> kinds;
    return kinds;
}

} // namespace

void CViewRegistry::RegisterViewClass(const char* i_name, ViewCreatorFn i_creator)
{
    if (!i_name || !*i_name || !i_creator)
        return;
    for (auto& kind : Kinds())
        if (kind.first == i_name) {
            kind.second = i_creator;
            return;
        }
    Kinds().emplace_back(i_name, i_creator);
}

ViewCreatorFn CViewRegistry::FindViewClass(const std::string& i_name)
{
    for (const auto& kind : Kinds())
        if (kind.first == i_name)
            return kind.second;
    return nullptr;
}

CPlugInView* CViewRegistry::CreateView(const std::string& i_name)
{
    const ViewCreatorFn creator = FindViewClass(i_name);
    return creator ? creator() : nullptr;
}

std::vector<std::string> CViewRegistry::RegisteredNames()
{
    std::vector<std::string> names;
    for (const auto& kind : Kinds())
        names.push_back(kind.first);
    return names;
}

void CViewRegistry::Clear()
{
    Kinds().clear();
}
