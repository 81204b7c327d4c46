#include "HostTool/DrumsCommand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <unistd.h>

#include "HostABI/FourCC.h"
#include "HostSim/DesktopSim.h"
#include "HostSim/DrumTriggers.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/OfflineHost.h"
#include "HostSim/OfflineSession.h"
#include "HostSim/SafeFile.h"
#include "HostSim/StateChunks.h"
#include "HostSim/TemporaryFiles.h"
#include "HostSim/TokenServer.h"
#include "HostSim/WindowLink.h"
#include "HostTool/AudioFiles.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/DecibelText.h"
#include "HostTool/RenderStart.h"
#include "HostTool/DrumsOptions.h"
#include "HostTool/FileReasons.h"
#include "HostTool/ProcessCommand.h"
#include "HostTool/StagedOutputs.h"

namespace hosttool {

namespace {

using hostsim::HostError;
using hostsim::WindowMessage;

constexpr uint32_t c_drumType = c_drumToolType;
// Idle ticks a run may take before the host gives up on it.
constexpr int32_t c_tickLimit = 600;

struct FrameRange {
    int64_t start = 0;
    int64_t end = 0;
};

// A range in seconds to the nearest frames. The times are checked against
// the track before they become frame counts, so that no time is too large
// to convert; a range that rounds to no frame at all is too short.
FrameRange ToFrames(const char* i_option, const TimeRange& i_range, int32_t i_rate, int64_t i_frames)
{
    char text[200];
    const double end = i_range.end * i_rate;
    if (!(end < double(i_frames) + 0.5)) {
        std::snprintf(text, sizeof text, "%s %g:%g lies outside the track (0 to %.3f s)", i_option, i_range.start,
                      i_range.end, double(i_frames) / i_rate);
        throw HostError(text);
    }
    const FrameRange frames{std::llround(i_range.start * i_rate), std::llround(end)};
    if (frames.start >= frames.end) {
        std::snprintf(text, sizeof text, "%s %g:%g is too short: less than one frame at %d Hz", i_option,
                      i_range.start, i_range.end, int(i_rate));
        throw HostError(text);
    }
    return frames;
}

std::string Seconds(int64_t i_frames, int32_t i_rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", double(i_frames) / i_rate);
    return text;
}

std::string Feature(double i_value)
{
    if (!std::isfinite(i_value))
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", i_value);
    return text;
}

std::string TriggerCsv(const std::vector<ZvDrumTrigger>& i_triggers, int32_t i_rate)
{
    std::string csv = "position,seconds,velocity,included,loudness,onset,similarity\n";
    for (const ZvDrumTrigger& t : i_triggers) {
        char line[96];
        std::snprintf(line, sizeof line, "%lld,%.6f,%.6f,%d,", static_cast<long long>(t.position),
                      double(t.position) / i_rate, t.velocity, t.included ? 1 : 0);
        csv += line + Feature(t.loudness) + "," + Feature(t.onset) + "," + Feature(t.similarity) + "\n";
    }
    return csv;
}

// The workstation with the drum tool on the track, and the host standing in
// for the tool's window.
class DrumSession {
public:
    DrumSession(const std::string& i_bundle, hostsim::Channels i_track, int32_t i_rate, int32_t i_block)
        : m_host(i_bundle)
    {
        m_tokens.Install(m_host.Services());
        m_offline.Install(m_host.Services());
        m_desktop.BindContext(&m_host.Services());
        m_host.Services().Chain([this](const char* i_name) { return m_desktop.Lookup(i_name); });
        m_host.Load();
        if (m_host.SetSampleRate(i_rate) != 0)
            throw HostError("the host refused the session rate " + std::to_string(i_rate) + " Hz");
        m_instance = m_host.CreateInstance(c_drumType);
        m_session = std::make_unique<hostsim::OfflineSession>(m_host, m_offline, *m_instance);
        m_session->SetTrack(std::move(i_track));
        m_session->SetDelivery(i_block);
        m_link = std::make_unique<hostsim::WindowLink>(*m_instance);
    }
    ~DrumSession()
    {
        m_link.reset();
        m_session.reset();
        m_instance.reset();
    }

    hostsim::Host& Host() { return m_host; }
    hostsim::Instance& Instance() { return *m_instance; }
    hostsim::OfflineSession& Session() { return *m_session; }
    hostsim::TokenServer& Tokens() { return m_tokens; }
    zovud::hostsim::DesktopSim& Desktop() { return m_desktop; }

