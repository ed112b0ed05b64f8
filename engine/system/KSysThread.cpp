/*
 * Runs a caller's function on a platform thread that the constructor starts and waitForEnd joins,
 * which the destructor relies on.
 */
#include "engine/system/KSysThread.h"

#include "engine/system/KLog.h"
#include "platform/system/CrashSignals.h"
#include "platform/system/SystemThread.h"

KSysThread::KSysThread(Function function, void* userData, int32_t argument)
    : handle(std::make_unique<platform::SystemThread>())
    , function(function)
    , userData(userData)
    , argument(argument)
{
    bool started = handle->start([this]() {
        // Its own signal stack, so that a stack overflow here still reports.
        platform::CrashSignals::prepareThread();
        this->function(this->userData, this->argument);
        // Set after the function returns, so hasEnded stays false while it works and also when
        // creation failed.
        ended = true;
    });
    if (!started) {
        logMessage("System: thread creation failed, ERROR");
        // The null handle records the failure: isRunning tests it, and setPriority and waitForEnd
        // then do nothing.
        handle.reset();
    }
}

KSysThread::~KSysThread()
{
    waitForEnd();
}

void KSysThread::setPriority(int32_t level)
{
    if (handle)
        handle->setPriority(level);
}

void KSysThread::waitForEnd()
{
    if (handle)
        handle->join();
}

void KSysThread::sleep(uint32_t milliseconds)
{
    platform::SystemThread::sleepMilliseconds(milliseconds);
}
