#pragma once
// The distortion pedal's host-CPU signal path (mono): the resampling chain
// of CDistortionResampler around the drive stage
//
//   u -= s / 256                      (feedback loop, when on)
//   h  = -clamp(u, -1, 1) / 2
//   state-variable filter on h:  low += F band;  band += c1 (c0 low + band + h)
//   y  = (band + m low) gain + bias,  w = waveshape(y)
//   v  = k1 v + k2 (w - s);  s = k1 s + k2 v
//   z  = w - w' + R z'                 (DC blocker, pole R)
//   t  = b0 (z + z') + a1 t'           (tone low-pass)
//
// then the output level and a clip to -1..1. Drive gain and level glide to
// their targets by 35.28 / fs per host sample; both start at 0, or at their
// targets from StartAtRest.
//
// Setters may be called from any thread between or during renders; the loop
// reads them once per block. The meter is handed over without a lock: a read
// takes the peak the loop last published and asks for the next one.
#include <atomic>
#include <cstdint>

#include "Effects/Distortion/CDistortionResampler.h"

class CDistortionEngine {
public:
    CDistortionEngine();

    // Sets the engine up for the host rate: kernels, rings and filter states
    // cleared, the DC blocker and the glide computed, gains at 0 (they glide
    // up to their targets). Parameter targets set before stay, but the drive
    // filter, the feedback loop and the tone filter depend on the working
    // rate: set them after this.
    void Initialize(int32_t i_sampleRate);

    int32_t GetSampleRate() const { return m_sampleRate; }
    // Fw, the rate the stage runs at (0 before Initialize).
    double GetWorkingRate() const { return m_workingRate; }
    bool UsesLowRateLoop() const { return m_sampleRate <= c_distortionLowRateLimit; }

    // Engine parameters.
    void SetDrive(double i_gain, double i_bias);
    void SetLevel(double i_gain);
    void SetToneFilter(double i_a1, double i_b0);
    // F = 2 sin(pi f / Fw), c1 = -F q, c0 = 1 / q, low mix m.
    void SetDriveFilter(double i_damping, double i_frequency, double i_lowMix);
    // On: the loop coefficients for Fw; off: k1 = k2 = 0, which clears the
    // loop's states at its next working-rate sample.
    void SetFeedbackLoop(bool i_on);

    // Starts the engine afresh where silence leaves it with the parameters
    // in force: the drive gain and the level at their targets, the lines
    // cleared, the stage at the point silence holds it at (the bias's
    // constant through the waveshaper, the feedback loop and the drive
    // filter at their steady values, the DC blocker holding that constant),
    // so nothing of the bias reaches the output. The host part calls it when
    // playback starts. Not to be called while the loop runs.
    void StartAtRest();

    // The audio loop for the rate (silence before Initialize).
    void Process(const float* i_in, float* o_out, int32_t i_frames);
    // The two loops themselves: 8x and 4x over-sampling.
    void ProcessLowRate(const float* i_in, float* o_out, int32_t i_frames);
    void ProcessHighRate(const float* i_in, float* o_out, int32_t i_frames);

    // trunc(peak x 2147483647) of the output since the last read; the engine
    // never reports a clip.
    void GetMeters(int32_t* o_value, bool* o_clip);
    // Delay in host samples: 77 (8x loop) or 12 (4x loop).
    int32_t GetLatency() const;

    double GetDriveGain() const { return m_driveGain; }
    double GetLevel() const { return m_level; }
    // The feedback loop's output state s.
    double GetFeedbackState() const { return m_state.m_feedbackS; }

    // The parameters as the loop reads them: the setters' results.
    struct SStageParameters {
        double m_driveTarget, m_bias, m_levelTarget;
        double m_f, m_c1, m_c0, m_lowMix;
        double m_toneB0, m_toneA1;
        double m_k1, m_k2;
        // Derived: -c1 / 2, and the next input's feedback s' x 2^-8 written
        // as fbS s + fbV v + fbW w; the share of w in the next band value
        // when the input is not clipped, -c1 / 2 x fbW.
        double m_halfC1;
        double m_fbS, m_fbV, m_fbW;
        double m_bandFromShape;
    };
    SStageParameters GetParameters() const { return LoadParameters(); }

    // The stage's filter states; the loops work on a copy of them in
    // registers and store it back after the block.
    struct SStageState {
        double m_dcPrevious, m_dcState;
        double m_band, m_low;
        double m_tonePrevious, m_toneState;
        double m_feedbackV, m_feedbackS;
        // s x 2^-8 as the next step subtracts it is fbS s + fbV v, formed
        // from the previous step's states, plus fbW times its waveshaper
        // output.
        double m_feedbackRest, m_lastShape;
    };

