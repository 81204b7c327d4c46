#include "HostTool/EditorCommand.h"

#include "HostTool/TempoOptions.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/TypeLookup.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

struct Gesture {
    enum Kind { e_click, e_drag, e_key } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    char key = 0;
};

std::optional<std::pair<int, int>> ParsePoint(const std::string& i_text)
{
    int x = 0;
    int y = 0;
    int used = 0;
    if (std::sscanf(i_text.c_str(), "%d,%d%n", &x, &y, &used) != 2 || used != int(i_text.size()))
        return std::nullopt;
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        return std::nullopt;
    return std::make_pair(x, y);
}

} // namespace

int RunEditor(const std::string& i_bundle, const std::vector<std::string>& i_arguments)
{
    std::string type;
    std::string png;
    std::string state;
    std::vector<Gesture> gestures;
    std::vector<std::string> settings;
    TempoOptions tempo;
    for (size_t i = 0; i < i_arguments.size(); ++i) {
        const std::string& option = i_arguments[i];
        if (i + 1 >= i_arguments.size())
            throw UsageError("option '" + option + "' needs a value");
        const std::string& value = i_arguments[++i];
        if (tempo.Take(option, value)) {
        } else if (option == "--type") {
            type = value;
        } else if (option == "--set") {
            settings.push_back(value);
        } else if (option == "--state") {
            state = value;
        } else if (option == "--png") {
            png = value;
        } else if (option == "--click") {
            const auto point = ParsePoint(value);
            if (!point)
                throw UsageError("--click takes X,Y: '" + value + "'");
            gestures.push_back(Gesture{Gesture::e_click, point->first, point->second, point->first, point->second});
        } else if (option == "--drag") {
            const size_t colon = value.find(':');
            const auto from = colon == std::string::npos ? std::nullopt : ParsePoint(value.substr(0, colon));
            const auto to = colon == std::string::npos ? std::nullopt : ParsePoint(value.substr(colon + 1));
            if (!from || !to)
                throw UsageError("--drag takes X1,Y1:X2,Y2: '" + value + "'");
            gestures.push_back(Gesture{Gesture::e_drag, from->first, from->second, to->first, to->second});
        } else if (option == "--key") {
            if (value.size() != 1)
                throw UsageError("--key takes one character: '" + value + "'");
            Gesture key{Gesture::e_key};
            key.key = value[0];
            gestures.push_back(key);
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    if (type.empty())
        throw UsageError("option --type ID is needed");
    if (png.empty())
        throw UsageError("option --png FILE is needed");

    // The workstation's automation takes the editor's edits and sets them.
    hostsim::TokenServer tokens;
    hostsim::Host host(i_bundle);
    tokens.Install(host.Services());
    tempo.Install(host, hostsim::Host::c_defaultSampleRate);
    host.Load();
    auto instance = host.CreateInstance(FindTypeNamed(host, type).typeID);
    if (!state.empty())
        RestoreSavedState(*instance, state);
    for (const std::string& setting : settings)
        if (const std::string note = ApplySetting(*instance, setting); !note.empty())
            std::cout << note << "\n";
    if (const int32_t status = tokens.Idle(*instance, 0))
        throw hostsim::HostError("the instance failed its idle (" + std::to_string(status) + ")", status);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    for (const Gesture& gesture : gestures) {
        switch (gesture.kind) {
        case Gesture::e_click:
            window.Click(gesture.x1, gesture.y1);
            break;
        case Gesture::e_drag:
            window.Drag(gesture.x1, gesture.y1, gesture.x2, gesture.y2);
            break;
        case Gesture::e_key:
            window.Key(gesture.key);
            break;
        }
        window.Idle(2);
    }
    window.WritePng(png);
    (png == "-" ? std::cerr : std::cout) << "wrote " << png << " (" << window.Width() << " x " << window.Height() << ")\n";
    return 0;
}

} // namespace hosttool
