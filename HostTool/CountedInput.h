#pragma once
// Standard input relayed through a socket of our own, its bytes counted. A
// stream that does not say its length is read by libsndfile to its end, and
// a frame cut in half there is dropped without a word; with the bytes
// counted, the reader can tell.
#include <cstdint>
#include <thread>

namespace hosttool {

class CountedInput {
public:
    // Starts the relay; throws HostError when it cannot.
    CountedInput();
    // Stops the relay (whatever standard input still holds stays unread).
    ~CountedInput();
    CountedInput(const CountedInput&) = delete;
    CountedInput& operator=(const CountedInput&) = delete;

    // The descriptor to read instead of standard input; the caller owns it.
    int Release();
    // The bytes standard input carried, once its reader saw their end;
    // throws HostError when reading standard input failed.
    int64_t Total();

private:
    void Relay();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    // Written to stop the relay.
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    int64_t m_total = 0;
    int m_error = 0;
};

} // namespace hosttool
