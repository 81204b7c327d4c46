#pragma once
// Per-user preferences: one small text file per domain under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config) in "kelvoy-zovud/".
// Every write replaces the file atomically (a temporary file, flushed to
// disk, renamed over the old one), so a crash never leaves a torn file.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zovud {

using PreferenceValue = std::variant<int64_t, std::string>;

// The folder the domains are stored in (not created here).
std::string PreferencesFolder();

// The value stored under the key, if any. A damaged file reads as empty.
std::optional<PreferenceValue> ReadPreference(const std::string& i_domain, const std::string& i_key);

// Stores the value and writes the domain's file at once; false when the
// domain or key is not a plain name or the file cannot be written.
bool WritePreference(const std::string& i_domain, const std::string& i_key,
                     const PreferenceValue& i_value);

} // namespace zovud
