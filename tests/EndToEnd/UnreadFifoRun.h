#pragma once
// zovud-host run with a FIFO among its outputs that nobody reads: a run
// that opened it would wait for a reader for ever. Should the run not have
// ended after a while, a guard opens the FIFO's other end and reads it
// out, so the run ends and the test fails rather than hangs.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EndToEnd/HostToolRun.h"

namespace hosttooltest {

struct UnreadFifoRun {
    HostRun run;
    bool opened = false;  // the run was still waiting when the guard read the FIFO
};

inline UnreadFifoRun RunWithUnreadFifo(const std::vector<std::string>& i_arguments, const std::string& i_fifo)
{
    UnreadFifoRun result;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (ended.wait_for(hold, std::chrono::seconds(60), [&] { return done; }))
            return;
        result.opened = true;
        hold.unlock();
        ReadWhole(i_fifo);
    });
    result.run = RunZovudHost(i_arguments);
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ended.notify_all();
    guard.join();
    return result;
}

} // namespace hosttooltest
