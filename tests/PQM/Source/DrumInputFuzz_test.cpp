// Seeded mutations of what users hand the drum tool: its settings and
// samples chunks through the process's chunk entry, sample packages through
// the window's "Import" request and audio files through "LoadSamples". A
// refused input leaves the sets, the samples map and the playback controls
// as they were and gives one reason; an input taken leaves values in their
// ranges and finite audio, and the tool renders finite audio afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sndfile.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "Common/QGfx/EpMessage.h"
#include "HostABI/FourCC.h"
#include "HostSim/InstanceControls.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "PQM/Source/Chunks/KbxSamplesChunk.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "Support/DrumToolHost.h"
#include "Support/SeededFuzz.h"
#include "tests/PQM/Source/KbxTestAudio.h"

using kbxtest::DrumTool;
using zovud::FourCC;
using Bytes = std::vector<uint8_t>;
using Message = EpMessage<4096>;

namespace {

// A scratch folder whose path is the same in every run: the tool keeps each
// sample's full path in its chunks and packages (and a package's entry names
// are made from it), so a seeded case makes the same bytes only when the
// samples lie at the same paths. Runs that meet on one machine (two builds'
// test runs at once) take turns through a lock beside the folder.
class CFixedScratchFolder {
public:
    explicit CFixedScratchFolder(const std::string& i_name)
        : m_root(std::filesystem::temp_directory_path() / i_name)
    {
        m_lock = ::open((m_root.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_lock >= 0)
            ::flock(m_lock, LOCK_EX);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        std::filesystem::create_directories(m_root, ignored);
    }
    ~CFixedScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        if (m_lock >= 0)
            ::close(m_lock);
    }
    CFixedScratchFolder(const CFixedScratchFolder&) = delete;
    CFixedScratchFolder& operator=(const CFixedScratchFolder&) = delete;
    std::string Path(const std::string& i_name) const { return (m_root / i_name).string(); }

private:
    std::filesystem::path m_root;
    int m_lock = -1;
};

// The fixed folder of the running test, one per test so that the tests of a
// parallel run keep apart.
std::string CurrentTestFolderName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("kbxtest-fuzz-") + (test ? test->name() : "drum-input");
}

// A float WAV file of sines without the peak chunk libsndfile adds, which
// holds the time of writing: the same file, byte for byte, in every run.
bool WriteTimelessSineWav(const std::string& i_path, int i_rate, double i_seconds, double i_frequency,
                          double i_amplitude)
{
    SF_INFO info{};
    info.samplerate = i_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    const int64_t frames = int64_t(std::llround(i_seconds * i_rate));
    const std::vector<float> samples = kbxtest::MakeSines(i_rate, 1, frames, {i_frequency}, i_amplitude);
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

// What the tool holds that a refused input must not change.
struct SHeld {
    std::vector<std::string> samples;  // set, layer, offset and paths of each
    std::vector<std::vector<float>> audio;
    KbxSamplesChunkMap map;
    std::vector<int32_t> playback;

    bool operator==(const SHeld&) const = default;
};

// What differs, for a failure's message.
std::string Differences(const SHeld& i_before, const SHeld& i_after)
{
    std::string text;
    if (i_before.samples != i_after.samples)
        text += " samples (" + std::to_string(i_before.samples.size()) + " -> " + std::to_string(i_after.samples.size()) + ")";
    if (i_before.audio != i_after.audio)
        text += " audio";
    if (i_before.map != i_after.map)
        text += " samples map (" + std::to_string(i_before.map.size()) + " -> " + std::to_string(i_after.map.size()) + ")";
    for (size_t i = 0; i < i_before.playback.size(); ++i)
        if (i_before.playback[i] != i_after.playback[i])
            text += " playback control " + std::to_string(i) + " (" + std::to_string(i_before.playback[i]) + " -> " +
                    std::to_string(i_after.playback[i]) + ")";
    return text;
}

SHeld Held(DrumTool& io_tool)
{
    SHeld held;
    for (const SKbxLoadedSample& s : io_tool.PlugIn().ListLoadedSamples())
        held.samples.push_back(std::to_string(s.set) + "/" + std::to_string(s.layer) + "/" + std::to_string(s.offset) +
                               "/" + s.leftPath + "|" + s.rightPath);
    CKBXSamples& sets = io_tool.PlugIn().GetSamples();
    for (uint32_t set = 0; set < sets.GetSetCount(); ++set)
        for (int32_t layer = 0; layer < sets.GetLayerCount(int32_t(set)); ++layer)
            for (const auto& channel : sets.GetSampleAt(int32_t(set), layer)->m_loaded)
                held.audio.push_back(channel);
    held.map = io_tool.PlugIn().GetSamplesChunkMap();
    hostsim::InstanceControls controls(*io_tool.instance);
    for (const uint32_t id : {FourCC("pmod"), FourCC("xfad"), FourCC("ints"), FourCC("voic")})
        held.playback.push_back(controls.Value(controls.FindByID(id)));
    return held;
}

// Every loaded sample in a set the tool has, with finite audio.
void ExpectSetsInRange(DrumTool& io_tool)
{
    CKBXSamples& sets = io_tool.PlugIn().GetSamples();
    EXPECT_LE(sets.GetSetCount(), 6u);
    for (uint32_t set = 0; set < sets.GetSetCount(); ++set)
        for (int32_t layer = 0; layer < sets.GetLayerCount(int32_t(set)); ++layer)
            for (const auto& channel : sets.GetSampleAt(int32_t(set), layer)->m_loaded)
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample));
    for (const auto& [path, record] : io_tool.PlugIn().GetSamplesChunkMap()) {
        EXPECT_LE(path.size(), 4095u);
        EXPECT_EQ(path.find('\0'), std::string::npos);
        EXPECT_LT(record.set, 6u);
        EXPECT_LE(record.name.size(), 63u);
    }
}

