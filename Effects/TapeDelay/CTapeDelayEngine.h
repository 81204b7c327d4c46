#pragma once
// The tape delay's host-CPU signal path (mono). Per sample:
//
//   a = clamp(x gin);  out = clamp((a dry + y wet) gout)
//   record ring <- clamp(y fb + a send)
//   head comb on the ring (period, gain and low-clip gain from the head
//   tables at the tape position), tone low-pass, DC blocker, compressor,
//   wow amplitude modulation, three soft-clipped bands at F x fs, second DC
//   blocker, record gain, quantiser plus hiss -> tape line
//   y = tape line read D samples (plus wow and flutter) behind the write
//   position through a 30-tap, 512-phase windowed-sinc interpolator
//
// The read position glides toward the set delay through two one-pole
// stages; gains and feedback are smoothed per sample. All buffers are
// allocated by Initialize, never in the loop. Setters may be called from any
// thread: the loop reads them once per block; setters that redesign a table
// or a filter only publish their arguments and the loop redesigns at the
// start of the next block.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Common/DSP/CUpDownSampler.h"
#include "Common/DSP/DspCacheLineVector.h"
#include "Effects/TapeDelay/TapeDelayDesign.h"

class CTapeDelayEngine {
public:
    CTapeDelayEngine();
    ~CTapeDelayEngine();

    // Sizes and clears every buffer for the rate and sets the defaults (a
    // delay of 4000 samples, 2.7 Hz wow, 13-bit quantiser). False for a rate
    // without a class (0 or below, 204001 Hz or more); the engine then
    // writes silence.
    bool Initialize(int32_t i_sampleRate);
    int32_t GetSampleRate() const { return m_sampleRate; }
    int32_t GetLineLength() const { return m_lineLength; }
    int32_t GetRingLength() const { return m_ringLength; }
    int32_t GetOversampling() const { return m_oversampling; }

    // Parameter setters.
    void SetDelayGlide(double i_coefficient);
    // Delay in samples; limited to 1 .. L - 64 so the read stays on the line.
    void SetDelaySamples(double i_samples);
    void SetFeedback(double i_send, double i_amount);
    void SetInputGain(double i_gain);
    void SetBlend(double i_wet, double i_dry);
    void SetOutputGain(double i_gain);
    void SetTapeBits(int32_t i_bits);
    void SetWowAmDepth(double i_depth);
    void SetHiss(double i_coefficient, double i_level);
    // Comb amount, and the mode and tone the head tables are built for.
    void SetHeadComb(double i_amount, int32_t i_mode, int32_t i_tone);
    void SetWowFlutter(double i_wowDepth, double i_flutterDepth, double i_flutterFrequency);
    void SetWowRate(double i_coefficient);
    void SetDCBlocker(double i_pole);
    void SetToneLowPass(double i_coefficient);
    void SetSaturationFilter(double i_f1, double i_damping, double i_f2);
    void SetLowClip(double i_drive, double i_bias, double i_gain);
    void SetBandClip(double i_drive, double i_bias, double i_gain);
    void SetHighClip(double i_drive, double i_offset, double i_gain);
    void SetCompressorDrive(double i_drive);
    void SetRecordGain(double i_gain);
    void SetCompressor(double i_threshold, double i_makeup);
    void SetSmoothing(double i_coefficient);

    // The record mute: the next i_samples samples the loop renders record
    // nothing onto the tape (the record gain is 0 for them), counted on the
    // loop's own samples so the mute ends on the same sample at any block
    // size. AdvanceRecordMute counts time that passes without audio.
    void MuteRecord(int64_t i_samples);
    void AdvanceRecordMute(int64_t i_samples);
    bool IsRecordMuted() const { return m_muteLeft.load(std::memory_order_relaxed) > 0; }

    // Clears the meters, the tone filter, the compressor's envelope, the
    // saturation's filter, the tape line and the record ring, and jumps every
    // smoothed value (and the delay) to its target. The DC blockers, the
    // hiss, the over-sampler's histories, the write positions, the noise,
    // wow and flutter keep their state. Not to be called while the loop runs.
    void Reset();

    // Puts the record path behind the tone filter where silence leaves it
    // with the settings in force: the first DC blocker and the over-sampler's
    // inputs at 0, the down-sampler's inputs at the constant the
    // saturation's biases give and the second DC blocker holding it, so the
    // biases record nothing onto the tape. The host's playback start calls
    // it after Reset. Not to be called while the loop runs.
    void SettleRecordPath();

    // Reads i_in[0], writes o_out[0]; nothing for i_frames <= 0.
    void Process(const float* const* i_in, float* const* o_out, int32_t i_frames);

    // The input and output peaks held from an earlier block, as
    // trunc(min(peak, 1) x 2147483632); asks the loop for fresh ones.
    void GetMeters(int32_t* o_values);

