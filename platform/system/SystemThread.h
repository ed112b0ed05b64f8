#pragma once

#include <functional>
#include <memory>

namespace platform {

// One operating-system thread. Starting can fail (resources, or a test that
// asks for it); a thread that did not start makes every other call a no-op.
class SystemThread {
public:
    SystemThread();
    ~SystemThread(); // joins a started thread that was not joined yet
    SystemThread(const SystemThread&) = delete;
    SystemThread& operator=(const SystemThread&) = delete;

    bool start(std::function<void()> body);
    bool isStarted() const;
    void join();
    // -1 lowest, 0 normal, 1 highest. Raising above normal needs privileges
    // an ordinary user lacks; it then quietly stays where it was.
    void setPriority(int level);

    static void sleepMilliseconds(unsigned milliseconds);

private:
    struct State;
    std::unique_ptr<State> state;
};

namespace testing {
// Makes the next SystemThread::start fail as if the system had refused it.
void failNextThreadStart();
// Every sleepMilliseconds goes to this function while it is set (a test
// that drives the clock wakes sleepers by its clock); an empty function
// restores real sleeps.
void setSleep(std::function<void(unsigned milliseconds)> sleep);
// While set, setPriority(-1) changes nothing. Tests share their cores with
// other work: a loading or decoding thread at the lowest priority gets a
// tenth of a core beside one busy process, and its test waits on it.
void keepLowestAtNormal(bool keep);
} // namespace testing

} // namespace platform
