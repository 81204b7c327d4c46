#pragma once
// The drum tool's algorithm as its process and plug-in object use it: the
// detector's passes (its base) plus the render side: the selection bounds,
// the range analysed, the render of a pass and the records a run produced.
// Until replacement samples and clicks are rendered, a render pass writes
// silence.
#include <cstdint>
#include <memory>
#include <vector>

#include "PQM/Source/CKBXAlgorithmBase.h"
#include "PQM/Source/SKbxEvent.h"
#include "PQM/Source/ZebDataBounds.h"

class CKBXAlgorithm : public CKBXAlgorithmBase {
public:
    explicit CKBXAlgorithm(std::shared_ptr<SKbxContext> i_context);
    ~CKBXAlgorithm() override;

    // The host selection [start, end) the analysis window is built around.
    void SetSelectionBounds(const ZebDataBounds& i_bounds);
    // The window of the latest analysis.
    ZebDataBounds GetAnalysedRange() const { return GetWindow(); }
    // Hands over the records of the latest run and forgets them.
    std::vector<SKbxEvent> TakeNewTriggers();

    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    // Render blocks handed to Process since construction.
    int64_t GetRenderedFrames() const { return m_renderedFrames; }

private:
    std::vector<SKbxEvent> m_newTriggers;
    int64_t m_renderedFrames = 0;
};