    void Select(const FrameRange& i_range)
    {
        if (const int32_t status = m_session->Select(i_range.start, i_range.end))
            throw HostError("the tool refused the selection: " + DescribeStatus(*m_instance, status), status);
    }

    // A restore sets the controls as user edits, which the workstation's
    // automation takes on its next idle.
    void Restore(const std::string& i_path)
    {
        RestoreSavedState(*m_instance, i_path);
        SettleEdits();
    }
    void SettleEdits()
    {
        if (const int32_t status = m_tokens.Idle(*m_instance, m_host.Tick()))
            throw HostError("the instance failed its idle (" + std::to_string(status) + ")", status);
    }

    // Sends the window's message; answers the messages heard meanwhile.
    std::vector<WindowMessage> Send(const WindowMessage& i_message)
    {
        const size_t before = m_link->heard.size();
        m_alertsBefore = m_desktop.alerts.size();
        m_link->Send(i_message);
        return {m_link->heard.begin() + long(before), m_link->heard.end()};
    }

    // The first message of that name (and view, when given) heard since
    // i_from, or null.
    const WindowMessage* Heard(const std::string& i_name, size_t i_from, const char* i_view = nullptr) const
    {
        for (size_t k = i_from; k < m_link->heard.size(); ++k)
            if (m_link->heard[k].IsNamed(i_name) && (!i_view || m_link->heard[k].TextOf("view") == i_view))
                return &m_link->heard[k];
        return nullptr;
    }
    size_t HeardCount() const { return m_link->heard.size(); }

    // The text of the last alert the tool showed since the last Send, or "".
    std::string LastAlert() const
    {
        const std::vector<std::string> alerts = Alerts();
        return alerts.empty() ? "" : alerts.back();
    }
    // Every alert the tool showed since the last Send, each on one line.
    std::vector<std::string> Alerts() const
    {
        std::vector<std::string> texts;
        for (size_t k = m_alertsBefore; k < m_desktop.alerts.size(); ++k) {
            const auto& alert = m_desktop.alerts[k];
            std::string text = alert.explanation.empty() ? alert.text : alert.text + " " + alert.explanation;
            while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
                text.pop_back();
            for (size_t at; (at = text.find("\n\n")) != std::string::npos;)
                text.replace(at, 2, " ");
            std::replace(text.begin(), text.end(), '\n', ' ');
            texts.push_back(text);
        }
        return texts;
    }

    // Idle ticks until the passes the tool asked for are run, each status
    // text shown on the progress line.
    void RunPasses(const char* i_what)
    {
        int32_t ticks = 0;
        do {
            if (++ticks > c_tickLimit)
                throw HostError(std::string("the ") + i_what + " did not end within " + std::to_string(c_tickLimit) +
                                " idle ticks");
            m_session->Idle();
            ShowProgress();
        } while (m_offline.PendingTokens(m_instance->Handle()) > 0);
        EndProgress();
    }

private:
    void ShowProgress()
    {
        const bool terminal = isatty(STDERR_FILENO) != 0;
        for (; m_shown < m_offline.statusTexts.size(); ++m_shown) {
            const auto& text = m_offline.statusTexts[m_shown];
            if (text.process != m_instance->Handle() || text.text.empty())
                continue;
            std::cerr << (terminal ? "\r\033[K" : "") << text.text << (terminal ? "" : "\n") << std::flush;
            m_lineOpen = terminal;
        }
    }
    void EndProgress()
    {
        if (m_lineOpen)
            std::cerr << "\n";
        m_lineOpen = false;
    }

