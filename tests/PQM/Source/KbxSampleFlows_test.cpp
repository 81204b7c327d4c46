// The drum tool's sample flows as its window drives them: "LoadSamples"
// with the host's open dialog, "Export"/"ExportAs" with the save dialog and
// "Import" with the open dialog. Packages are checked with Python's zip
// reader and damaged by it; nothing a refused package holds may reach the
// sets or the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/QGfx/EpMessage.h"
#include "HostABI/DesktopServices.h"
#include "HostABI/FourCC.h"
#include "HostSim/InstanceControls.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "Support/DrumToolHost.h"
#include "tests/PQM/Source/KbxTestAudio.h"

using kbxtest::DrumTool;
using kbxtest::ScratchFolder;
using zovud::FourCC;
using Message = EpMessage<4096>;

namespace {

std::vector<std::string> Split(const std::string& i_line, char i_separator)
{
    std::vector<std::string> parts;
    std::stringstream in(i_line);
    for (std::string part; std::getline(in, part, i_separator);)
        parts.push_back(part);
    return parts;
}

// Runs the package probe; answers its output lines and its exit status.
std::vector<std::string> Probe(const std::string& i_arguments, int* o_status = nullptr)
{
    const std::string command =
        "python3 '" ZOVUD_SOURCE_DIR "/tests/PQM/Source/PackageProbe.py' " + i_arguments + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    if (o_status)
        *o_status = status;
    return Split(out, '\n');
}

class DrumSampleFlows : public kbxtest::DrumToolHost {
protected:
    static Message Named(const char* i_name, const char* i_key = nullptr, const std::string& i_text = "")
    {
        Message message;
        message.SetName(i_name);
        if (i_key)
            message.AddString(i_key, i_text);
        return message;
    }
    static void Request(DrumTool& io_tool, Message i_message) { io_tool.process->DeliverMessageToPlugIn(i_message); }
    static std::vector<Message> Heard(DrumTool& io_tool, const char* i_name)
    {
        std::vector<Message> found;
        for (Message& message : io_tool.Window().GetHeardMessages())
            if (message.IsNamed(i_name))
                found.push_back(message);
        return found;
    }
    std::vector<std::string> AlertTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& alert : desktop.alerts)
            texts.push_back(alert.text);
        return texts;
    }
    static void Clear(DrumTool& io_tool) { io_tool.Window().GetHeardMessages().clear(); }
    // The workstation's idle: the playback settings a package brings reach
    // the controls as user edits, which the host sets on idle.
    void Settle(DrumTool& io_tool)
    {
        for (uint32_t tick = 0; tick < 3; ++tick)
            tokenServer.Idle(*io_tool.instance, tick);
    }
    // The playback controls the settings chunk carries, as host values.
    static std::vector<int32_t> PlaybackValues(DrumTool& io_tool)
    {
        hostsim::InstanceControls controls(*io_tool.instance);
        std::vector<int32_t> values;
        for (const uint32_t id : {FourCC("pmod"), FourCC("xfad"), FourCC("ints"), FourCC("voic")})
            values.push_back(controls.Value(controls.FindByID(id)));
        return values;
    }
    static void SetPlayback(DrumTool& io_tool, uint32_t i_id, int32_t i_value)
    {
        hostsim::InstanceControls controls(*io_tool.instance);
        ASSERT_EQ(controls.SetValue(controls.FindByID(i_id), i_value), 0);
    }
};

// What the sets hold, for comparing before and after.
struct SHeld {
    std::vector<SKbxLoadedSample> list;
    std::vector<std::vector<float>> audio;
};
SHeld Held(DrumTool& io_tool)
{
    SHeld held;
    held.list = io_tool.PlugIn().ListLoadedSamples();
    CKBXSamples& sets = io_tool.PlugIn().GetSamples();
    for (uint32_t set = 0; set < sets.GetSetCount(); ++set)
        for (int32_t layer = 0; layer < sets.GetLayerCount(int32_t(set)); ++layer)
            for (const auto& channel : sets.GetSampleAt(int32_t(set), layer)->m_loaded)
                held.audio.push_back(channel);
    return held;
}
bool SameList(const std::vector<SKbxLoadedSample>& i_a, const std::vector<SKbxLoadedSample>& i_b)
{
    if (i_a.size() != i_b.size())
        return false;
    for (size_t i = 0; i < i_a.size(); ++i)
        if (i_a[i].set != i_b[i].set || i_a[i].layer != i_b[i].layer || i_a[i].offset != i_b[i].offset ||
            i_a[i].leftPath != i_b[i].leftPath || i_a[i].rightPath != i_b[i].rightPath)
            return false;
    return true;
}

} // namespace

