#include "HostTool/EditorCommand.h"

#include "HostTool/TempoOptions.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/ControlInfo.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/NoCase.h"
#include "HostSim/OfflineHost.h"
#include "HostSim/OfflineSession.h"
#include "HostSim/SafeFile.h"
#include "HostSim/SessionMidi.h"
#include "HostSim/StateChunks.h"
#include "HostSim/TokenServer.h"
#include "HostTool/AudioFiles.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/DistinctOutputs.h"
#include "HostTool/DrumWindowPages.h"
#include "HostTool/DrumsCommand.h"
#include "HostTool/ReadBackTexts.h"
#include "HostTool/RenderStart.h"
#include "HostTool/SideChainFile.h"
#include "HostTool/StagedOutputs.h"
#include "HostTool/TransportOption.h"
#include "HostTool/TypeLookup.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

struct Gesture {
    enum Kind { e_click, e_drag, e_key, e_hold } kind;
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

constexpr size_t c_renderBlock = 512;

// The instances of a multi-mono insert beside the first (whose window's
// idle tick runs the bundle's idle clients and the first instance's idle):
// each one's own idle on the same tick.
void IdleOthers(const std::vector<hostsim::Instance*>& io_instances, uint32_t i_tick)
{
    for (size_t k = 1; k < io_instances.size(); ++k)
        if (const int32_t status = io_instances[k]->Idle(i_tick))
            throw hostsim::HostError("the instance failed its idle: " + DescribeStatus(*io_instances[k], status),
                                     status);
}

// Plays the file through the instances with the first one's editor open,
// the window idling after every block as a workstation's does, so the
// editor's meters show the audio's last moments. Several instances are a
// multi-mono insert: each renders its own channel. A side chain plays
// beside the input, into every instance.
void PlayThrough(AudioReader& io_input, const std::vector<hostsim::Instance*>& io_instances,
                 hostsim::EditorWindow& io_window, hostsim::SessionMidi* io_midi, SideChainFile* io_sideChain)
{
    hostsim::Channels block(size_t(io_input.Channels()), std::vector<float>(c_renderBlock));
    hostsim::Channels out;
    while (const size_t frames = io_input.Read(block, c_renderBlock)) {
        hostsim::Channels in = block;
        for (auto& channel : in)
            channel.resize(frames);
        const std::vector<float> side = io_sideChain ? io_sideChain->Next(frames) : std::vector<float>();
        if (io_midi)
            io_midi->BeginBlock(int32_t(frames));
        for (size_t k = 0; k < io_instances.size(); ++k) {
            hostsim::Channels own = io_instances.size() == 1 ? in : hostsim::Channels{in[k]};
            if (io_sideChain)
                own.push_back(side);
            if (const int32_t status = hostsim::RenderSignal(*io_instances[k], own, out, int32_t(frames)))
                throw hostsim::HostError("the instance failed its render (" + std::to_string(status) + ")", status);
        }
        const uint32_t tick = io_window.Tick();
        io_window.Idle(1);
        IdleOthers(io_instances, tick);
    }
    io_input.CheckComplete();
}

// Still-down queries a --hold lasts: half a second of the host's ticks.
constexpr int32_t c_holdSteps = 30;

// The controls as a gesture finds or leaves them: each one's value and
// text by host number, and the state they were read in.
struct ControlsNow {
    std::vector<int32_t> values;
    std::vector<std::string> texts;
    std::vector<hostsim::StateChunk> state;
};

ControlsNow ReadControls(hostsim::Instance& i_instance)
{
    hostsim::InstanceControls controls(i_instance);
    ControlsNow now;
    for (int32_t n = 1; n <= controls.Count(); ++n) {
        now.values.push_back(controls.Value(n));
        now.texts.push_back(controls.ValueText(n, now.values.back()));
    }
    now.state = hostsim::SaveState(i_instance);
    return now;
}

// One line per control whose value changed: "<when>: Name text", or with
// the text before it, "<when>: Name before -> after". Each text is one
// --set reads back to the value. The drum tool's Page control names the
// page its window shows as well where its item text does not ("Page
// Timeline -> Inspect (the window shows Learn)").
void SayChanges(std::ostream& o_said, hostsim::Instance& i_instance, ReadBackTexts& io_texts,
                const ControlsNow& i_before, const ControlsNow& i_after, const std::string& i_when,
                bool i_withBefore = false)
{
    hostsim::InstanceControls controls(i_instance);
    for (size_t i = 0; i < i_before.values.size() && i < i_after.values.size(); ++i) {
        if (i_before.values[i] == i_after.values[i])
            continue;
        const int32_t number = int32_t(i + 1);
        const std::vector<std::string> names = hostsim::ControlNameForms(controls, number);
        o_said << i_when << ": " << (names.empty() ? controls.Name(number) : names.front()) << " ";
        if (i_withBefore)
            o_said << io_texts.Text(i_before.state, number, i_before.values[i], i_before.texts[i]) << " -> ";
        const std::string after = io_texts.Text(i_after.state, number, i_after.values[i], i_after.texts[i]);
        o_said << after;
        if (i_instance.Type().typeID == c_drumToolType && controls.ID(number) == zovud::FourCC("page"))
            if (const std::string page = DrumWindowPageAt(i_instance, number, i_after.values[i]);
                !page.empty() && page != after)
                o_said << " (the window shows " << page << ")";
        o_said << "\n";
    }
}

// The gesture as the command line gave it ("--click 584,19").
std::string GestureText(const Gesture& i_gesture)
{
    const auto point = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    switch (i_gesture.kind) {
    case Gesture::e_click: return "--click " + point(i_gesture.x1, i_gesture.y1);
    case Gesture::e_drag:
        return "--drag " + point(i_gesture.x1, i_gesture.y1) + ":" + point(i_gesture.x2, i_gesture.y2);
    case Gesture::e_hold: return "--hold " + point(i_gesture.x1, i_gesture.y1);
    case Gesture::e_key: return std::string("--key ") + i_gesture.key;
    }
    return "";
}

// Runs the offline passes the editor asked for (each idle tick runs the
// pending ones), as the workstation does between user actions.
void RunOfflinePasses(hostsim::OfflineHost& io_offline, hostsim::OfflineSession& io_session, const void* i_process)
{
    constexpr int32_t c_tickLimit = 64;
    for (int32_t i = 0; i < c_tickLimit && io_offline.PendingTokens(i_process) > 0; ++i)
        io_session.Idle();
}

} // namespace