    // Read-only views for tests.
    double GetReadPosition() const { return m_p; }
    const double* GetHeadPeriods() const { return m_period; }
    const double* GetHeadGains() const { return m_headGain; }
    const double* GetClipGains() const { return m_clipGain; }

private:
    void ApplyPendingDesigns();
    // The loop for an over-sampling of F.
    template <int32_t F>
    void Run(const float* i_in, float* o_out, int32_t i_frames);

    int32_t m_sampleRate = 0;
    int32_t m_lineLength = 0;
    int32_t m_ringLength = 0;
    int32_t m_oversampling = 0;
    double m_headIndexScale = 1.0;

    // Buffers, sized by Initialize.
    std::vector<double> m_line;
    std::vector<double> m_record;
    std::vector<double> m_upIn;
    std::vector<double> m_downIn;
    // The read-back kernels, one padded row per phase: each row starts on a
    // cache line, so the reads' whole-vector loads of it never straddle two.
    TDspCacheLineVector<double> m_table;
    std::unique_ptr<CUpDownSampler> m_resampler;  // its kernels
    double m_period[c_tapeDelayHeadEntries] = {};
    double m_headGain[c_tapeDelayHeadEntries] = {};
    double m_clipGain[c_tapeDelayHeadEntries] = {};
    int32_t m_write = 0;

    // Parameters.
    std::atomic<double> m_glide{0.0};
    std::atomic<double> m_target{0.0};
    std::atomic<double> m_send{1.0};
    std::atomic<double> m_fbTarget{0.0};
    std::atomic<double> m_ginTarget{0.0};
    std::atomic<double> m_goutTarget{0.0};
    std::atomic<double> m_wetTarget{1.0};
    std::atomic<double> m_dryTarget{0.0};
    std::atomic<double> m_smoothing{0.0};
    std::atomic<double> m_quantScale{8192.0};
    std::atomic<double> m_am{0.0};
    std::atomic<double> m_hissCoeff{0.0};
    std::atomic<double> m_hissLevel{0.0};
    std::atomic<double> m_comb{0.0};
    std::atomic<double> m_wowDepth{0.0};
    std::atomic<double> m_flutterDepth{0.0};
    std::atomic<double> m_dcPole{0.0};
    std::atomic<double> m_tone{0.0};
    std::atomic<double> m_f1{0.0}, m_damping{0.0}, m_f2{0.0};
    std::atomic<double> m_d1{0.0}, m_b1{0.0}, m_g1{0.0};
    std::atomic<double> m_d2{0.0}, m_b2{0.0}, m_g2{0.0};
    std::atomic<double> m_d3{0.0}, m_o3{0.0}, m_g3{0.0};
    std::atomic<double> m_compDrive{1.0};
    std::atomic<double> m_recordGain{1.0};
    std::atomic<double> m_threshold{1.0};
    std::atomic<double> m_makeup{1.0};
    std::atomic<int64_t> m_muteLeft{0};

    // Designs published by setters and applied by the loop.
    std::atomic<int32_t> m_headMode{0}, m_headTone{0};
    std::atomic<uint32_t> m_headVersion{0};
    uint32_t m_headApplied = 0;
    std::atomic<double> m_flutterFrequency{210.0};
    std::atomic<uint32_t> m_flutterVersion{0};
    uint32_t m_flutterApplied = 0;
    std::atomic<double> m_wowRate{0.0};
    std::atomic<uint32_t> m_wowVersion{0};
    uint32_t m_wowApplied = 0;

    // Loop state.
    double m_p = 0.0, m_q = 0.0;
    double m_fb = 0.0, m_gin = 0.0, m_gout = 0.0, m_wet = 1.0, m_dry = 0.0;
    uint32_t m_x0 = 0, m_x1 = 0;
    double m_ws = 0.5, m_wc = 0.0, m_kw = 0.0;
    STapeDelayBiquad m_highPass, m_lowPass;
    double m_hpState[4] = {}, m_lpState[4] = {};
    double m_toneState = 0.0;
    double m_s1 = 0.0, m_s2 = 0.0;
    double m_env = 0.0, m_envRate = 0.0;
    double m_Ls = 0.0, m_Bs = 0.0;
    double m_hissState = 0.0;
    // The head tables' values at the tape position m_headAt and the comb's
    // kernel between the phases at m_combMadeFor, m_combMadeAt of the way,
    // kept from block to block so that a standing delay makes them once;
    // rebuilt tables forget them.
    double m_headAt = std::numeric_limits<double>::quiet_NaN();
    double m_headG = 0.0, m_headC = 0.0, m_headFraction = 0.0;
    int32_t m_headKernel = 0, m_headBehind = 0;
    int32_t m_combMadeFor = -1;
    double m_combMadeAt = 0.0;
    double m_combTaps[32] = {};

    // Meters.
    double m_peakIn = 0.0, m_peakOut = 0.0;
    std::atomic<double> m_heldIn{0.0}, m_heldOut{0.0};
    std::atomic<bool> m_meterRequest{false};
};
