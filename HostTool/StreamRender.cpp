#include "HostTool/StreamRender.h"

#include "HostSim/SessionMidi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "HostABI/AudioEntries.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/SessionMidi.h"
#include "HostTool/AudioFiles.h"
#include "HostTool/ControlSettings.h"

namespace hosttool {

using hostsim::HostError;

namespace {

constexpr int64_t c_ticksPerSecond = 60;

// Idle ticks due on the virtual clock once i_frames more frames are rendered.
class RenderClock {
public:
    explicit RenderClock(int32_t i_rate) : m_rate(std::max(i_rate, 1)) {}
    int64_t Advance(size_t i_frames)
    {
        m_frames += int64_t(i_frames);
        const int64_t due = m_frames * c_ticksPerSecond / m_rate;
        const int64_t ticks = due - m_ticks;
        m_ticks = due;
        return ticks;
    }

private:
    int64_t m_rate;
    int64_t m_frames = 0;
    int64_t m_ticks = 0;
};

} // namespace

void IdleTick(hostsim::Host& io_host, const std::vector<hostsim::Instance*>& io_instances)
{
    io_host.IdleClients();
    for (hostsim::Instance* instance : io_instances)
        if (const int32_t status = instance->Idle(io_host.Tick()))
            throw HostError("the instance failed its idle: " + DescribeStatus(*instance, status), status);
}

// Built for AVX2 as well, as the bundle's render loops are (the host tool
// stands beside the bundle and does not share its header): the same lanes
// in the same order with three-operand instructions, so every figure is the
// generic build's to the bit, and the statistics of every sample in and out
// take about a sixth fewer instructions.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(ZOVUD_GENERIC_ONLY)
__attribute__((target_clones("avx2", "default")))
#endif
void SignalStats::Add(const std::vector<std::vector<float>>& i_channels, size_t i_count, size_t i_offset,
                      size_t i_frames)
{
    // Eight lanes as two four-wide vectors, which stay in registers.
    typedef float TVec __attribute__((vector_size(16)));
    typedef int32_t TMask __attribute__((vector_size(16)));
    constexpr size_t c_lanes = 8;
    // Squares summed in single precision over at most this many samples a
    // lane, then folded into double: the RMS keeps about six digits.
    constexpr size_t c_fold = c_lanes * 256;
    const TVec one = {1.0f, 1.0f, 1.0f, 1.0f};
    const float most = std::numeric_limits<float>::max();
    const TVec largest = {most, most, most, most};
    for (size_t c = 0; c < i_count; ++c) {
        const float* x = i_channels[c].data() + i_offset;
        // Lanes of running sums, peaks and counts, so that no step waits on
        // the one before; the peak and the count are exact.
        TVec top0 = {}, top1 = {};
        TMask over0 = {}, over1 = {};
        TMask bad0 = {}, bad1 = {};
        double sum = 0.0;
        size_t i = 0;
        while (i + c_lanes <= i_frames) {
            TVec sum0 = {}, sum1 = {};
            const size_t end = std::min(i_frames - (i_frames - i) % c_lanes, i + c_fold);
            for (; i < end; i += c_lanes) {
                TVec v0, v1;
                std::memcpy(&v0, x + i, sizeof v0);
                std::memcpy(&v1, x + i + 4, sizeof v1);
                // NaN and infinities fail this test; they are counted and
                // otherwise read as silence, so one cannot spoil the RMS.
                const TMask finite0 = TVec(TMask(v0) & 0x7fffffff) <= largest;
                const TMask finite1 = TVec(TMask(v1) & 0x7fffffff) <= largest;
                v0 = TVec(TMask(v0) & finite0);
                v1 = TVec(TMask(v1) & finite1);
                const TVec size0 = TVec(TMask(v0) & 0x7fffffff), size1 = TVec(TMask(v1) & 0x7fffffff);
                sum0 += v0 * v0;
                sum1 += v1 * v1;
                top0 = top0 < size0 ? size0 : top0;
                top1 = top1 < size1 ? size1 : top1;
                // A true comparison is all ones: -1 a lane.
                over0 -= size0 > one;
                over1 -= size1 > one;
                bad0 -= ~finite0;
                bad1 -= ~finite1;
            }
            for (size_t k = 0; k < c_lanes; ++k)
                sum += double(k < 4 ? sum0[k] : sum1[k - 4]);
        }
        float top[c_lanes];
        uint32_t over[c_lanes];
        for (size_t k = 0; k < 4; ++k) {
            top[k] = top0[k];
            top[k + 4] = top1[k];
            over[k] = uint32_t(over0[k]);
            over[k + 4] = uint32_t(over1[k]);
            notFinite += uint32_t(bad0[k]) + uint32_t(bad1[k]);
        }
        for (size_t k = 0; i < i_frames; ++i, ++k) {
            if (!std::isfinite(x[i])) {
                ++notFinite;
                continue;
            }
            const float size = std::fabs(x[i]);
            sum += double(x[i]) * double(x[i]);
            top[k] = top[k] < size ? size : top[k];
            over[k] += size > 1.0f ? 1u : 0u;
        }
        for (size_t k = 0; k < c_lanes; ++k) {
            peak = std::max(peak, double(top[k]));
            overFullScale += over[k];
        }
        sumOfSquares += sum;
    }
    samples += uint64_t(i_frames) * i_count;
}

double SignalStats::Rms() const
{
    return samples == 0 ? 0.0 : std::sqrt(sumOfSquares / double(samples));
}

RenderReport StreamRender(hostsim::Host& io_host, const std::vector<hostsim::Instance*>& io_instances,
                          const RenderRequest& i_request, AudioReader& io_input, AudioReader* io_sideChain,
                          AudioWriter& io_output)
{
    hostsim::Instance& first = *io_instances.front();
    const std::string typeName = zovud::FourCCToString(first.Type().typeID);
    RenderReport report;
    if (const int32_t status = hostsim::Latency(first, &report.latency))
        throw HostError("asking type '" + typeName + "' for its latency: " + DescribeStatus(first, status), status);
    report.latency = std::max(report.latency, 0);
    const size_t block = size_t(std::max(i_request.block, 1));
    const size_t mainChannels = size_t(io_input.Channels());
    // One instance takes every channel; in a multi-mono insert each takes
    // its own.
    const bool multiMono = io_instances.size() > 1;
    const size_t perInstance = multiMono ? 1 : mainChannels;
    const size_t inputs = std::max(size_t(std::max(first.NumInputs(), 0)), perInstance);
    const bool hasSide = inputs > perInstance;
    const size_t outputs = size_t(std::max(first.NumOutputs(), 0));
    std::vector<std::vector<float>> in(mainChannels + (hasSide ? 1 : 0), std::vector<float>(block, 0.0f));
    std::vector<std::vector<float>> out(multiMono ? io_instances.size() * outputs : outputs,
                                        std::vector<float>(block));
    std::vector<std::vector<float>> side(1, std::vector<float>(block, 0.0f));
    // Each instance's buffers: its channels, then the shared side chain.
    std::vector<std::vector<const float*>> inPointers(io_instances.size());
    std::vector<std::vector<float*>> outPointers(io_instances.size());
    for (size_t k = 0; k < io_instances.size(); ++k) {
        for (size_t c = 0; c < perInstance; ++c)
            inPointers[k].push_back(in[k * perInstance + c].data());
        for (size_t c = perInstance; c < inputs; ++c)
            inPointers[k].push_back(hasSide ? in[mainChannels].data() : in[c].data());
        for (size_t c = 0; c < outputs; ++c)
            outPointers[k].push_back(out[k * outputs + c].data());
    }

    std::vector<hostsim::MeterWatch> meters;
    for (hostsim::Instance* instance : io_instances)
        meters.emplace_back(*instance);
    RenderClock clock(io_input.SampleRate());
    size_t toDrop = i_request.compensate ? size_t(report.latency) : 0;
    size_t flushLeft = toDrop;
    bool inputEnded = false;
    bool sideEnded = io_sideChain == nullptr;
    bool flushing = false;
    for (;;) {
        size_t frames = 0;
        if (!inputEnded) {
            frames = io_input.Read(in, block);
            inputEnded = frames < block;
            report.input.Add(in, mainChannels, 0, frames);
        }
        if (frames == 0) {
            // The tail: silence in until the delayed output is all out.
            if (flushLeft == 0)
                break;
            frames = std::min(block, flushLeft);
            flushLeft -= frames;
            flushing = true;
            for (size_t c = 0; c < mainChannels; ++c)
                std::fill_n(in[c].begin(), frames, 0.0f);
        }
        if (hasSide) {
            // The side chain runs beside the input and stops with it.
            size_t got = 0;
            if (!flushing && !sideEnded) {
                got = io_sideChain->Read(side, frames);
                sideEnded = got < frames;
                // A side chain that ends early must end where it says.
                if (sideEnded)
                    io_sideChain->CheckComplete();
            }
            std::copy_n(side[0].begin(), got, in[mainChannels].begin());
            std::fill(in[mainChannels].begin() + long(got), in[mainChannels].begin() + long(frames), 0.0f);
        }

        if (i_request.midi)
            i_request.midi->BeginBlock(int32_t(frames));
        for (size_t k = 0; k < io_instances.size(); ++k) {
            hostsim::Instance& instance = *io_instances[k];
            if (i_request.audioSuite) {
                int32_t handled = 0;
                const int32_t status = hostsim::DeliverSelection(instance, ZV_PASS_PROCESS, inPointers[k],
                                                                 outPointers[k], int32_t(frames), &handled);
                if (status != 0)
                    throw HostError("processing through type '" + typeName + "' failed: " +
                                        DescribeStatus(instance, status),
                                    status);
                if (handled != int32_t(frames))
                    throw HostError("type '" + typeName + "' processed " + std::to_string(handled) + " of the " +
                                    std::to_string(frames) + " frames it was handed");
            } else if (const int32_t status = instance.Render(inPointers[k], outPointers[k], int32_t(frames))) {
                throw HostError("rendering through type '" + typeName + "' failed: " +
                                    DescribeStatus(instance, status),
                                status);
            }
        }
        for (int64_t tick = clock.Advance(frames); tick > 0; --tick) {
            for (hostsim::MeterWatch& watch : meters)
                watch.Read();
            IdleTick(io_host, io_instances);
        }

        const size_t drop = std::min(toDrop, frames);
        toDrop -= drop;
        io_output.Write(out, drop, frames - drop);
        report.output.Add(out, out.size(), drop, frames - drop);
        report.frames += int64_t(frames - drop);
    }
    for (hostsim::MeterWatch& watch : meters) {
        watch.Read();
        report.meters.push_back(watch.Meters());
    }
    io_input.CheckComplete();
    return report;
}

} // namespace hosttool
