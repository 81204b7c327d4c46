/*
 * Keeps two process-wide lists, view creators and keyword values, and searches them linearly by
 * exact name. Registration updates an existing name or appends a new one, so each name appears
 * once. CreateView goes through FindViewClass and calls the creator it gets back. Clear empties
 * both lists, after which lookups fail until kinds and keywords are registered again.
 */
#include "HostLibrary/CViewRegistry.h"

#include <utility>

namespace {

std::vector<std::pair<std::string, ViewCreatorFn>>& Kinds()
{
    // A function-local static is built on first use, so registering from another file's static
    // initialiser works whatever the initialisation order.
    static std::vector<std::pair<std::string, ViewCreatorFn>> kinds;
    return kinds;
}

std::vector<std::pair<std::string, int32_t>>& Keywords()
{
    static std::vector<std::pair<std::string, int32_t>> keywords;
    return keywords;
}

} // namespace

void CViewRegistry::RegisterViewClass(const char* i_name, ViewCreatorFn i_creator)
{
    if (!i_name || !*i_name || !i_creator)
        return;
    for (auto& kind : Kinds())
        if (kind.first == i_name) {
            // Replacing in place keeps the kind's position in RegisteredNames.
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

void CViewRegistry::RegisterKeyword(const std::string& i_name, int32_t i_value)
{
    if (i_name.empty())
        return;
    for (auto& keyword : Keywords())
        if (keyword.first == i_name) {
            keyword.second = i_value;
            return;
        }
    Keywords().emplace_back(i_name, i_value);
}

bool CViewRegistry::FindKeyword(const std::string& i_name, int32_t* o_value)
{
    for (const auto& keyword : Keywords())
        if (keyword.first == i_name) {
            // A null o_value just asks whether the word is registered.
            if (o_value)
                *o_value = keyword.second;
            return true;
        }
    return false;
}

void CViewRegistry::Clear()
{
    Kinds().clear();
    Keywords().clear();
}
