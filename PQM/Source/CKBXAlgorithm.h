#pragma once
// The drum tool's algorithm as its process and plug-in object use it: the
// detector (its base), joined to its instance, plus the render side. The
// process hands it the selection bounds and the host's selection answers;
// the plug-in object takes the records of a run. Until replacement samples
// and clicks are rendered, a render pass writes silence.
#include <cstdint>
#include <memory>

#include "PQM/Source/CKBXCoreAlgorithm.h"
#include "PQM/Source/ZebDataBounds.h"

struct SKbxContext;

class CKBXAlgorithm : public CKBXCoreAlgorithm {
public:
    explicit CKBXAlgorithm(std::shared_ptr<SKbxContext> i_context);
    ~CKBXAlgorithm() override;

    // The window of the latest analysis.
    ZebDataBounds GetAnalysedRange() const { return GetAnalysisWindow(); }

    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    // Nobody listens for the analysed window yet.
    void NotifyRangeChanged(int64_t i_start, int64_t i_end) override;
    // Render blocks handed to Process since construction.
    int64_t GetRenderedFrames() const { return m_renderedFrames; }

private:
    std::shared_ptr<SKbxContext> m_context;
    int64_t m_renderedFrames = 0;
};