int RunEditor(const std::string& i_bundle, const std::vector<std::string>& i_arguments)
{
    std::string type;
    std::string png;
    std::string state;
    std::string saveState;
    std::string in;
    std::string sideChain;
    std::vector<Gesture> gestures;
    std::vector<std::string> settings;
    std::optional<bool> transport;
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
        } else if (option == "--save-state") {
            saveState = value;
        } else if (option == "--transport") {
            transport = ParseTransport(value);
        } else if (option == "--in") {
            in = value;
        } else if (option == "--sidechain") {
            sideChain = value;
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
        } else if (option == "--hold") {
            const auto point = ParsePoint(value);
            if (!point)
                throw UsageError("--hold takes X,Y: '" + value + "'");
            gestures.push_back(Gesture{Gesture::e_hold, point->first, point->second, point->first, point->second});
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
    // The side chain plays beside the input, as process plays it.
    if (!sideChain.empty() && in.empty())
        throw UsageError("option '--sidechain' plays beside the input: it needs --in FILE");
    if (in == "-" && sideChain == "-")
        throw UsageError("--in and --sidechain cannot both read standard input");
    RefuseSharedOutputs({{"--png", &png}, {"--save-state", &saveState}});
    if (!hostsim::SafeFile::IsStandardOutput(png) &&
        (png.size() < 4 || !hostsim::SameNoCase(png.substr(png.size() - 4), ".png")))
        throw UsageError("option '--png' writes a PNG picture: give it a name ending in .png, not '" + png + "'");

    // The workstation's automation takes the editor's edits and sets them.
    hostsim::TokenServer tokens;
    // The offline services: a selection and its passes for AudioSuite types.
    hostsim::OfflineHost offline;
    hostsim::Host host(i_bundle);
    tokens.Install(host.Services());
    offline.Install(host.Services());
    hostsim::SessionMidi* midi = tempo.Install(host, hostsim::Host::c_defaultSampleRate);
    host.Load();
    const hostsim::TypeInfo& info = FindTypeNamed(host, type);
    std::unique_ptr<AudioReader> input;
    if (!in.empty()) {
        input = std::make_unique<AudioReader>(in);
        const std::string inputName = in == "-" ? "standard input" : "audio file '" + in + "'";
        if (info.kind != ZV_KIND_HOST_CPU && info.kind != ZV_KIND_AUDIOSUITE)
            throw hostsim::HostError("type '" + type +
                                     "' renders nothing on this computer; --in needs a host-CPU or AudioSuite type");
        // A mono type on a wider file is a multi-mono insert, as process
        // runs it: the editor shown is the first channel's.
        if (info.kind == ZV_KIND_HOST_CPU && info.inputChannels != input->Channels() &&
            !(info.inputChannels == 1 && input->Channels() > 1))
            throw hostsim::HostError(inputName + " has " + ChannelCount(input->Channels()) + "; type '" +
                                     type + "' takes " + std::to_string(info.inputChannels));
        if (host.SetSampleRate(input->SampleRate()) != 0)
            throw hostsim::HostError(inputName + " runs at " + std::to_string(input->SampleRate()) +
                                     " Hz, which the bundle does not take");
    }
    if (midi && input)
        midi->sampleRate = input->SampleRate();
    std::unique_ptr<hostsim::OfflineSession> session;
    auto instance = host.CreateInstance(info.typeID);
    std::vector<std::unique_ptr<hostsim::Instance>> channelInstances;
    if (input && info.kind == ZV_KIND_HOST_CPU && info.inputChannels == 1)
        for (int c = 1; c < input->Channels(); ++c)
            channelInstances.push_back(host.CreateInstance(info.typeID));
    if (!hostsim::OpensAnEditor(*instance))
        throw hostsim::HostError("type '" + zovud::FourCCToString(info.typeID) + "' (" + info.typeName +
                                 ") has no editor to draw");
    // Every channel's instance takes the side chain, connected before the
    // state and settings as a workstation's key input is.
    std::vector<hostsim::Instance*> instances = {instance.get()};
    for (const auto& each : channelInstances)
        instances.push_back(each.get());
    std::unique_ptr<SideChainFile> keyInput;
    if (!sideChain.empty())
        keyInput = std::make_unique<SideChainFile>(sideChain, input->SampleRate(), instances);
    if (info.kind == ZV_KIND_AUDIOSUITE) {
        // The file is the track, selected whole.
        session = std::make_unique<hostsim::OfflineSession>(host, offline, *instance);
        if (input) {
            session->SetTrack(input->ReadRest());
            input.reset();
            if (const int32_t status = session->Select(0, INT64_MAX))
                throw hostsim::HostError("the instance refused the selection (" + std::to_string(status) + ")", status);
        }
    }
    tempo.CheckSettings(host, *midi, *instance, settings);
    if (!state.empty())
        RestoreSavedState(*instance, state);
    // Each setting's queued automation (a tempo lock choosing a note value)
    // is set before the next setting, so a later setting has the last word.
    auto settleEdits = [&] {
        if (const int32_t status = tokens.Idle(*instance, 0))
            throw hostsim::HostError("the instance failed its idle (" + std::to_string(status) + ")", status);
    };
    settleEdits();
    // With the picture or the state on standard output every line the run
    // prints goes to standard error, so that the file's bytes stand alone.
    std::ostream& said =
        hostsim::SafeFile::IsStandardOutput(png) || hostsim::SafeFile::IsStandardOutput(saveState) ? std::cerr
                                                                                                 : std::cout;
    for (const std::string& setting : settings) {
        if (const std::string note = ApplySetting(*instance, setting); !note.empty())
            said << note << "\n";
        settleEdits();
    }
    // A tempo lock the state turns on is refused as a --set one is, and the
    // tempo a lock goes by is said.
    tempo.CheckRestored(host, *midi, *instance, state);
    if (const std::string note = tempo.FollowedTempo(host, *midi, *instance); !note.empty())
        said << note << "\n";
    // Every channel's instance with the first one's state and settings.
    for (const auto& each : channelInstances)
        hostsim::RestoreState(*each, hostsim::SaveState(*instance), nullptr);
    ReportTransport(host, transport);
    settleEdits();
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    // The status texts of the passes the instance's editor asked for, said
    // after the gesture that started them.
    size_t statusSaid = 0;
    const auto sayStatus = [&] {
        for (; statusSaid < offline.statusTexts.size(); ++statusSaid)
            if (offline.statusTexts[statusSaid].process == instance->Handle())
                said << "status: " << offline.statusTexts[statusSaid].text << "\n";
    };
    ReadBackTexts texts(host, info.typeID);
    if (input) {
        StartPlayback(instances, midi, [&] {
            const uint32_t tick = window.Tick();
            window.Idle(1);
            IdleOthers(instances, tick);
        });
        PlayThrough(*input, instances, window, midi, keyInput.get());
    }
    sayStatus();
    for (const Gesture& gesture : gestures) {
        // A press lands in the window as it is when the gesture starts (an
        // earlier click may have grown it); a drag's moves and release may
        // leave it, as a pointer pulled past the window's edge does.
        if (gesture.kind != Gesture::e_key &&
            (gesture.x1 < 0 || gesture.y1 < 0 || gesture.x1 >= window.Width() || gesture.y1 >= window.Height()))
            throw UsageError("the point " + std::to_string(gesture.x1) + "," + std::to_string(gesture.y1) + " of " +
                             GestureText(gesture) + " lies outside the editor's window (" +
                             std::to_string(window.Width()) + " x " + std::to_string(window.Height()) + ")");
        // The pointer arrives at the press's point before it presses, as a
        // user's does, and what moves to a hovering pointer (the drum
        // tool's "+" button) comes to rest there before the press.
        if (gesture.kind != Gesture::e_key) {
            window.Hover(gesture.x1, gesture.y1);
            window.Settle();
        }
        const ControlsNow before = ReadControls(*instance);
        ControlsNow held;  // a hold's, as its last still-down query finds them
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
        case Gesture::e_hold: {
            // The workstation's automation runs while the button is held,
            // so the edits the press makes take effect before the release.
            window.Hold(gesture.x1, gesture.y1, c_holdSteps, [&](int32_t i_step) {
                if (const int32_t status = tokens.Idle(*instance, window.Tick()))
                    throw hostsim::HostError("the instance failed its idle (" + std::to_string(status) + ")", status);
                if (i_step == c_holdSteps)
                    held = ReadControls(*instance);
            });
            break;
        }
        }
        if (session)
            RunOfflinePasses(offline, *session, instance->Handle());
        // The next gesture waits for the window's animations (a page's
        // fade) to run their course, as a user's eye does.
        window.Idle(2);
        window.Settle();
        if (gesture.kind == Gesture::e_hold) {
            SayChanges(said, *instance, texts, before, held, "while held");
            SayChanges(said, *instance, texts, held, ReadControls(*instance), "after the release");
        } else {
            SayChanges(said, *instance, texts, before, ReadControls(*instance), GestureText(gesture), true);
        }
        sayStatus();
    }
    // The picture shows the editor at rest, its fades run to their end on
    // the host's ticks.
    window.Settle();
    sayStatus();
    // The outputs are opened only now, every argument checked and the work
    // done (a FIFO waits for its reader as it opens), and go in place
    // together.
    StagedOutputs::CheckAll({png, saveState});
    StagedOutputs staged;
    hostsim::SafeFile& picture = staged.Open(png);
    hostsim::SafeFile* savedState = saveState.empty() ? nullptr : &staged.Open(saveState);
    // What the gestures set is saved, for process --state to render.
    if (savedState)
        hostsim::WriteSession(*savedState, {{info.typeID, hostsim::SaveState(*instance)}});
    window.WritePng(picture);
    staged.PlaceAll();
    if (savedState && !savedState->ToStandardOutput())
        said << "wrote " << saveState << "\n";
    said << "wrote " << png << " (" << window.Width() << " x " << window.Height() << ")\n";
    return 0;
}

} // namespace hosttool
