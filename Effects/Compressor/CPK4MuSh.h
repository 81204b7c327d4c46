#pragma once
// The compressor's DSP-card process. It runs no audio on the host: the
// program on the card compresses with the words written here, computed from
// the algorithm's coefficients, gains and flags, and writes the gain
// reduction and the output peaks back for the meters.
//
// Four blocks (word numbers for one channel, two channels in brackets):
// block 0 (single words): 0 limit flag, 1-4 all-pass states, 5 reduction
//   (read), 6 (6-7) states, 7-10 (8-11) low-pass states, 11 (12) side-chain
//   flag, 12 (13) listen flag, 13 (14-15) output peaks (read), 14-17
//   (16-19) high-pass states, 18 (20) compress word;
// block 1 (single words): 0-4 all-pass, 5 zero, 6 slow one-pole, 7-11
//   low-pass, 12 zero, 13 mix, 14-15 (14-17) DC filters, 16 (18) smoothing,
//   17 (19) blend, 18 (20) output gain, 19 (21) meter one-pole, 20-24
//   (22-26) high-pass, 25 (27) zero;
// block 2 (64-bit): states, cleared at set-up;
// block 3 (64-bit): the six follower coefficients as trunc(8c x 2^47).
// The setters write only while the process has a DSP instance.
#include "Effects/Compressor/CPK4MultiShell.h"

#include <array>
#include <cstdint>

class CPK4MuSh : public CPK4MultiShell {
public:
    static constexpr int32_t c_flagBlock = 0;
    static constexpr int32_t c_coefficientBlock = 1;
    static constexpr int32_t c_stateBlock = 2;
    static constexpr int32_t c_followerBlock = 3;
    // The program's own delay, in samples, on top of the algorithm's.
    static constexpr int32_t c_programLatency = 2;
    static constexpr const char* c_overflowAlert = "Coefficient overflow";

    CPK4MuSh();
    ~CPK4MuSh() override;

    // Clears the card's states, writes every coefficient, zeroes the
    // follower entries, resets the meters, traces "MUSH: " with the build's
    // time of day and pushes every control, whose setters fill the rest.
    int32_t InitializeDSP() override;
    // Posts the connection record (kind 133): the host record's words 23,
    // 22, 17, 0, 1, 2, 3, then 0.
    int32_t RequestDSPConnection(const int32_t* i_hostRecord) override;
    // The library's meter reset.
    int32_t ResetMeters() override;
    // Meter 0 from the reduction word, the output meters from the peak
    // words; a peak at full scale marks a clip. Without a DSP instance the
    // words read as 0 (no reduction, no output).
    void GetMeters(int32_t* o_values) override;
    // Three samples: the algorithm's one and the program's two.
    int32_t GetLatency(int32_t* o_samples) override;
    using CPK4Algorithm::GetLatency;

    // The algorithm's setters, each followed by its words.
    void SetCompress(double i_gain) override;
    void SetOutput(double i_gain) override;
    void SetLimit(bool i_limit) override;
    void SetBlend(double i_value) override;
    void SetListen(bool i_listen) override;
    void SetSidechain(bool i_sidechain) override;
    void SetParameter(int32_t i_index, double i_value) override;
    void ApplyLimitCurve() override;
    void SetAttackCoefficients(double i_attack1, double i_attack2) override;
    void SetRelease2Coefficient(double i_release2) override;
    void SetReleaseCoefficients(double i_release1, double i_attack3, double i_release3) override;

    // Set when an output peak word read for the meters was at full scale.
    bool HasClipped() const { return m_clipped; }
    void ClearClip() { m_clipped = false; }
    // The clip byte of each meter at the last read (meter 0 never clips).
    const std::array<uint8_t, 3>& GetClipBytes() const { return m_clipBytes; }

private:
    bool IsStereo() const;
    bool HasInstance() const { return HasDSPInstance() != -1; }
    // A word's number for one channel or, on a two-channel process, two.
    int32_t Word(int32_t i_mono, int32_t i_stereo) const { return IsStereo() ? i_stereo : i_mono; }
    void WriteWord(int32_t i_block, int32_t i_word, int32_t i_value, int32_t i_count = 1);
    void WriteLong(int32_t i_block, int32_t i_entry, int64_t i_value);
    void ClearLongs(int32_t i_block, int32_t i_entry, int32_t i_count);
    void WriteBiquad(int32_t i_firstWord, const CBiquadT<double>& i_section);
    void WriteAllPass();
    void WriteHighPass();
    void WriteFollower(int32_t i_entry, const char* i_name, double i_coefficient);

    bool m_clipped = false;
    std::array<uint8_t, 3> m_clipBytes{};
};

// The DSP-card type's process factory.
CEffectProcess* CreatePK4MuShProcess();
