#pragma once
// Opening web pages and showing files on the user's desktop. When the host
// owns the desktop it is asked; otherwise the desktop's opener ("xdg-open") is
// started directly with an argument vector (no shell), and only when the user
// allows it: the setting is ZOVUD_DESKTOP_LAUNCH=1 in the environment, or
// SetLaunchAllowed. A launch that is not allowed is recorded instead.
#include <optional>
#include <string>
#include <vector>

namespace zovud::desktop {

// Overrides the environment's setting; nullopt goes back to it.
void SetLaunchAllowed(std::optional<bool> i_allowed);
bool LaunchAllowed();

// The opener program, "xdg-open" unless changed (tests use a script).
void SetOpenerProgram(const std::string& i_program);
std::string OpenerProgram();

// Opens a URL that is already well formed (see MakeURL).
void OpenURLText(const std::string& i_url);
// Shows the folder holding an existing item (the path is made absolute).
void RevealPath(const std::string& i_path);

// The latest launches (at most 64) that were recorded instead of started,
// each as its argument vector.
std::vector<std::vector<std::string>> RecordedLaunches();
void ClearRecordedLaunches();

// Collects finished openers; with i_wait, waits for every one started.
void ReapOpeners(bool i_wait);

} // namespace zovud::desktop