TEST_F(DrumSampleFlows, LoadSamplesImportsTheChosenFilesAtTheSessionRate)
{
    ScratchFolder folder;
    const std::string mono = folder.Path("kick.wav");
    const std::string converted = folder.Path("snare.wav");
    const std::string six = folder.Path("six.wav");
    const std::string nine = folder.Path("nine.wav");
    const std::string longFile = folder.Path("long.wav");
    ASSERT_TRUE(kbxtest::WriteSineWav(mono, 44100, 1, 0.1, {200.0}, 0.5));
    // Short, so that the window keeps every progress report it hears.
    ASSERT_TRUE(kbxtest::WriteSineWav(converted, 48000, 2, 12.0 / 48000, {300.0, 400.0}, 0.5));
    ASSERT_TRUE(kbxtest::WriteSineWav(six, 44100, 6, 0.05, {100.0, 200.0, 300.0, 400.0, 500.0, 600.0}, 0.5));
    ASSERT_TRUE(kbxtest::WriteSineWav(nine, 44100, 9, 0.05, {100.0}, 0.5));
    ASSERT_TRUE(kbxtest::WriteWav(longFile, 44100, 1, std::vector<float>(25 * 44100, 0.25f),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    DrumTool tool = Make();
    desktop.ScriptDialog({mono, converted, six, nine, longFile});
    Message request;
    request.SetName("LoadSamples");
    request.AddInt32("set", 0);
    Request(tool, request);

    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].kind, uint32_t(ZV_DIALOG_OPEN));
    EXPECT_TRUE(desktop.dialogs[0].allowMultiple);
    EXPECT_EQ(desktop.dialogs[0].title, "Choose audio file(s)");
    EXPECT_FALSE(desktop.dialogs[0].filters.has_value());
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{
                                "Only the first two channels were imported.\n\nsix.wav",
                                "Error: File has more than 8 channels and cannot be imported.\n\nnine.wav",
                                "File has been truncated to 20 seconds.\n\nlong.wav",
                            }));

    CKBXSamples& sets = tool.PlugIn().GetSamples();
    ASSERT_EQ(sets.GetSetCount(), 1u);
    ASSERT_EQ(sets.GetLayerCount(0), 4);
    std::map<std::string, const SSample*> byPath;
    for (int32_t layer = 0; layer < 4; ++layer)
        byPath[sets.GetSampleAt(0, layer)->GetChannelPath(0)] = sets.GetSampleAt(0, layer);
    ASSERT_EQ(byPath.size(), 4u);
    EXPECT_EQ(byPath.count(nine), 0u);
    EXPECT_FALSE(byPath[mono]->m_inMemory);
    EXPECT_EQ(byPath[mono]->m_frames, 4410);
    EXPECT_TRUE(byPath[converted]->m_inMemory);
    EXPECT_EQ(byPath[converted]->m_frames, 11);  // 12 frames at 48 kHz
    EXPECT_EQ(byPath[converted]->m_info[0].samplerate, 44100);
    EXPECT_EQ(byPath[longFile]->m_frames, 20 * 44100);
    // The first two of six channels, frame by frame.
    const std::vector<float> sixSource =
        kbxtest::MakeSines(44100, 6, 2205, {100.0, 200.0, 300.0, 400.0, 500.0, 600.0}, 0.5);
    ASSERT_EQ(byPath[six]->m_loaded[1].size(), 2205u);
    for (size_t n = 0; n < 2205; n += 97) {
        EXPECT_EQ(byPath[six]->m_loaded[0][n], sixSource[6 * n]);
        EXPECT_EQ(byPath[six]->m_loaded[1][n], sixSource[6 * n + 1]);
    }

    // The window heard each converted channel announced, its progress from
    // 0 to 100, and the set once, after the last file.
    const std::vector<Message> files = Heard(tool, "SRCFile");
    ASSERT_EQ(files.size(), 2u);
    for (int c = 0; c < 2; ++c) {
        Message file = files[size_t(c)];
        EXPECT_EQ(file.GetString("name"), "snare.wav");
        EXPECT_TRUE(file.GetBool("stereo"));
        EXPECT_EQ(file.GetInt32("channel"), c);
        EXPECT_EQ(file.GetInt32("fileSR"), 48000);
        EXPECT_EQ(file.GetInt32("sessSR"), 44100);
    }
    std::vector<Message> progress = Heard(tool, "SRC");
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front().GetUInt32("progress", 7), 0u);
    EXPECT_EQ(progress.back().GetUInt32("progress"), 100u);
    std::vector<Message> added = Heard(tool, "SampleAdded");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].GetInt32("setNum", -1), 0);

    // The same file again is refused; the set is still announced after it.
    // A cancelled dialog imports nothing.
    Clear(tool);
    desktop.alerts.clear();
    desktop.ScriptDialog({mono});
    Request(tool, request);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Error: File has already been imported.\n\nkick.wav"});
    EXPECT_EQ(Heard(tool, "SampleAdded").size(), 1u);
    desktop.ScriptDialogCancel();
    Clear(tool);
    Request(tool, request);
    EXPECT_EQ(sets.GetLayerCount(0), 4);
    EXPECT_TRUE(tool.Window().GetHeardMessages().empty());
}

