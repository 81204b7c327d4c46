#pragma once
// The library's registry of view kinds by name: a layout item that names a
// registered kind builds a view through the kind's creator.
#include <cstddef>
#include <string>
#include <vector>

class CPlugInView;
using ViewCreatorFn = CPlugInView* (*)();

class CViewRegistry {
public:
    // Registers or replaces the creator of a kind; a null creator or an empty
    // name is ignored.
    static void RegisterViewClass(const char* i_name, ViewCreatorFn i_creator);
    static ViewCreatorFn FindViewClass(const std::string& i_name);
    // A new view of the kind, or null when the kind is not registered.
    static CPlugInView* CreateView(const std::string& i_name);
    // Kind names in registration order.
    static std::vector<std::string> RegisteredNames();
    // Forgets every kind (the bundle is being unloaded).
    static void Clear();
};
