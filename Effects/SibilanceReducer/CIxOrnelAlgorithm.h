#pragma once
// The sibilance reducer's signal processing (mono: input 0 into output 0).
//
// A detector kernel (high-pass above the chosen frequency) measures sibilant
// energy; a fixed weighting kernel measures the whole signal. Their ratio,
// smoothed, goes through a rational reduction law to a gain that attenuates
// either the whole delayed signal or, with the band split on, only what lies
// above the split kernel's low band. Every kernel is linear-phase with one
// common length designed at run time from biquad prototypes; the dry signal
// is taken from the kernels' centre, so the latency is half the length.
//
// The setters after Initialize are virtual so that the DSP-card process can
// write each value to its card as it is set; operations that call other
// setters call them through the virtual table.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Common/DSP/CAnalogPrototype.h"
#include "Common/DSP/CPrototypeFIR.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"

// Kernel length at a rate: trunc(rate x 64 / 44100 + 0.5) + 1 with the lowest
// bit cleared (64 at 44.1 kHz, 70 at 48 kHz, 140 at 96 kHz).
int32_t IxOrnelKernelLength(int32_t i_sampleRate);

class CIxOrnelAlgorithm : public virtual CPlugInAlgorithm {
public:
    // The response types of SetResponse.
    enum EResponse : int32_t { e_responseX = 0, e_responseV = 1, e_responseD = 2 };

    CIxOrnelAlgorithm();
    ~CIxOrnelAlgorithm() override;

    // Counts and rate stored, meters set up (0: the gain, 1: the output
    // level), the kernels allocated and the weighting kernel designed. The
    // ring is allocated and cleared here, also with zero inputs (the
    // DSP-card process initialises with none): Process then reads silence.
    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) override;
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void SetFlag(bool i_bypassed) override;
    void Reset() override;
    int32_t GetLatency() override { return m_len / 2; }

    virtual void SetFrequency(double i_frequency);
    virtual void SetGainSmoothing(double i_coefficient);
    virtual void SetBandSplit(bool i_on);
    virtual void SetReEss(bool i_on);
    virtual void SetReductionAmount(double i_amount);
    virtual void SetDetectorSpeed(double i_coefficient);
    virtual void SetEnvelopeCoefficients(double i_rise, double i_fall);
    virtual void SetDryWet(double i_wet);
    virtual void SetListen(bool i_on, double i_level);
    virtual void SetOutputGain(double i_gain);
    // Nothing here uses it; the DSP-card process writes the weighting kernel.
    virtual void EnableReference(bool i_on);
    virtual void SetResponse(int32_t i_type);
    virtual void SetReferenceFloor(double i_floor);

    // The reduction law's gain for a smoothed ratio, at most 1.
    double LawGain(double i_ratio) const { return std::min(1.0, m_normaliser * m_curve.Evaluate(i_ratio)); }

    int32_t KernelLength() const { return m_len; }
    int32_t Centre() const { return m_centre; }
    bool HasKernels() const { return !m_detectorKernel.empty(); }
    const std::vector<double>& DetectorKernel() const { return m_detectorKernel; }
    const std::vector<double>& SplitKernel() const { return m_splitKernel; }
    const std::vector<double>& ReferenceKernel() const { return m_referenceKernel; }
    const CAnalogPrototype& Curve() const { return m_curve; }
    double Amount() const { return m_amount; }
    double AmountScale() const { return m_amountScale; }
    double Smoothing() const { return m_smoothing; }
    double GainScale() const { return m_gainScale; }
    double GainOffset() const { return m_gainOffset; }
    double InvertFactor() const { return m_invertFactor; }
    double ListenMix() const { return m_listenMix; }
    double EffectiveOutputGain() const { return m_effectiveOutputGain; }
    double RiseCoefficient() const { return m_riseCoef; }
    double FallCoefficient() const { return m_fallCoef; }
    double DetectorCoefficient() const { return m_detectorCoef; }
    double Floor() const { return m_floor; }
    double FloorScaled() const { return m_floorScaled; }
    double Normaliser() const { return m_normaliser; }
    double InternalFrequency() const { return m_internalFrequency; }
    bool IsSplitOn() const { return m_splitOn; }

private:
    // One block (a null input is silence), in chunks.
    void RunBlock(const float* i_in, float* o_out, int32_t i_frames);
    void RunChunk(const float* i_in, float* o_out, int32_t i_frames);
    // The detection and output after the kernels, for the base instruction
    // set and for AVX2 (which RunChunk takes where the processor has it);
    // i_plain: RunDetection's t_plain.
    void DetectGeneric(const double* i_referenced, const double* i_detected, const double* i_lowBand,
                       const double* i_dry, float* o_out, int32_t i_frames, bool i_plain);
    void DetectWide(const double* i_referenced, const double* i_detected, const double* i_lowBand,
                    const double* i_dry, float* o_out, int32_t i_frames, bool i_plain);
    template <bool t_wide>
    void Detect(const double* i_referenced, const double* i_detected, const double* i_lowBand, const double* i_dry,
                float* o_out, int32_t i_frames, bool i_plain);
    // t_even: the chunk has whole pairs only; t_plain: no band split, no
    // listening, unity output gain and gains within -1 .. 1; t_wide: built
    // for AVX2.
    template <bool t_even, bool t_plain, bool t_wide>
    void RunDetection(const double* i_referenced, const double* i_detected, const double* i_lowBand,
                      const double* i_dry, float* o_out, int32_t i_frames);
    // Whether every gain the detection can give lies in -1 .. 1 with the
    // current settings and state (so the plain output needs no clip).
    bool GainsWithinUnity() const;
    // A kernel of the member designer's cascade into o_kernel (the taps as
    // float values, held widened).
    void DesignKernel(CPrototypeFIR& io_designer, std::vector<double>& o_kernel, double i_amplitude);
    void DesignReferenceKernel();

    CAnalogPrototype m_curve;
    CPrototypeFIR m_designer{2};
    // Blocks run in chunks of at most this many frames.
    static constexpr int32_t c_chunk = 512;
    // The len - 1 newest clipped input samples, then room for a chunk's.
    std::vector<double> m_line;
    // A chunk's kernel outputs: detector, reference and split band.
    std::vector<double> m_detected;
    std::vector<double> m_referenced;
    std::vector<double> m_lowBand;
    int32_t m_centre = 31;
    int32_t m_len = 64;
    std::vector<double> m_detectorKernel;
    std::vector<double> m_splitKernel;
    std::vector<double> m_referenceKernel;
    double m_referenceEnv = 0.0;
    double m_detectorEnv = 0.0;
    double m_fallCoef = 0.0;
    double m_riseCoef = 0.0;
    double m_detectorCoef = 0.0;
    double m_amount = 1.0;
    double m_gainScale = 1.0;
    double m_dryWet = 1.0;
    double m_gainOffset = 0.0;
    bool m_reEss = false;
    double m_bandOffset = 0.0;
    double m_bandScale = 1.0;
    double m_listenOn = 0.0;
    double m_listenMix = 0.0;
    double m_listenLevel = 0.0;
    double m_invertFactor = 0.0;
    double m_smoothedRatio = 0.0;
    double m_smoothing = 1.0;
    bool m_splitOn = false;
    double m_internalFrequency = 8000.0;
    double m_floor = 0.1;
    double m_floorScaled = 0.1;
    double m_amountScale = 1.0;
    double m_normaliser = 1.0;
    double m_effectiveOutputGain = 1.0;
    double m_outputGain = 1.0;
};