// In a 48 kHz session a 44.1 kHz sine comes in at 48 kHz, at its frequency.
TEST_F(DrumSampleFlows, ImportFollowsTheSessionRate)
{
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    DrumTool tool = Make();
    ScratchFolder folder;
    const std::string tone = folder.Path("tone.wav");
    ASSERT_TRUE(kbxtest::WriteSineWav(tone, 44100, 1, 0.1, {1000.0}, 0.5));
    tool.PlugIn().ImportSampleFiles({tone}, 0, false);
    EXPECT_TRUE(desktop.alerts.empty());
    const SSample* sample = tool.PlugIn().GetSamples().GetSampleAt(0, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->m_info[0].samplerate, 48000);
    ASSERT_EQ(sample->m_loaded[0].size(), 4800u);
    const kbxtest::SineFit fit = kbxtest::FitSine(sample->m_loaded[0], 960, 3840, 48000);
    EXPECT_NEAR(fit.m_frequency, 1000.0, 0.1);
}

// A package of a stereo pair, a converted stereo file and a mono file in two
// sets, written by "ExportAs" and read back by Python's zip reader and by
// "Import".
class DrumPackageFlows : public DrumSampleFlows {
protected:
    void Load(DrumTool& io_tool)
    {
        m_left = m_folder.Path("tom.L.wav");
        m_right = m_folder.Path("tom.R.wav");
        m_converted = m_folder.Path("snare.wav");
        m_mono = m_folder.Path("kick");  // no dot in its file name
        ASSERT_TRUE(kbxtest::WriteSineWav(m_left, 44100, 1, 0.05, {200.0}, 0.8));
        ASSERT_TRUE(kbxtest::WriteSineWav(m_right, 44100, 1, 0.05, {300.0}, 0.4));
        ASSERT_TRUE(kbxtest::WriteSineWav(m_converted, 48000, 2, 0.05, {500.0, 700.0}, 0.3));
        ASSERT_TRUE(kbxtest::WriteSineWav(m_mono, 44100, 1, 0.04, {100.0}, 0.6));
        io_tool.PlugIn().ImportSampleFiles({m_left, m_right, m_converted}, 0, true);
        io_tool.PlugIn().ImportSampleFiles({m_mono}, 1, true);
        ASSERT_EQ(io_tool.PlugIn().GetSamples().GetSetCount(), 2u);
        ASSERT_EQ(io_tool.PlugIn().GetSamples().GetTotalSampleCount(), 3);
        SetPlayback(io_tool, FourCC("xfad"), INT32_MAX);
        SetPlayback(io_tool, FourCC("pmod"), INT32_MAX);
    }
    std::string Export(DrumTool& io_tool, const char* i_name = "kit.hpx")
    {
        const std::string package = m_folder.Path(i_name);
        desktop.ScriptDialog({package});
        Request(io_tool, Named("ExportAs"));
        return package;
    }

    ScratchFolder m_folder;
    std::string m_left, m_right, m_converted, m_mono;
};

