#pragma once
// The library's process-wide state: the bundle the host loaded and the one
// process group made for it, and the guard every host entry runs in.
#include <cstdint>
#include <exception>

#include "HostABI/BundleEntry.h"
#include "HostLibrary/CDAEError.h"
#include "Platform/BundleRef.h"

class CProcessGroupInterface;
class CProcessGroup;

namespace zovud {

// The plug-in's bundle, as kept by the bundle entry (tests may set their own).
const BundleRef& GetPlugInBundle();
void SetPlugInBundle(const BundleRef& i_bundle);

// The group the bundle entry made, null before and after.
CProcessGroupInterface* GetPlugInGroup();

using GroupFactoryFn = CProcessGroupInterface* (*)();

// The bundle entry's work, with the factory and bundle given: makes and
// initialises the group (-7003 when the factory makes none, the code of a
// thrown CDAEError, -7401 for any other failure; -7157 while a group lives)
// and fills the host's bundle interface.
int32_t OpenPlugIn(const ZvHostInterface* i_host, ZvBundleInterface* o_bundle, GroupFactoryFn i_factory,
                   const BundleRef& i_bundle);
// The exit entry's work: tears the group down and forgets it. Answers 0.
int32_t ClosePlugIn();

// The named bundle entry, or null.
void* LookupBundleEntry(const char* i_name);

// Why the last guarded entry failed ("" when it said nothing); kept so the
// host can show a failure's reason, not only its code.
void SetLastEntryError(const char* i_text);
const char* GetLastEntryError();

// Runs a host entry's body: a thrown CDAEError answers its code (a code that
// is not negative answers -7401, so a failure never reads as success), any
// other exception -7401, its text kept as the last entry error.
template <typename Body>
int32_t GuardEntry(Body&& i_body) noexcept
{
    try {
        return i_body();
    } catch (const CDAEError& error) {
        SetLastEntryError("");
        return error.Code() < 0 ? error.Code() : HostErr::kBadParam;
    } catch (const std::exception& error) {
        SetLastEntryError(error.what());
        return HostErr::kBadParam;
    } catch (...) {
        SetLastEntryError("");
        return HostErr::kBadParam;
    }
}

// An entry's output argument: a null pointer from the host is a bad
// argument, answered -7401 by GuardEntry.
template <typename T>
T& Out(T* i_pointer)
{
    if (!i_pointer)
        throw CDAEError(HostErr::kBadParam);
    return *i_pointer;
}

// The live group behind a host's group handle, or null for any other handle.
CProcessGroup* GroupOfHandle(ZvGroup* i_group);

} // namespace zovud