// The shape of a chunk pair or a samples chunk: header edges and entries.
testsupport::SFuzzShape SamplesChunkShape(const Bytes& i_chunk)
{
    testsupport::SFuzzShape shape;
    shape.boundaries = {0, 4, 56, i_chunk.size()};
    shape.fields = {{0, 4, false}, {4, 4, false}};
    size_t at = 56;
    while (at < i_chunk.size()) {
        size_t end = at;
        while (end < i_chunk.size() && i_chunk[end])
            ++end;
        const size_t record = end + 1;
        if (record + 84 > i_chunk.size())
            break;
        shape.names.emplace_back(at, end);
        shape.names.emplace_back(record + 20, record + 84);
        for (size_t word = 0; word < 5; ++word)
            shape.fields.push_back({record + 4 * word, 4, true});
        shape.entries.emplace_back(at, record + 84);
        shape.boundaries.push_back(at);
        shape.boundaries.push_back(record);
        at = record + 84;
    }
    return shape;
}

testsupport::SFuzzShape SettingsChunkShape(const Bytes& i_chunk)
{
    testsupport::SFuzzShape shape;
    shape.boundaries = {0, 4, 56, 60, i_chunk.size()};
    shape.fields = {{0, 4, false}, {4, 4, false}};
    // Four long entries named by four characters: 'l' '_' name NUL pad value.
    for (size_t at = 60; at + 12 <= i_chunk.size(); at += 12) {
        shape.entries.emplace_back(at, at + 12);
        shape.names.emplace_back(at + 2, at + 6);
        shape.fields.push_back({at + 8, 4, true});
        shape.boundaries.push_back(at);
        shape.boundaries.push_back(at + 8);
    }
    return shape;
}