TEST_F(DrumPackageFlows, ExportedPackageIsWhatAnIndependentZipReaderSees)
{
    DrumTool tool = Make();
    // Without samples there is nothing to export: not even a dialog.
    Request(tool, Named("ExportAs"));
    EXPECT_TRUE(desktop.dialogs.empty());
    Load(tool);
    Clear(tool);
    const std::string package = Export(tool);
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].kind, uint32_t(ZV_DIALOG_SAVE));
    EXPECT_EQ(desktop.dialogs[0].title, "Choose location and filename for HPX Sample Package");
    EXPECT_EQ(desktop.dialogs[0].defaultName, "clod.hpx");
    ASSERT_TRUE(desktop.dialogs[0].filters.has_value());
    EXPECT_EQ(*desktop.dialogs[0].filters,
              (std::vector<std::pair<std::string, std::string>>{{"hpx", "public.data"}}));
    EXPECT_TRUE(desktop.alerts.empty()) << desktop.alerts.front().text;
    const std::vector<Message> exported = Heard(tool, "PackageExported");
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(Message(exported[0]).GetString("package"), package);

    int status = 0;
    const std::vector<std::string> lines = Probe("list '" + package + "'", &status);
    ASSERT_EQ(status, 0) << lines.front();
    std::vector<std::vector<std::string>> entries;
    std::string comment, info, check;
    for (const std::string& line : lines) {
        const std::vector<std::string> parts = Split(line, '\t');
        if (parts.empty())
            continue;
        if (parts[0] == "comment")
            comment = parts.size() > 1 ? parts[1] : "";
        else if (parts[0] == "entry")
            entries.push_back(parts);
        else if (parts[0] == "info")
            info = parts[1];
        else if (parts[0] == "check")
            check = parts[1];
    }
    EXPECT_EQ(comment, "|tag:test|version:2.0");
    EXPECT_EQ(check, "-") << "every entry's CRC holds";
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0][1], "Info.hpx");
    // Set 0 from its loudest layer (the pair at 0.8 / 0.4, then the
    // converted file), then set 1; each channel file of the pair its own
    // entry, named by the digest of its full path, which is its comment.
    const std::vector<std::string> paths = {m_left, m_right, m_converted, m_mono};
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const std::vector<std::string>& entry = entries[i + 1];
        ASSERT_EQ(entry.size(), 6u);
        EXPECT_EQ(entry[2], paths[i]);
        EXPECT_EQ(entry[1], entry[5]) << "name = MD5 of the path plus its extension";
        EXPECT_EQ(entry[4], "8") << "deflated";
    }
    // The extension runs from the last dot anywhere in the path: here the
    // scratch folder's.
    EXPECT_EQ(entries[4][1].substr(32), m_mono.substr(m_mono.rfind('.')));
    EXPECT_EQ(entries[1][1].substr(32), ".wav");
    // The files on disk go in unchanged; the converted one is encoded anew.
    EXPECT_EQ(std::stoul(entries[1][3]), kbxtest::ReadBytes(m_left).size());
    EXPECT_EQ(std::stoul(entries[4][3]), kbxtest::ReadBytes(m_mono).size());

    // The information entry: the samples chunk, then the settings chunk,
    // each whole; of their headers only the size, version and type words
    // are the tool's, and nothing else of memory reaches the file.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < info.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(info.substr(i, 2), nullptr, 16)));
    ASSERT_GE(bytes.size(), 2 * c_kbxChunkHeaderSize);
    const uint32_t first = KbxChunkWord(bytes.data(), 0);
    ASSERT_LE(first + c_kbxChunkHeaderSize, bytes.size());
    EXPECT_EQ(KbxChunkWord(bytes.data(), 20), c_kbxSamplesChunkType);
    EXPECT_EQ(KbxChunkWord(bytes.data() + first, 20), c_kbxSettingsChunkType);
    EXPECT_EQ(KbxChunkWord(bytes.data() + first, 0), bytes.size() - first);
    for (const size_t start : {size_t(0), size_t(first)})
        for (size_t k = 8; k < c_kbxChunkHeaderSize; ++k) {
            if (k < 20 || k >= 24) {
                EXPECT_EQ(bytes[start + k], 0) << "header byte " << k;
            }
        }
}

