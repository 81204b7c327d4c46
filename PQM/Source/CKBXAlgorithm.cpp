#include "PQM/Source/CKBXAlgorithm.h"

#include <algorithm>

#include "PQM/Source/SKbxContext.h"

CKBXAlgorithm::CKBXAlgorithm(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    m_context->algorithm = this;
}

CKBXAlgorithm::~CKBXAlgorithm()
{
    if (g_kbxAlgorithm == this)
        g_kbxAlgorithm = nullptr;
    if (m_context->algorithm == this)
        m_context->algorithm = nullptr;
}

void CKBXAlgorithm::Process(float**, float** i_out, int32_t i_frames, int32_t i_channels)
{
    if (i_out && i_frames > 0)
        for (int32_t c = 0; c < i_channels; ++c)
            if (i_out[c])
                std::fill_n(i_out[c], i_frames, 0.0f);
    m_renderedFrames += std::max(i_frames, 0);
}

void CKBXAlgorithm::NotifyRangeChanged(int64_t, int64_t) {}
