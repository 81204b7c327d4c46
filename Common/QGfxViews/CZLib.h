#pragma once
// One zlib inflate stream, reused for every record a filmstrip decodes.
#include <cstdint>

#include <zlib.h>

class CZLib
{
public:
    CZLib();
    virtual ~CZLib();

    CZLib(const CZLib&) = delete;
    CZLib& operator=(const CZLib&) = delete;

    // Inflates one complete zlib stream (header to Adler-32 trailer) from the
    // input into the output in one pass. True only when the stream ended
    // inside the output; a stream that is cut short, corrupt or larger than
    // the output is a failure. The number of bytes written goes to
    // o_produced when it is given (also on failure).
    bool Inflate(uint8_t* o_output, uint32_t i_outputSize, const uint8_t* i_input, uint32_t i_inputSize,
                 uint32_t* o_produced = nullptr);

private:
    z_stream* m_stream = nullptr;
    bool m_ready = false;
};