TEST_F(DrumPackageFlows, ImportGivesBackTheSetsAndSettingsThePackageHolds)
{
    DrumTool tool = Make();
    Load(tool);
    const SHeld before = Held(tool);
    const std::vector<int32_t> settings = PlaybackValues(tool);
    const std::string package = Export(tool);

    // Other samples and settings, then the package again.
    tool.PlugIn().GetSamples().ClearAll();
    const std::string other = m_folder.Path("other.wav");
    ASSERT_TRUE(kbxtest::WriteSineWav(other, 44100, 1, 0.05, {900.0}, 0.5));
    tool.PlugIn().ImportSampleFiles({other}, 0, true);
    SetPlayback(tool, FourCC("xfad"), 0);
    SetPlayback(tool, FourCC("pmod"), 0);
    ASSERT_NE(PlaybackValues(tool), settings);

    Clear(tool);
    desktop.alerts.clear();
    desktop.dialogs.clear();
    desktop.ScriptDialog({package});
    Request(tool, Named("Import"));
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].kind, uint32_t(ZV_DIALOG_CHOOSE_FILE));
    EXPECT_EQ(desktop.dialogs[0].title, "Choose HPX Sample Package (.hpx)");
    EXPECT_TRUE(desktop.alerts.empty()) << desktop.alerts.front().text;
    EXPECT_EQ(Heard(tool, "ClearAllSamples").size(), 1u);
    const std::vector<Message> imported = Heard(tool, "PackageImported");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(Message(imported[0]).GetString("package", "<null>"), package);

    const SHeld after = Held(tool);
    EXPECT_TRUE(SameList(after.list, before.list));
    ASSERT_EQ(after.audio.size(), before.audio.size());
    for (size_t c = 0; c < before.audio.size(); ++c) {
        ASSERT_EQ(after.audio[c].size(), before.audio[c].size()) << c;
        for (size_t n = 0; n < before.audio[c].size(); ++n)
            ASSERT_NEAR(after.audio[c][n], before.audio[c][n], 1.0 / 32768) << c << " " << n;
    }
    Settle(tool);
    EXPECT_EQ(PlaybackValues(tool), settings);
    for (uint32_t set = 0; set < 2; ++set)
        for (int32_t layer = 0; layer < tool.PlugIn().GetSamples().GetLayerCount(int32_t(set)); ++layer)
            EXPECT_TRUE(tool.PlugIn().GetSamples().GetSampleAt(int32_t(set), layer)->m_inMemory);

    // With the package path known (the window echoes it), "Export" writes
    // there without asking and "ExportAs" proposes its file name.
    Request(tool, Named("SetPackagePath", "package", package));
    desktop.dialogs.clear();
    Clear(tool);
    Request(tool, Named("Export"));
    EXPECT_TRUE(desktop.dialogs.empty());
    EXPECT_EQ(Heard(tool, "PackageExported").size(), 1u);
    desktop.ScriptDialogCancel();
    Request(tool, Named("ExportAs"));
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].defaultName, "kit.hpx");
}

TEST_F(DrumPackageFlows, RefusedPackagesLeaveTheLoadedSetsAndSettingsAlone)
{
    DrumTool tool = Make();
    Load(tool);
    const std::string package = Export(tool);
    const std::vector<uint8_t> good = kbxtest::ReadBytes(package);
    // Something else is loaded when the bad packages come.
    tool.PlugIn().GetSamples().ClearAll();
    const std::string other = m_folder.Path("other.wav");
    ASSERT_TRUE(kbxtest::WriteSineWav(other, 44100, 1, 0.05, {900.0}, 0.5));
    tool.PlugIn().ImportSampleFiles({other}, 0, true);
    SetPlayback(tool, FourCC("xfad"), 0);
    const SHeld before = Held(tool);
    const std::vector<int32_t> settings = PlaybackValues(tool);
    const KbxSamplesChunkMap map = tool.PlugIn().GetSamplesChunkMap();

    const struct {
        const char* m_variant;
        const char* m_text;
    } cases[] = {
        {"truncate", "Sorry, I couldn't open the .hpx file. Tough luck."},
        {"noinfo", "The .hpx is missing its data file."},
        {"chunkless", "Error reading chunk data from .hpx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_variant);
        const std::string bad = m_folder.Path(std::string(c.m_variant) + ".hpx");
        int status = 0;
        const std::vector<std::string> out =
            Probe(std::string(c.m_variant) + " '" + package + "' '" + bad + "'", &status);
        ASSERT_EQ(status, 0) << out.front();
        Clear(tool);
        desktop.alerts.clear();
        desktop.ScriptDialog({bad});
        Request(tool, Named("Import"));
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{c.m_text});
        EXPECT_TRUE(Heard(tool, "ClearAllSamples").empty());
        EXPECT_TRUE(Heard(tool, "PackageImported").empty());
        const SHeld after = Held(tool);
        EXPECT_TRUE(SameList(after.list, before.list));
        EXPECT_EQ(after.audio, before.audio);
        Settle(tool);
        EXPECT_EQ(PlaybackValues(tool), settings);
        EXPECT_EQ(tool.PlugIn().GetSamplesChunkMap(), map);
    }
    EXPECT_EQ(kbxtest::ReadBytes(package), good);
}

