#pragma once

#include "engine/system/KObjectBase.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {
class SystemThread;
}

// A thread that starts at construction and is joined by the destructor. The
// destructor does not ask the thread to stop: its owner makes the function
// return first. When creation failed every operation does nothing.
class KSysThread : public KObjectBase {
public:
    using Function = void (*)(void* userData, int32_t argument);

    KSysThread(Function function, void* userData, int32_t argument);
    ~KSysThread() override;
    KSysThread(const KSysThread&) = delete;
    KSysThread& operator=(const KSysThread&) = delete;

    bool isRunning() const { return handle != nullptr; } // false when creation failed
    bool hasEnded() const { return ended.load(); }
    // -1 lowest, 0 normal, 1 highest; other levels change nothing.
    void setPriority(int32_t level);
    void waitForEnd();

    static void sleep(uint32_t milliseconds);

private:
    std::unique_ptr<platform::SystemThread> handle;
    Function function;
    void* userData;
    int32_t argument;
    std::atomic<bool> ended { false };
};
