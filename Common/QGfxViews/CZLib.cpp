/*
 * Holds one zlib inflate state for the object's lifetime and resets it at the start of each
 * decode. If the constructor could not set it up, Inflate returns false and the destructor skips
 * inflateEnd.
 */
#include "Common/QGfxViews/CZLib.h"

#include <new>

CZLib::CZLib()
    : m_stream(new z_stream())
{
    // Default allocators (zalloc, zfree and opaque all null).
    m_ready = inflateInit(m_stream) == Z_OK;
}

CZLib::~CZLib()
{
    if (m_ready)
        inflateEnd(m_stream);
    delete m_stream;
}

bool CZLib::Inflate(uint8_t* o_output, uint32_t i_outputSize, const uint8_t* i_input, uint32_t i_inputSize,
                    uint32_t* o_produced)
{
    if (o_produced)
        *o_produced = 0;
    if (!m_ready || !o_output || !i_input)
        return false;
    // Clears what the previous stream left, including an error state, so one corrupt record does
    // not spoil the next.
    if (inflateReset(m_stream) != Z_OK)
        return false;
    m_stream->next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(i_input));
    m_stream->avail_in = i_inputSize;
    m_stream->next_out = reinterpret_cast<Bytef*>(o_output);
    m_stream->avail_out = i_outputSize;
    const int status = inflate(m_stream, Z_FINISH);
    if (o_produced)
        *o_produced = i_outputSize - m_stream->avail_out;
    // Leave no pointers into the caller's buffers behind.
    m_stream->next_in = nullptr;
    m_stream->avail_in = 0;
    m_stream->next_out = nullptr;
    m_stream->avail_out = 0;
    return status == Z_STREAM_END;
}