    // The least a host sample of the 8x loop can take with the feedback
    // loop on, for the floor benchmark: its eight steps' chain alone, each
    // step up to the waveshaper and the feedback filter as the loop runs it,
    // with no resampling, DC blocker or tone filter; every step of host
    // sample n takes i_in[n] as its input. Answers the last step's output.
    static double RunLoopChain(const SStageParameters& i_p, double i_gain, const float* i_in, int32_t i_frames,
                               SStageState& io_s);

private:
    SStageParameters LoadParameters() const;
    // The stage goes in two streams: the steps' loop-carried chain for host
    // sample n, and the rest of the stage, which hangs off that chain but
    // feeds nothing back into it, for sample n - 1 (except the 8x loop with
    // the feedback loop on, which runs LoopStage step by step).
    // With the loop on the chain runs through the waveshaper: LoopStep is
    // one step up to the waveshaper's output w, the feedback filter
    // updated; the DC blocker and the tone filter (DcAndTone) are the rest.
    // LoopStage is LoopStep with the DC blocker and the tone filter after it.
    // i_shapeGain is m_bandFromShape x i_gain, formed once for the steps
    // that share a gain rather than at every step.
    static double LoopStage(double i_u, double i_gain, double i_shapeGain, const SStageParameters& i_p,
                            double i_dcCoefficient, SStageState& io_s);
    static double LoopStep(double i_u, double i_gain, double i_shapeGain, const SStageParameters& i_p,
                           SStageState& io_s);
    // With the loop off (FeedbackIdle) the chain is only the drive filter's
    // recursion: IdleFilter is one step of it on io_low and io_band;
    // IdleOutputs the rest (waveshaper, DC blocker, tone filter) for the
    // t_steps working-rate steps of one host sample from the filter values
    // those steps left.
    static void IdleFilter(double i_u, const SStageParameters& i_p, double& io_low, double& io_band);
    template <int32_t t_steps>
    static void IdleOutputs(const double* i_low, const double* i_band, double i_gain, const SStageParameters& i_p,
                            double i_dcCoefficient, SStageState& io_s, double* o_t);
    // The DC blocker and the tone filter over the t_steps waveshaper
    // outputs of one host sample (8 or 4), into o_t.
    template <int32_t t_steps>
    static void DcAndTone(const double* i_w, const SStageParameters& i_p, double i_dcCoefficient, SStageState& io_s,
                          double* o_t);
    // Steps t_from .. t_to - 1 of a host sample's chain: w into o_first
    // (loop on), or the filter's low and band values into o_first and
    // o_second (loop off). RestSteps takes those to the stage's outputs.
    template <bool t_feedback, int32_t t_from, int32_t t_to>
    static void ChainSteps(const double* i_u, double i_gain, const SStageParameters& i_p, SStageState& io_s,
                           double* o_first, double* o_second);
    template <bool t_feedback, int32_t t_steps>
    static void RestSteps(const double* i_first, const double* i_second, double i_gain, const SStageParameters& i_p,
                          double i_dcCoefficient, SStageState& io_s, double* o_t);
    // The feedback loop is off and its states are +0: they stay so for the
    // whole block and its terms drop out.
    bool FeedbackIdle(const SStageParameters& i_p) const;
    template <bool t_lowRate, bool t_feedback>
    void Run(const SStageParameters& i_p, const float* i_in, float* o_out, int32_t i_frames);

    CDistortionResampler m_resampler;

    int32_t m_sampleRate = 0;
    double m_workingRate = 0.0;
    double m_glide = 0.0;
    double m_dcCoefficient = 0.0;

    // Parameters, written by the setters.
    std::atomic<double> m_driveTarget{0.0};
    std::atomic<double> m_bias{0.0};
    std::atomic<double> m_levelTarget{0.0};
    std::atomic<double> m_svfF{0.0};
    std::atomic<double> m_svfC1{0.0};
    std::atomic<double> m_svfC0{0.0};
    std::atomic<double> m_lowMix{0.0};
    std::atomic<double> m_toneB0{0.0};
    std::atomic<double> m_toneA1{0.0};
    std::atomic<double> m_k1{0.0};
    std::atomic<double> m_k2{0.0};

    // Loop state.
    double m_driveGain = 0.0;
    double m_level = 0.0;
    SStageState m_state{};

    // Meter.
    float m_runningPeak = 0.0f;
    std::atomic<float> m_heldPeak{0.0f};
    std::atomic<bool> m_handOver{false};
};
