#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace k3test {

// The most a test waits for a state it polls for (another thread's progress,
// a decoded frame, a program's log line or window): only a safety net, the
// same everywhere. A sanitizer build on a small, busy machine takes minutes
// where a quiet one takes milliseconds.
inline constexpr int kPatienceSeconds = 300;

// Polls until the condition holds; false when it still does not after
// kPatienceSeconds.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds poll = std::chrono::milliseconds(1))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

} // namespace k3test
