// Seeded mutations of every product's saved controls state, restored through
// the host's chunk entry of the loaded bundle: a refused chunk leaves every
// control and the saved state as they were and says why in one line; a
// chunk taken leaves values the controls can show, and the instance renders
// finite audio afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "Support/ChunkDataView.h"
#include "Support/HostSignals.h"
#include "Support/SeededFuzz.h"

using testsupport::ChunkDataView;
using testsupport::ControlValues;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint32_t c_elck = zovud::FourCC("elck");

// Edges, entries, size fields and names of a saved chunk, read by the
// test's own decoder.
testsupport::SFuzzShape ShapeOf(const Bytes& i_chunk)
{
    testsupport::SFuzzShape shape;
    shape.boundaries = {0, 4, 56, 60, i_chunk.size()};
    shape.fields = {{0, 4, false}, {4, 4, false}, {20, 4, false}};
    const ChunkDataView view(i_chunk);
    for (size_t i = 0; i < view.Entries().size(); ++i) {
        const ChunkDataView::Entry& entry = view.Entries()[i];
        const size_t value = view.ValueOffset(i);
        const size_t begin = value - (entry.name.size() + 3 + 3) / 4 * 4;
        const size_t end = value + (entry.tag == 'd' ? 8 : 4);
        shape.boundaries.push_back(begin);
        shape.boundaries.push_back(value);
        shape.entries.emplace_back(begin, end);
        shape.names.emplace_back(begin + 2, begin + 2 + entry.name.size());
        shape.fields.push_back({value, entry.tag == 'd' ? 8 : 4, true});
    }
    return shape;
}

Bytes Saved(hostsim::Instance& io_instance)
{
    hostsim::StateChunk chunk;
    return hostsim::SaveChunk(io_instance, c_elck, &chunk) == 0 ? chunk.bytes : Bytes{};
}

} // namespace

TEST(StateChunkFuzz, EveryProductsSavedStateRestoresOrIsRefusedUnchanged)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    ASSERT_NO_THROW(host.Load());
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    // One type per product: the host-CPU one where there is one.
    std::map<uint32_t, hostsim::TypeInfo> products;
    for (const hostsim::TypeInfo& type : host.Types()) {
        if (!type.hasFactory)
            continue;
        auto [it, fresh] = products.emplace(type.productID, type);
        if (!fresh && it->second.kind != ZV_KIND_HOST_CPU && type.kind == ZV_KIND_HOST_CPU)
            it->second = type;
    }
    // A product with nothing to save (the pass-through placeholder has no
    // controls) has no state to damage.
    std::erase_if(products, [&](const auto& i_product) {
        return Saved(*host.CreateInstance(i_product.second.typeID)).empty();
    });
    ASSERT_GE(products.size(), 7u);
    std::string names;
    for (const auto& [product, type] : products)
        names += " " + zovud::FourCCToString(type.typeID);
    std::printf("[fuzz] saved controls state of:%s\n", names.c_str());

    const testsupport::CFuzzRun run("saved controls state", 5201, int(products.size()) * 250);
    int accepted = 0, refused = 0;
    for (int c = run.First(); c < run.Cases(); ++c) {
        SCOPED_TRACE(run.Replay(c));
        auto product = products.begin();
        std::advance(product, c % int(products.size()));
        const hostsim::TypeInfo& type = product->second;
        SCOPED_TRACE(zovud::FourCCToString(type.typeID));
        auto instance = host.CreateInstance(type.typeID);
        hostsim::InstanceControls controls(*instance);
        // A state that is not the defaults: every other control moved.
        for (int32_t number = 2; number <= controls.Count(); number += 2)
            controls.SetValue(number, controls.Default(number) / 2 + 12345);
        const Bytes good = Saved(*instance);
        ASSERT_FALSE(good.empty());
        std::mt19937_64 random = run.Generator(c);
        const Bytes chunk = testsupport::Mutate(good, ShapeOf(good), random);

        const std::vector<int32_t> before = ControlValues(*instance);
        const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk});
        if (report.status != 0) {
            ++refused;
            ASSERT_TRUE(testsupport::IsOneLine(report.reason));
            ASSERT_EQ(ControlValues(*instance), before) << report.reason;
            ASSERT_EQ(Saved(*instance), good) << report.reason;
            continue;
        }
        ++accepted;
        // Every value is one the control can show, every stored number finite.
        for (int32_t number = 1; number <= controls.Count(); ++number) {
            const int32_t value = controls.Value(number);
            if (!controls.IsContinuous(number) && controls.NumSteps(number) > 0) {
                ASSERT_FALSE(controls.ValueText(number, value).empty()) << "control " << number;
            }
        }
        const ChunkDataView resaved(Saved(*instance));
        for (const ChunkDataView::Entry& entry : resaved.Entries()) {
            // The drum tool's three detection thresholds are saved as NaN
            // while nothing has been analysed: "no threshold", not a number.
            const bool threshold = type.typeID == zovud::FourCC("piA1") &&
                                   (entry.name == "sens" || entry.name == "thrs" || entry.name == "corr");
            if (entry.tag == 'd' && !(threshold && std::isnan(entry.Double()))) {
                ASSERT_TRUE(std::isfinite(entry.Double())) << entry.name;
            }
        }
        if (type.kind == ZV_KIND_HOST_CPU) {
            hostsim::Channels input, output;
            for (int32_t ch = 0; ch < instance->NumInputs(); ++ch)
                input.push_back(testsupport::Noise(2048, uint32_t(c + ch), 0.9f));
            ASSERT_EQ(hostsim::RenderSignal(*instance, input, output, 512), 0);
            for (const auto& channel : output)
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample));
        }
    }
    run.Report(accepted, refused);
    if (run.Ran() >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_GT(refused, 0);
    }
}
