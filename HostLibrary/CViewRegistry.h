#pragma once
// The library's registry of view kinds by name: a layout item that names a
// registered kind builds a view through the kind's creator. It also keeps the
// bare keywords layout strings may use (a view kind registers its own, the
// static text its alignments and styles), each with a value.
#include <cstddef>
#include <cstdint>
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
    // Registers or replaces a keyword; an empty name is ignored.
    static void RegisterKeyword(const std::string& i_name, int32_t i_value);
    // False when the word is no registered keyword (exact comparison).
    static bool FindKeyword(const std::string& i_name, int32_t* o_value);
    // Forgets every kind and keyword (the bundle is being unloaded).
    static void Clear();
};