class DrumInputFuzz : public kbxtest::DrumToolHost {
protected:
    static Message Named(const char* i_name)
    {
        Message message;
        message.SetName(i_name);
        return message;
    }
    static void Request(DrumTool& io_tool, Message i_message) { io_tool.process->DeliverMessageToPlugIn(i_message); }
    // The workstation's idle: settings a package brings reach the controls
    // as user edits, set on idle.
    void Settle(DrumTool& io_tool)
    {
        for (uint32_t tick = 0; tick < 3; ++tick)
            tokenServer.Idle(*io_tool.instance, tick);
    }
    // A short track the tool renders its loaded samples into, all finite.
    void ExpectFiniteRender(DrumTool& io_tool)
    {
        io_tool.session->SetTrack(kbxtest::FlatTrack(4410, 0.25f));
        ASSERT_EQ(io_tool.session->Select(0, 4410), 0);
        ASSERT_EQ(io_tool.session->RunPass(hostsim::OfflineSession::PassKind::e_render), 0);
        for (const auto& channel : io_tool.session->Passes().back().output)
            for (const float sample : channel)
                ASSERT_TRUE(std::isfinite(sample));
    }
    void LoadKit(DrumTool& io_tool)
    {
        m_left = m_folder.Path("tom.L.wav");
        m_right = m_folder.Path("tom.R.wav");
        m_mono = m_folder.Path("kick.aif");
        ASSERT_TRUE(WriteTimelessSineWav(m_left, 44100, 0.02, 200.0, 0.8));
        ASSERT_TRUE(WriteTimelessSineWav(m_right, 44100, 0.02, 300.0, 0.4));
        ASSERT_TRUE(kbxtest::WriteWav(m_mono, 48000, 1, kbxtest::MakeSines(48000, 1, 900, {100.0}, 0.6),
                                      SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
        io_tool.PlugIn().ImportSampleFiles({m_left, m_right}, 0, true);
        io_tool.PlugIn().ImportSampleFiles({m_mono}, 1, true);
        ASSERT_EQ(io_tool.PlugIn().GetSamples().GetTotalSampleCount(), 2);
    }
    Bytes ChunkOf(DrumTool& io_tool, uint32_t i_type)
    {
        uint32_t size = 0;
        EXPECT_EQ(io_tool.process->GetChunkSize(i_type, &size), 0);
        Bytes chunk(size);
        EXPECT_EQ(io_tool.process->GetChunk(i_type, chunk.data(), size), 0);
        return chunk;
    }

    CFixedScratchFolder m_folder{CurrentTestFolderName()};
    std::string m_left, m_right, m_mono;
};

} // namespace

TEST_F(DrumInputFuzz, SettingsAndSamplesChunksAreTakenInRangeOrRefusedUnchanged)
{
    DrumTool tool = Make();
    LoadKit(tool);
    hostsim::InstanceControls controls(*tool.instance);
    ASSERT_EQ(controls.SetValue(controls.FindByID(FourCC("xfad")), INT32_MAX), 0);
    const Bytes samples = ChunkOf(tool, c_kbxSamplesChunkType);
    const Bytes settings = ChunkOf(tool, c_kbxSettingsChunkType);
    const testsupport::SFuzzShape samplesShape = SamplesChunkShape(samples);
    const testsupport::SFuzzShape settingsShape = SettingsChunkShape(settings);
    ASSERT_EQ(samplesShape.entries.size(), 3u);
    ASSERT_EQ(settingsShape.entries.size(), 4u);

    const testsupport::CFuzzRun run("drum settings and samples chunks", 5202, 2000);
    int accepted = 0, refused = 0;
    for (int c = run.First(); c < run.Cases(); ++c) {
        SCOPED_TRACE(run.Replay(c));
        const bool isSamples = c % 2 == 0;
        std::mt19937_64 random = run.Generator(c);
        const Bytes chunk = testsupport::Mutate(isSamples ? samples : settings,
                                                isSamples ? samplesShape : settingsShape, random);
        Settle(tool);
        const SHeld before = Held(tool);
        tool.process->ClearChunkReport();
        const int32_t status = tool.process->SetChunk(isSamples ? c_kbxSamplesChunkType : c_kbxSettingsChunkType,
                                                      chunk.data(), uint32_t(chunk.size()));
        Settle(tool);
        if (status != 0) {
            ++refused;
            ASSERT_EQ(status, -7401);
            ASSERT_TRUE(testsupport::IsOneLine(tool.process->GetChunkProblem()));
            ASSERT_EQ(Differences(before, Held(tool)), "") << tool.process->GetChunkProblem();
            continue;
        }
        ++accepted;
        ExpectSetsInRange(tool);
        for (const uint32_t id : {FourCC("pmod"), FourCC("xfad"), FourCC("ints"), FourCC("voic")}) {
            const int32_t number = controls.FindByID(id);
            ASSERT_FALSE(controls.ValueText(number, controls.Value(number)).empty());
        }
        // The sets themselves change only by a package import.
        ASSERT_EQ(Held(tool).audio, before.audio);
    }
    run.Report(accepted, refused);
    ExpectFiniteRender(tool);
    if (run.Ran() >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_GT(refused, 0);
    }
}

// The shape of a zip archive: its local entries, central directory records
// and end record, found by their signatures; their size, count, name-length
// and offset fields; their names.
testsupport::SFuzzShape ZipShape(const Bytes& i_zip)
{
    testsupport::SFuzzShape shape;
    shape.boundaries.push_back(i_zip.size());
    auto word = [&](size_t i_at) {
        return uint32_t(i_zip[i_at]) | uint32_t(i_zip[i_at + 1]) << 8 | uint32_t(i_zip[i_at + 2]) << 16 |
               uint32_t(i_zip[i_at + 3]) << 24;
    };
    auto half = [&](size_t i_at) { return size_t(i_zip[i_at]) | size_t(i_zip[i_at + 1]) << 8; };
    for (size_t at = 0; at + 46 <= i_zip.size(); ++at) {
        const uint32_t signature = word(at);
        if (signature == 0x04034b50u) {  // local entry
            const size_t nameLength = half(at + 26), extra = half(at + 28);
            const size_t data = at + 30 + nameLength + extra;
            const size_t end = data + word(at + 18);
            shape.boundaries.insert(shape.boundaries.end(), {at, at + 30, data, std::min(end, i_zip.size())});
            for (const size_t f : {size_t(14), size_t(18), size_t(22)})
                shape.fields.push_back({at + f, 4, false});
            shape.fields.push_back({at + 26, 2, false});
            shape.names.emplace_back(at + 30, at + 30 + nameLength);
            if (end <= i_zip.size())
                shape.entries.emplace_back(at, end);
        } else if (signature == 0x02014b50u) {  // central directory record
            const size_t nameLength = half(at + 28), extra = half(at + 30), comment = half(at + 32);
            shape.boundaries.push_back(at);
            for (const size_t f : {size_t(16), size_t(20), size_t(24), size_t(42)})
                shape.fields.push_back({at + f, 4, false});
            shape.fields.push_back({at + 28, 2, false});
            shape.names.emplace_back(at + 46, at + 46 + nameLength);
            shape.entries.emplace_back(at, std::min(at + 46 + nameLength + extra + comment, i_zip.size()));
        }
    }
    for (size_t at = i_zip.size() - 22;; --at) {  // end record
        if (word(at) == 0x06054b50u) {
            shape.boundaries.push_back(at);
            shape.fields.insert(shape.fields.end(),
                                {{at + 8, 2, false}, {at + 10, 2, false}, {at + 12, 4, false}, {at + 16, 4, false},
                                 {at + 20, 2, false}});
            break;
        }
        if (at == 0)
            break;
    }
    return shape;
}

TEST_F(DrumInputFuzz, PackagesImportWholeOrAreRefusedUnchanged)
{
    DrumTool tool = Make();
    LoadKit(tool);
    const std::string package = m_folder.Path("kit.hpx");
    desktop.ScriptDialog({package});
    Request(tool, Named("ExportAs"));
    Bytes good = kbxtest::ReadBytes(package);
    ASSERT_FALSE(good.empty());
    // The entries' dates (the time of writing, the files' times) become one
    // fixed date, so that a case's seed makes the same package every run.
    for (size_t at = 0; at + 46 <= good.size(); ++at) {
        const uint32_t signature = uint32_t(good[at]) | uint32_t(good[at + 1]) << 8 | uint32_t(good[at + 2]) << 16 |
                                   uint32_t(good[at + 3]) << 24;
        if (signature == 0x04034b50u || signature == 0x02014b50u) {
            const size_t date = at + (signature == 0x04034b50u ? 10 : 12);
            const uint8_t fixed[4] = {0x00, 0x60, 0x21, 0x52};  // 2021-01-01 12:00
            std::copy(std::begin(fixed), std::end(fixed), good.begin() + long(date));
        }
    }
    const testsupport::SFuzzShape shape = ZipShape(good);
    // Something else is loaded when the packages come.
    tool.PlugIn().GetSamples().ClearAll();
    const std::string other = m_folder.Path("other.wav");
    ASSERT_TRUE(WriteTimelessSineWav(other, 44100, 0.01, 900.0, 0.5));

    const testsupport::CFuzzRun run("sample packages", 5203, 600);
    const std::string damaged = m_folder.Path("damaged.hpx");
    int accepted = 0, refused = 0;
    for (int c = run.First(); c < run.Cases(); ++c) {
        SCOPED_TRACE(run.Replay(c));
        if (tool.PlugIn().GetSamples().GetTotalSampleCount() != 1) {
            tool.PlugIn().GetSamples().ClearAll();
            tool.PlugIn().ImportSampleFiles({other}, 0, true);
            Settle(tool);
        }
        std::mt19937_64 random = run.Generator(c);
        kbxtest::WriteBytes(damaged, testsupport::Mutate(good, shape, random));
        const SHeld before = Held(tool);
        desktop.alerts.clear();
        tool.Window().GetHeardMessages().clear();
        desktop.ScriptDialog({damaged});
        Request(tool, Named("Import"));
        Settle(tool);
        bool imported = false;
        for (Message& message : tool.Window().GetHeardMessages())
            imported = imported || message.IsNamed("PackageImported");
        if (!imported) {
            ++refused;
            ASSERT_EQ(desktop.alerts.size(), 1u);
            ASSERT_TRUE(testsupport::IsOneLine(desktop.alerts[0].text));
            ASSERT_EQ(Differences(before, Held(tool)), "") << desktop.alerts[0].text;
            continue;
        }
        ++accepted;
        ExpectSetsInRange(tool);
    }
    run.Report(accepted, refused);
    ExpectFiniteRender(tool);
    if (run.Ran() >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_GT(refused, 0);
    }
}

TEST_F(DrumInputFuzz, SampleFilesLoadFiniteOrAreRefusedUnchanged)
{
    // A file of each accepted kind at each rate class's rates.
    struct SKind {
        const char* extension;
        int format;
    };
    const SKind kinds[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                           {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
                           {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                           {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                           {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT}};
    const int rates[] = {44100, 48000, 88200, 96000, 176400, 192000};
    std::vector<Bytes> valid;
    std::vector<std::string> extensions;
    for (const SKind& kind : kinds)
        for (const int rate : rates) {
            const std::string path = m_folder.Path("seed." + std::string(kind.extension));
            const int channels = 1 + int(valid.size() % 2);
            ASSERT_TRUE(kbxtest::WriteWav(path, rate, channels,
                                          kbxtest::MakeSines(rate, channels, rate / 100, {440.0, 660.0}, 0.5),
                                          kind.format))
                << kind.extension << " " << rate;
            valid.push_back(kbxtest::ReadBytes(path));
            extensions.push_back(kind.extension);
        }
    DrumTool tool = Make();
    const std::string held = m_folder.Path("held.wav");
    ASSERT_TRUE(kbxtest::WriteSineWav(held, 44100, 1, 0.01, {900.0}, 0.5));

    const testsupport::CFuzzRun run("imported sample files", 5204, 600);
    int accepted = 0, refused = 0;
    for (int c = run.First(); c < run.Cases(); ++c) {
        SCOPED_TRACE(run.Replay(c));
        if (tool.PlugIn().GetSamples().GetTotalSampleCount() != 1) {
            tool.PlugIn().GetSamples().ClearAll();
            tool.PlugIn().ImportSampleFiles({held}, 0, true);
        }
        const size_t which = size_t(c) % valid.size();
        const Bytes& seed = valid[which];
        testsupport::SFuzzShape shape;
        // The container's first header, its first chunk's size and the
        // start of the data, wherever the kind keeps them.
        shape.boundaries = {0, 4, 8, 12, 16, 36, 44, 64, seed.size() / 2, seed.size()};
        shape.fields = {{4, 4, false}, {4, 4, true}, {16, 4, false}, {22, 2, false}, {24, 4, false}, {40, 4, false},
                        {8, 4, true},  {20, 2, true}, {22, 4, true}};
        std::mt19937_64 random = run.Generator(c);
        const std::string path = m_folder.Path("case." + extensions[which]);
        kbxtest::WriteBytes(path, testsupport::Mutate(seed, shape, random));
        const SHeld before = Held(tool);
        desktop.alerts.clear();
        desktop.ScriptDialog({path});
        Request(tool, Named("LoadSamples"));
        if (tool.PlugIn().GetSamples().GetTotalSampleCount() == 1) {
            ++refused;
            // One alert: its first line the reason (the file's name may
            // follow under it, as the tool's alerts put it).
            ASSERT_EQ(desktop.alerts.size(), 1u);
            const std::string& alert = desktop.alerts[0].text;
            ASSERT_TRUE(testsupport::IsOneLine(alert.substr(0, alert.find('\n'))));
            ASSERT_EQ(Differences(before, Held(tool)), "") << alert;
            continue;
        }
        ++accepted;
        // Taken, perhaps with a note (channels dropped, the file cut).
        ASSERT_LE(desktop.alerts.size(), 1u);
        ExpectSetsInRange(tool);
    }
    run.Report(accepted, refused);
    ExpectFiniteRender(tool);
    if (run.Ran() >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_GT(refused, 0);
    }
}