    hostsim::Host m_host;
    hostsim::TokenServer m_tokens;
    hostsim::OfflineHost m_offline;
    zovud::hostsim::DesktopSim m_desktop;
    std::unique_ptr<hostsim::Instance> m_instance;
    std::unique_ptr<hostsim::OfflineSession> m_session;
    std::unique_ptr<hostsim::WindowLink> m_link;
    size_t m_shown = 0;
    bool m_lineOpen = false;
    size_t m_alertsBefore = 0;
};

// Runs a learning or analysis run over the selection made before.
void RunTool(DrumSession& io_tool, const char* i_request, const char* i_what, const char* i_finished,
             const char* i_view = nullptr)
{
    const size_t from = io_tool.HeardCount();
    io_tool.Send(WindowMessage(i_request));
    io_tool.RunPasses(i_what);
    if (!io_tool.Heard(i_finished, from, i_view)) {
        const std::string alert = io_tool.LastAlert();
        throw HostError(std::string("the ") + i_what + " did not finish" + (alert.empty() ? "" : ": " + alert));
    }
}

// A path as the host's file dialog answers it: absolute, naming the file
// the system opens for the path given. Its folder is resolved by the system
// (a ".." after a link leads out of the link's target, not back out of the
// link), its last component kept as given.
std::string DialogPath(const std::string& i_path)
{
    const std::filesystem::path given(i_path);
    const std::filesystem::path folder = given.has_parent_path() ? given.parent_path() : ".";
    if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
        const std::filesystem::path path = std::filesystem::path(resolved) / given.filename();
        std::free(resolved);
        return path.string();
    }
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(given, ignored);
    return absolute.empty() ? i_path : absolute.string();
}

// The sample panel's echo: the package path the tool tells it goes back to
// the tool, which learns its package's path from that.
void EchoPackagePath(DrumSession& io_tool, const std::vector<WindowMessage>& i_heard)
{
    for (const WindowMessage& message : i_heard) {
        if (message.IsNamed("ClearAllSamples"))
            io_tool.Send(WindowMessage("SetPackagePath").Text("package", ""));
        else if (message.IsNamed("PackageImported") || message.IsNamed("PackageExported"))
            io_tool.Send(WindowMessage("SetPackagePath").Text("package", message.TextOf("package").value_or("")));
    }
}

bool HasMessage(const std::vector<WindowMessage>& i_heard, const char* i_name)
{
    return std::any_of(i_heard.begin(), i_heard.end(),
                       [&](const WindowMessage& i_message) { return i_message.IsNamed(i_name); });
}

// One request whose dialog the command answers with the path; throws
// with the tool's alert when the tool did not answer with i_done.
std::vector<WindowMessage> RequestWithDialog(DrumSession& io_tool, const WindowMessage& i_request,
                                             const std::string& i_path, const char* i_done, const std::string& i_what,
                                             const char* i_nothing = "the tool took nothing")
{
    io_tool.Desktop().ScriptDialog({DialogPath(i_path)});
    const std::vector<WindowMessage> heard = io_tool.Send(i_request);
    const std::string alert = io_tool.LastAlert();
    if (!alert.empty() || !HasMessage(heard, i_done))
        throw HostError(i_what + ": " + (alert.empty() ? std::string(i_nothing) : alert));
    EchoPackagePath(io_tool, heard);
    return heard;
}

// The entry an alert of the package load names (`... (entry "NAME" for
// FILE)`), when the alert says the entry was skipped rather than changed;
// "" otherwise.
std::string SkippedEntry(const std::string& i_alert)
{
    const bool skipped = i_alert.rfind("Error", 0) == 0 || i_alert.rfind("Couldn't", 0) == 0;
    const size_t start = i_alert.rfind("(entry \"");
    if (!skipped || start == std::string::npos)
        return "";
    const size_t from = start + 8;
    const size_t end = i_alert.find("\" for ", from);
    return end == std::string::npos ? "" : i_alert.substr(from, end - from);
}

// The sample file an alert of the package load names (FILE of `... (entry
// "NAME" for FILE)`), when the alert says the load cut the sample down (to
// 20 seconds, or to its first two channels) and so lost some of what the
// package holds; "" otherwise. Samples made finite lose nothing a user had.
std::string ShortenedSample(const std::string& i_alert)
{
    const bool shortened = i_alert.find("File has been truncated to ") != std::string::npos ||
                           i_alert.find("Only the first two channels were imported.") != std::string::npos;
    const size_t start = i_alert.rfind("(entry \"");
    const size_t from = start == std::string::npos ? start : i_alert.find("\" for ", start);
    if (!shortened || from == std::string::npos || i_alert.back() != ')')
        return "";
    return i_alert.substr(from + 6, i_alert.size() - 1 - (from + 6));
}

// What a package's load left out of what the package holds.
struct PackageLosses {
    std::vector<std::string> skippedEntries;
    std::vector<std::string> shortenedSamples;
};

// A package the tool took ("PackageImported") may have had entries it
// skipped or samples it changed: its alerts are the run's notes. Answers
// the entries it skipped and the samples it cut down.
PackageLosses LoadPackage(DrumSession& io_tool, const std::string& i_path, std::vector<std::string>& io_notes)
{
    CheckReadable(i_path);
    io_tool.Desktop().ScriptDialog({DialogPath(i_path)});
    const std::vector<WindowMessage> heard = io_tool.Send(WindowMessage("Import"));
    const std::string alert = io_tool.LastAlert();
    if (!HasMessage(heard, "PackageImported"))
        throw HostError("the package '" + i_path + "' was not loaded: " +
                        (alert.empty() ? std::string("the tool took nothing") : alert));
    PackageLosses losses;
    for (const std::string& text : io_tool.Alerts()) {
        io_notes.push_back("package '" + i_path + "': " + text);
        if (std::string entry = SkippedEntry(text); !entry.empty())
            losses.skippedEntries.push_back(std::move(entry));
        if (std::string sample = ShortenedSample(text); !sample.empty())
            losses.shortenedSamples.push_back(std::move(sample));
    }
    EchoPackagePath(io_tool, heard);
    // The package's playback settings reach the controls as user edits.
    io_tool.SettleEdits();
    return losses;
}

// Quoted names, comma-separated.
std::string QuotedList(const std::vector<std::string>& i_names)
{
    std::string list;
    for (size_t k = 0; k < i_names.size(); ++k)
        list += (k == 0 ? "\"" : ", \"") + i_names[k] + "\"";
    return list;
}

// A package loaded without some of its entries, or with samples cut down,
// is saved whole elsewhere, never over itself: that would lose the entries
// or the cut audio for good.
void RefuseSavingShortOverItself(const std::string& i_package, const std::string& i_save,
                                 const PackageLosses& i_losses)
{
    std::error_code ignored;
    if ((i_losses.skippedEntries.empty() && i_losses.shortenedSamples.empty()) || i_save.empty() ||
        !std::filesystem::equivalent(i_package, i_save, ignored))
        return;
    std::vector<std::string> losses;
    if (const auto& entries = i_losses.skippedEntries; !entries.empty())
        losses.push_back(std::string("without the ") + (entries.size() == 1 ? "entry" : "entries") +
                         " it could not load (" + QuotedList(entries) + ")");
    if (const auto& samples = i_losses.shortenedSamples; !samples.empty())
        losses.push_back(std::string("with the ") + (samples.size() == 1 ? "sample" : "samples") +
                         " its load shortened (" + QuotedList(samples) + ")");
    throw HostError("the package '" + i_package + "' is not saved over itself " + losses.front() +
                    (losses.size() > 1 ? " and " + losses.back() : std::string()) + ": save it under another name");
}

// The tool's own import tells a file it refused ("Error: ...") from one it
// added with a remark (channels dropped, cut to 20 s, samples made finite):
// the remark is a note.
void LoadSamples(DrumSession& io_tool, int32_t i_set, const std::string& i_path, std::vector<std::string>& io_notes)
{
    CheckReadable(i_path);
    io_tool.Desktop().ScriptDialog({DialogPath(i_path)});
    const std::vector<WindowMessage> heard = io_tool.Send(WindowMessage("LoadSamples").Int32("set", i_set));
    const std::vector<std::string> alerts = io_tool.Alerts();
    const auto refusal = std::find_if(alerts.begin(), alerts.end(),
                                      [](const std::string& i_text) { return i_text.rfind("Error", 0) == 0; });
    if (refusal != alerts.end() || !HasMessage(heard, "SampleAdded"))
        throw HostError("the sample file '" + i_path + "' was not loaded into set " + std::to_string(i_set) + ": " +
                        (refusal != alerts.end() ? *refusal : std::string("the tool took nothing")) + HostReadingOf(i_path));
    for (const std::string& text : alerts)
        io_notes.push_back("sample '" + i_path + "': " + text);
}

// The tool saves the package through its dialog, and its window names the
// path the dialog answered: it is answered with the target, so the window
// shows the package the user saved, while the host's desktop sends the
// tool's writing of that path to the staged file (i_writePath), which goes
// in place with the run's other outputs. The user's file keeps its name and
// its bytes until that one rename.
void SavePackage(DrumSession& io_tool, const std::string& i_target, const std::string& i_writePath)
{
    const std::string target = DialogPath(i_target);
    std::map<std::string, std::string>& destinations = io_tool.Desktop().saveDestinations;
    destinations[target] = i_writePath;
    try {
        RequestWithDialog(io_tool, WindowMessage("ExportAs"), target, "PackageExported",
                          "the package '" + i_target + "' was not written", "the tool holds no samples");
    } catch (...) {
        destinations.erase(target);
        throw;
    }
    destinations.erase(target);
}

void ExportMidi(DrumSession& io_tool, const std::string& i_target, const std::string& i_writePath,
                const std::vector<ZvDrumTrigger>& i_triggers)
{
    for (const WindowMessage& reply : io_tool.Send(WindowMessage("ExportMIDI").Text("path", i_writePath)))
        if (reply.IsNamed("Exported"))
            return;
    // The tool writes no file for an empty trigger list and says nothing.
    std::string reason = io_tool.LastAlert();
    if (reason.empty())
        reason = i_triggers.empty() ? "the analysis found no trigger to write"
                                    : "the tool gave no reason";
    throw HostError("the MIDI file '" + i_target + "' was not written: " + reason);
}

// A continuous control's value as its text shows it (0 when it has none).
double ControlValueOf(hostsim::Instance& i_instance, const char* i_name)
{
    const hostsim::InstanceControls controls(i_instance);
    const int32_t number = controls.FindByName(i_name);
    if (number <= 0)
        return 0.0;
    const std::string text = controls.ValueText(number, controls.Value(number));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? 0.0 : value;
}

double PeakOf(const hostsim::Channels& i_track, int64_t i_start, int64_t i_end)
{
    double peak = 0.0;
    for (const std::vector<float>& channel : i_track)
        for (int64_t f = i_start; f < i_end && f < int64_t(channel.size()); ++f)
            if (std::isfinite(channel[size_t(f)]))
                peak = std::max(peak, double(std::fabs(channel[size_t(f)])));
    return peak;
}

// What a learning run over the range could take: nothing when the range is
// silent, or lies in the analysed selection without a trigger found in it,
// or when no trigger came out with a similarity to a learnt drum (an error:
// nothing is written); a quiet range is learnt with a warning.
std::vector<std::string> CheckLearnt(const hostsim::Channels& i_track, const FrameRange& i_learn,
                                     const FrameRange& i_selection, const std::vector<ZvDrumTrigger>& i_triggers,
                                     double i_gate, int32_t i_rate)
{
    const std::string range = Seconds(i_learn.start, i_rate) + " to " + Seconds(i_learn.end, i_rate);
    const double peak = PeakOf(i_track, i_learn.start, i_learn.end);
    if (peak == 0.0)
        throw HostError("--learn " + range + " is silent: there is no hit to learn");
    const bool inside = i_learn.start >= i_selection.start && i_learn.end <= i_selection.end;
    const bool hit = std::any_of(i_triggers.begin(), i_triggers.end(), [&](const ZvDrumTrigger& t) {
        return t.position >= i_learn.start && t.position < i_learn.end;
    });
    if (inside && !hit)
        throw HostError("--learn " + range + " holds no hit the analysis finds: there is nothing to learn");
    const bool learnt = std::any_of(i_triggers.begin(), i_triggers.end(),
                                    [](const ZvDrumTrigger& t) { return std::isfinite(t.similarity); });
    if (!i_triggers.empty() && !learnt)
        throw HostError("--learn " + range + " gave the tool no drum to compare the triggers with");
    std::vector<std::string> warnings;
    const double selectionPeak = PeakOf(i_track, i_selection.start, i_selection.end);
    if (selectionPeak > 0.0 && i_gate > 0.0 && peak < i_gate * selectionPeak)
        warnings.push_back("warning: the peak of --learn " + range + " lies below the gate (" +
                           DecibelText(peak / selectionPeak, 1) + " against the selection's peak, gate at " +
                           DecibelText(i_gate, 1) + ")");
    else if (selectionPeak > 0.0 && peak < 0.1 * selectionPeak)
        warnings.push_back("warning: the peak of --learn " + range + " lies " + DecibelText(selectionPeak / peak, 1) +
                           " below the selection's loudest hit; the drum learnt may be noise");
    return warnings;
}

// The window turned to the page asked for as a click on its tab does (the
// window follows the "Page" control), and left to come to rest: its page
// and tab fades run to their end on the host's ticks.
void ShowPage(DrumSession& io_tool, hostsim::EditorWindow& io_window, const DrumsOptions& i_options)
{
    if (!i_options.page.empty()) {
        ApplySetting(io_tool.Instance(), "Page=" + i_options.page);
        io_window.Idle(2);
    }
    io_window.Settle();
}

// The tool's window opened offscreen as the editor command opens it, on the
// page asked for.
std::unique_ptr<hostsim::EditorWindow> OpenWindow(DrumSession& io_tool, const DrumsOptions& i_options)
{
    if (const int32_t status = io_tool.Tokens().Idle(io_tool.Instance(), 0))
        throw HostError("the instance failed its idle (" + std::to_string(status) + ")", status);
    auto window = std::make_unique<hostsim::EditorWindow>(io_tool.Host(), io_tool.Instance(), &io_tool.Tokens());
    window->Idle(2);
    ShowPage(io_tool, *window, i_options);
    return window;
}

} // namespace