// A package whose archive and chunks read, but some of whose sample entries
// do not: each such entry is shown with its name and skipped, the others
// load, and the window hears "PackageImported".
TEST_F(DrumPackageFlows, EntriesThatDoNotReadAreSkippedWithTheirNamesAndTheRestLoads)
{
    DrumTool tool = Make();
    Load(tool);
    const std::string package = Export(tool);
    const KbxSamplesChunkMap packaged = tool.PlugIn().GetSamplesChunkMap();
    ASSERT_EQ(packaged.size(), 4u);  // the pair's two files, the converted file, the mono file
    const struct {
        const char* m_variant;
        std::vector<std::string> m_texts;  // the alerts, before the entry's name
        size_t m_skipped;                  // channel files
    } cases[] = {
        {"gapped",
         {"Couldn't locate an audio file within .hpx package", "Error: Could not open file.\n\n"},
         2},
        {"damage", {"Couldn't uncompress the audio file."}, 1},
        {"hugesize", {"Couldn't allocate audio file buffer."}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_variant);
        const std::string bad = m_folder.Path(std::string(c.m_variant) + ".hpx");
        int status = 0;
        const std::vector<std::string> out =
            Probe(std::string(c.m_variant) + " '" + package + "' '" + bad + "'", &status);
        ASSERT_EQ(status, 0) << out.front();
        // The entries the variant spoiled, from the independent reader.
        std::vector<std::string> spoiled;
        for (const std::string& line : out)
            if (const std::vector<std::string> parts = Split(line, '\t'); parts.size() == 2)
                spoiled.push_back(parts[1]);
        Clear(tool);
        desktop.alerts.clear();
        desktop.ScriptDialog({bad});
        Request(tool, Named("Import"));
        // One alert per spoiled entry (in the samples chunk's order), each
        // with its text and the entry's name.
        const std::vector<std::string> alerts = AlertTexts();
        ASSERT_EQ(alerts.size(), c.m_texts.size());
        auto anyAlert = [&](auto&& i_test) { return std::any_of(alerts.begin(), alerts.end(), i_test); };
        for (const std::string& text : c.m_texts)
            EXPECT_TRUE(anyAlert([&](const std::string& a) { return a.rfind(text, 0) == 0; })) << text;
        for (const std::string& name : spoiled)
            EXPECT_TRUE(anyAlert([&](const std::string& a) { return a.find("\"" + name + "\"") != std::string::npos; }))
                << name;
        EXPECT_EQ(Heard(tool, "ClearAllSamples").size(), 1u);
        const std::vector<Message> imported = Heard(tool, "PackageImported");
        ASSERT_EQ(imported.size(), 1u);
        EXPECT_EQ(Message(imported[0]).GetString("package", "<null>"), bad);
        size_t channels = 0;
        for (const SKbxLoadedSample& sample : tool.PlugIn().ListLoadedSamples())
            channels += sample.rightPath.empty() ? 1 : 2;
        EXPECT_EQ(channels, packaged.size() - c.m_skipped);
        EXPECT_EQ(tool.PlugIn().GetSamplesChunkMap(), packaged);
    }
}

// A sample whose file has gone makes the export fail with the reason; the
// package written before stays as it was.
TEST_F(DrumPackageFlows, FailedEntryFailsTheExportAndKeepsTheEarlierPackage)
{
    DrumTool tool = Make();
    Load(tool);
    const std::string package = Export(tool);
    const std::vector<uint8_t> good = kbxtest::ReadBytes(package);
    Request(tool, Named("SetPackagePath", "package", package));
    ASSERT_EQ(std::remove(m_mono.c_str()), 0);
    Clear(tool);
    desktop.alerts.clear();
    Request(tool, Named("Export"));
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Error: Couldn't archive '" + m_mono + "'"});
    EXPECT_TRUE(Heard(tool, "PackageExported").empty());
    EXPECT_EQ(kbxtest::ReadBytes(package), good);
}
