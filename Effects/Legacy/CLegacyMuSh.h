#pragma once
// The DSP-card process of an older effect: its effect class (TEffect, a
// CLegacyEffect) joined with the library's multi-shell process (TCard:
// CEffectProcessMuSh, or CPlugInMuSh). No audio runs on the host CPU; the
// engine setters write their values into the DSP memory the effect's genus
// declares.
//
// A product derives its DSP-card process from CLegacyMuSh<its effect class>
// and fills in:
//  - LayOutDSPMemory: descriptors, kernels, constants and cleared state,
//    written when the host has placed the instance (InitializeDSP); every
//    control is applied right after it (ApplyControlsToCard: all, in host
//    order, unless the product names another order);
//  - CardLatency: the program's delay in samples;
//  - ReadCardMeters: one value and one clip byte per meter from the
//    program's peak words; ClearCardPeaks: those words cleared;
//  - the effect's engine setters, through WriteWord / WriteLongItem.
//
// The setters may run before the host has placed an instance (a control set
// right after creation): WriteWord and WriteLongItem then write nothing,
// since InitializeDSP applies every control's current value anyway. The
// library's own WriteDSPWord and PostDSPRequest raise CDAEError -1 without an
// instance, which the library's entry answers to the host.
#include <cstdint>

#include "Common/DSP/DspFixedPoint.h"
#include "HostLibrary/CEffectProcessMuSh.h"

template <class TEffect, class TCard = CEffectProcessMuSh>
class CLegacyMuSh : public TEffect, public TCard {
public:
    bool IsDSPCardProcess() const override { return true; }

    int32_t InitializeDSP() override
    {
        if (const int32_t status = LayOutDSPMemory())
            return status;
        ApplyControlsToCard();
        return 0;
    }

    // Without an instance there is nothing to read: the values stay 0.
    void GetMeters(int32_t* o_values, char* o_clips) override
    {
        if (o_values && o_clips && HasCard())
            ReadCardMeters(o_values, o_clips);
    }
    using TEffect::GetMeters;

    int32_t ResetMeters() override
    {
        TCard::ResetMeters();
        if (HasCard())
            ClearCardPeaks();
        this->SetClipFlag(false);
        return 0;
    }

    int32_t ClearClip() override
    {
        if (HasCard())
            ClearCardPeaks();
        return TCard::ClearClip();
    }

    int32_t GetLatency(int32_t* o_samples) override
    {
        if (o_samples)
            *o_samples = CardLatency();
        return 0;
    }

    // Whether the host has placed an instance on a chip.
    bool HasCard() const { return this->HasDSPInstance() >= 0; }

    // A fraction x as the card's 24-bit word: trunc(x x 8388608), clipped to
    // the word's range (NaN gives 0).
    static int32_t FractionWord(double i_x) { return DspToFixed24(i_x); }

    // A magnitude word the program wrote (its low 24 bits, signed) as the
    // host's 32-bit meter value: |w| x 2147483647 / 8388608, computed wide
    // and saturated.
    static int32_t MeterValueOfCardWord(int64_t i_word)
    {
        int64_t word = i_word & 0xFFFFFF;
        if (word & 0x800000)
            word -= 0x1000000;
        const double value = double(word < 0 ? -word : word) * (2147483647.0 / 8388608.0);
        return value >= 2147483647.0 ? 2147483647 : int32_t(value);
    }

protected:
    virtual int32_t LayOutDSPMemory() = 0;
    virtual void ApplyControlsToCard() { this->UpdateAllControls(); }
    virtual int32_t CardLatency() const = 0;
    virtual void ReadCardMeters(int32_t* o_values, char* o_clips) = 0;
    virtual void ClearCardPeaks() = 0;

    // A parameter word of this instance (count 1, flag 1), skipped without
    // an instance.
    void WriteWord(int32_t i_block, int32_t i_word, int32_t i_value)
    {
        if (HasCard())
            this->WriteDSPWord(i_block, i_word, i_value, 1, 1);
    }
    void WriteFraction(int32_t i_block, int32_t i_word, double i_x) { WriteWord(i_block, i_word, FractionWord(i_x)); }
    // A 64-bit item of this instance (request 128), skipped without an
    // instance.
    void WriteLongItem(int32_t i_block, int32_t i_item, int64_t i_value)
    {
        if (HasCard())
            this->PostDSPRequest(CMultiShellProcess::e_requestWriteLong, i_block, i_item, &i_value, 1, 1);
    }
    // One word of this instance (request 130); raises CDAEError -1 without
    // an instance.
    int32_t ReadWord(int32_t i_block, int32_t i_word)
    {
        int32_t word = 0;
        this->PostDSPRequest(CMultiShellProcess::e_requestReadWord, i_block, i_word, &word, 1, 1);
        return word;
    }
};