int RunDrums(const std::string& i_bundle, const std::vector<std::string>& i_arguments)
{
    const DrumsOptions options = ParseDrumsOptions(i_arguments);

    AudioReader input(options.in);
    const std::string inputName = "audio file '" + options.in + "'";
    if (input.Channels() != 2)
        throw HostError(inputName + " has " + ChannelCount(input.Channels()) + "; the drum tool takes 2");
    const int32_t rate = input.SampleRate();
    hostsim::Channels track = input.ReadRest();
    const int64_t frames = int64_t(track.front().size());
    const FrameRange selection =
        options.selection ? ToFrames("--selection", *options.selection, rate, frames) : FrameRange{0, frames};
    if (selection.start >= selection.end)
        throw HostError(inputName + " holds no audio to analyse");
    std::optional<FrameRange> learn;
    if (options.learn)
        learn = ToFrames("--learn", *options.learn, rate, frames);

    if (std::find(SupportedSampleRates().begin(), SupportedSampleRates().end(), rate) == SupportedSampleRates().end())
        throw HostError(RefusedRateMessage(inputName, rate));
    StagedOutputs staged;
    std::unique_ptr<AudioWriter> output;
    DrumSession tool(i_bundle, std::move(track), rate, options.block);
    const hostsim::Channels& audio = tool.Session().Track();
    // The render pass's deliveries go straight to the output file; the
    // analysis passes' outputs (silent) are not kept.
    tool.Session().SetOutputSink(
        [&output](hostsim::OfflineSession::PassKind i_kind, const std::vector<float*>& i_outputs, int32_t i_frames) {
            if (output && i_kind == hostsim::OfflineSession::PassKind::e_render)
                output->Write(i_outputs.data(), size_t(i_frames));
        });

    if (!options.state.empty())
        tool.Restore(options.state);
    std::vector<std::string> notes;
    for (const std::string& setting : options.sets)
        if (std::string note = ApplySetting(tool.Instance(), setting); !note.empty())
            notes.push_back(note);
    StartPlayback({&tool.Instance()}, nullptr, [&] { tool.Session().Idle(); });

    // The window is open while the package loads and the analysis runs, as
    // a user's is, so its picture shows what they lead to.
    std::unique_ptr<hostsim::EditorWindow> window;
    if (!options.png.empty())
        window = OpenWindow(tool, options);
    if (!options.package.empty())
        RefuseSavingShortOverItself(options.package, options.savePackage, LoadPackage(tool, options.package, notes));
    for (const auto& [set, path] : options.samples)
        LoadSamples(tool, set, path, notes);

    // Every output is opened (as a temporary file) once the inputs are
    // taken and before the analysis, so a bad input is refused before any
    // output (a FIFO waiting for its reader) is opened, and a target that
    // cannot be written fails before the long work; none is in place before
    // all are complete.
    StagedOutputs::CheckAll({options.out, options.triggers, options.midi, options.savePackage, options.png,
                             options.saveState});
    if (!options.out.empty()) {
        output = std::make_unique<AudioWriter>(options.out, input.Info(), 2);
        staged.AlsoPlace(output->File());
    }
    hostsim::SafeFile* csv = options.triggers.empty() ? nullptr : &staged.Open(options.triggers);
    const std::string midiPath = options.midi.empty() ? "" : staged.WriterPath(options.midi);
    const std::string packagePath = options.savePackage.empty() ? "" : staged.WriterPath(options.savePackage);
    hostsim::SafeFile* png = options.png.empty() ? nullptr : &staged.Open(options.png);
    hostsim::SafeFile* state = options.saveState.empty() ? nullptr : &staged.Open(options.saveState);

    if (learn) {
        tool.Select(*learn);
        RunTool(tool, "Learn", "learning run", "Draw", "learn");
    }
    tool.Select(selection);
    const size_t analysisFrom = tool.HeardCount();
    RunTool(tool, "Analyze", "analysis", "ProcessingFinished");
    // The detection settings are saved as thresholds of the material
    // analysed then, which a restore can place only in the ranges of
    // analysed material: the state goes in once more now, as a user
    // recalling it onto the analysed selection does, the settings given
    // still over it.
    if (!options.state.empty()) {
        tool.Restore(options.state);
        for (const std::string& setting : options.sets)
            ApplySetting(tool.Instance(), setting);
    }
    const WindowMessage* polarityMessage = tool.Heard("DetectedPolarity", analysisFrom);
    const std::string polarity =
        polarityMessage ? polarityMessage->TextOf("polarity").value_or("?") : std::string("?");
    const std::vector<ZvDrumTrigger> triggers = hostsim::ReadDrumTriggers(tool.Instance());
    if (learn) {
        const double gate = ControlValueOf(tool.Instance(), "Gate");
        for (std::string& warning : CheckLearnt(audio, *learn, selection, triggers, gate, rate))
            notes.push_back(std::move(warning));
        // The learnt drum lives in the instance only.
        if (!options.saveState.empty())
            notes.push_back("note: the drum learnt from --learn is not part of the state in '" + options.saveState +
                            "'; learn it again after restoring it");
    }

    if (output) {
        // The track before the selection, the render pass's output, the
        // track after it.
        output->Write(audio, 0, size_t(selection.start));
        if (const int32_t status = tool.Session().RunPass(hostsim::OfflineSession::PassKind::e_render))
            throw HostError("the render pass failed: " + DescribeStatus(tool.Instance(), status), status);
        output->Write(audio, size_t(selection.end), size_t(frames - selection.end));
        output->Close();
    }

    if (csv) {
        const std::string csvText = TriggerCsv(triggers, rate);
        csv->Write(csvText.data(), csvText.size());
    }
    {
        // The tool's writers make temporary files of their own beside ours.
        const hostsim::InterruptsHeld held;
        if (!midiPath.empty())
            ExportMidi(tool, options.midi, midiPath, triggers);
        if (!packagePath.empty())
            SavePackage(tool, options.savePackage, packagePath);
    }
    if (state)
        hostsim::WriteSession(*state, {{c_drumType, hostsim::SaveState(tool.Instance())}});
    // The window was open through the package load, the analysis and the
    // saves, as a user's is; it is drawn once every other output is
    // complete (the Samples page names the package saved), on the page
    // asked for whatever the restored state turned it to, and at rest.
    if (window) {
        window->Idle(2);
        ShowPage(tool, *window, options);
        window->WritePng(*png);
    }
    staged.PlaceAll();

    const std::string* const outputs[] = {&options.out,         &options.triggers,  &options.midi,
                                          &options.savePackage, &options.saveState, &options.png};
    const bool toStandardOutput = std::any_of(std::begin(outputs), std::end(outputs), [](const std::string* i_path) {
        return hostsim::SafeFile::IsStandardOutput(*i_path);
    });
    std::ostream& summary = toStandardOutput ? std::cerr : std::cout;
    for (const std::string& note : notes)
        (note.rfind("warning:", 0) == 0 || note.rfind("note:", 0) == 0 ? std::cerr : summary) << note << "\n";
    int32_t included = 0;
    for (const ZvDrumTrigger& t : triggers)
        included += t.included ? 1 : 0;
    summary << "piA1 (Kelvoy HPX): " << frames << " frames at " << rate << " Hz, selection "
            << Seconds(selection.start, rate) << " to " << Seconds(selection.end, rate) << "\n";
    if (learn)
        summary << "learnt from " << Seconds(learn->start, rate) << " to " << Seconds(learn->end, rate) << "\n";
    summary << "triggers: " << triggers.size() << " found, " << included << " included\n";
    summary << "detected polarity: " << polarity << "\n";
    for (const std::string* written : {&options.out, &options.triggers, &options.midi, &options.savePackage,
                                       &options.saveState})
        if (!written->empty() && !hostsim::SafeFile::IsStandardOutput(*written))
            summary << "wrote " << *written << "\n";
    // The picture's size, as the editor command says it.
    if (window)
        summary << "wrote " << options.png << " (" << window->Width() << " x "
                << window->Height() << ")\n";
    return 0;
}

} // namespace hosttool
