#pragma once
// Continuous, non-repeating audio for the render benchmarks: white noise of
// the level the peer comparison feeds (uniform within +-0.43) from a fixed
// seed, about 22 seconds of it at 48 kHz per channel, handed out block after
// block. A processor rendering one block over and over learns it (the branch
// predictors, the envelopes) and reads faster than on real audio; over this
// it meets new audio in every block, as a host plays a track.
#include <cstddef>
#include <cstdint>
#include <vector>

class CContinuousSignal {
public:
    CContinuousSignal(int32_t i_channels, int32_t i_block, uint32_t i_seed = 1)
        : m_block(size_t(i_block > 0 ? i_block : 1)), m_pointers(size_t(i_channels > 0 ? i_channels : 0))
    {
        uint32_t state = i_seed * 2654435761u + 1u;
        m_samples.resize(m_pointers.size());
        for (auto& channel : m_samples) {
            channel.resize(c_length);
            for (float& sample : channel) {
                // xorshift32: fast, and plenty for a benchmark's noise.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                sample = float(0.43 * (double(state) / 2147483648.0 - 1.0));
            }
        }
        Place();
    }

    // The current block of every channel.
    float** Blocks() { return m_pointers.data(); }
    const float* const* ConstBlocks() const { return m_pointers.data(); }
    std::vector<const float*> BlockVector() const { return {m_pointers.begin(), m_pointers.end()}; }
    // Moves on to the next block, back to the start past the end.
    void Advance()
    {
        m_position += m_block;
        if (m_position + m_block > c_length)
            m_position = 0;
        Place();
    }

private:
    static constexpr size_t c_length = size_t(1) << 20;

    void Place()
    {
        for (size_t c = 0; c < m_pointers.size(); ++c)
            m_pointers[c] = m_samples[c].data() + m_position;
    }

    size_t m_block;
    size_t m_position = 0;
    std::vector<std::vector<float>> m_samples;
    std::vector<float*> m_pointers;
};
