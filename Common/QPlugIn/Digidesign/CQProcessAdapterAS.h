#pragma once
// A framework product's AudioSuite (offline) process: the adapter plus the
// library's AudioSuite process part. Its destruction takes the library part
// down before the adapter's.
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostLibrary/CEffectProcessAS.h"

class CQProcessAdapterAS : public CQProcessAdapter, public CEffectProcessAS {
public:
    static constexpr int32_t c_maxPassChannels = 8;
    static constexpr int32_t c_blockFrames = 1024;

    using CQProcessAdapter::CQProcessAdapter;

    // The processing pass: the delivery's channels (at most 8, then the side
    // chain when connected) in blocks of at most 1024 x the rate multiple,
    // the meters pushed after each. Answers the frames processed; a rate
    // outside the library's classes fails before any block.
    int32_t ProcessAudioSuite(int32_t i_unused) override;
    // The analysis pass: the whole delivery in one call, no output.
    int32_t AnalyzeAudioSuite(int32_t i_unused) override;
    // Enable notification: false resets the meters (and shows that), true
    // resets the algorithm. The library's own is not called.
    int32_t SetBypass(int32_t i_flag) override;
    int32_t SetControlValue(int32_t i_number, int32_t i_value) override;
};
