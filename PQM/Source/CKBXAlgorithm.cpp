#include "PQM/Source/CKBXAlgorithm.h"

#include <algorithm>

#include "PQM/Source/SKbxContext.h"

CKBXAlgorithm::CKBXAlgorithm(std::shared_ptr<SKbxContext> i_context) : CKBXAlgorithmBase(std::move(i_context))
{
    Context().algorithm = this;
}

CKBXAlgorithm::~CKBXAlgorithm()
{
    if (g_kbxAlgorithm == this)
        g_kbxAlgorithm = nullptr;
    if (Context().algorithm == this)
        Context().algorithm = nullptr;
}

void CKBXAlgorithm::SetSelectionBounds(const ZebDataBounds& i_bounds)
{
    StoreSelectionBounds(i_bounds);
}

std::vector<SKbxEvent> CKBXAlgorithm::TakeNewTriggers()
{
    std::vector<SKbxEvent> taken;
    taken.swap(m_newTriggers);
    return taken;
}

void CKBXAlgorithm::Process(float**, float** i_out, int32_t i_frames, int32_t i_channels)
{
    if (i_out && i_frames > 0)
        for (int32_t c = 0; c < i_channels; ++c)
            if (i_out[c])
                std::fill_n(i_out[c], i_frames, 0.0f);
    m_renderedFrames += std::max(i_frames, 0);
}
