#pragma once
// The plug-in object's controls and samples chunk reach the instance's own
// replacement sample sets through this link: it turns the control values
// into the sets' settings and lists the loaded samples under the sets' lock.
#include "PQM/Source/Engine/IKbxSampleSets.h"

class CKBXSamples;

class CKbxSampleSetsLink : public IKbxSampleSets {
public:
    explicit CKbxSampleSetsLink(CKBXSamples& i_samples) : m_samples(i_samples) {}

    void SetLayerPosition(double i_position) override;
    void SetPlaybackMode(int32_t i_mode) override;
    void SetLayerBlending(int32_t i_blending) override;
    void SetIntervalSpacing(double i_spacing) override;
    void RefreshSet(int32_t i_set) override;
    std::vector<SKbxLoadedSample> ListLoadedSamples() override;

private:
    CKBXSamples& m_samples;
};
