#pragma once
// The trigger list seen by the waveform views: a source whose min/max query
// answers the velocities of the triggers in a range, either of every stored
// record or of the included ones only. It has no values of its own.
#include "PQM/Source/Waveform/IZebDataSource.h"

class CKbxEventManager;

class CKbxEventManagerDataSource : public IZebDataSource {
public:
    CKbxEventManagerDataSource(CKbxEventManager* i_list, bool i_includedOnly);

    int32_t GetSampleRate() override { return 0; }
    // The span of the records added since the list was last cleared.
    ZebDataBounds GetRange() override;
    // NaN at every position.
    double GetValue(int64_t i_position, int32_t i_channel) override;
    // Smallest and largest velocity (0 .. 32767) in the range.
    ZebMinMax GetMinMax(const ZebDataBounds& i_range) override;

private:
    CKbxEventManager* m_list;
    bool m_includedOnly;
};
