#pragma once
// The tape saturation's host part: the effect with the engine that runs on
// the host CPU (CTapeToneEngine), one filter state per channel.
#include <cstdint>

#include "Effects/Legacy/CLegacyHost.h"
#include "Effects/TapeSaturation/CTapeTone.h"
#include "Effects/TapeSaturation/CTapeToneEngine.h"

class CTapeToneHost : public CLegacyHost<CTapeTone> {
public:
    CTapeToneHost();
    ~CTapeToneHost() override;

    // The colour (CTapeTone's), then drive and trim into the engine.
    void ApplyControlValue(int32_t i_number) override;
    // CTapeTone's set-up, then the engine's filter for the same colour; the
    // filter states run on.
    void SetupFilter() override;

    // The audio loop over the process's channels.
    void RenderEngine(float** i_inputs, float** o_outputs, int32_t i_frames);

    const CTapeToneEngine& GetEngine() const { return m_engine; }

protected:
    // States cleared, the filter set up, then controls 1, 2 and 3 applied.
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return m_engine.GetLatency(); }
    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;

    CTapeToneEngine m_engine;
};
