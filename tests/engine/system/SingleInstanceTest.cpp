/*
 * Checks that a second process finds the first and asks it to come forward. The test process
 * registers itself as the first instance, then runs a small probe program with a tag and reads the
 * answer from its exit code. Registration must come before the first probe.
 */
#include "engine/system/KMiscTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

int runProbe(const std::string& tag)
{
    std::string program = K3_INSTANCE_PROBE;
    std::string argument = tag;
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t child = 0;
    // Failing to start and ending by a signal both give -1, apart from the probe's own codes 0, 1
    // and 2.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstance, SecondProcessAsksTheFirstToRaiseAndEnds)
{
    k3test::TempDir runtime;
    // Set before the first lookup and passed to the probe through environ, so both processes use
    // the same fresh folder.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    ASSERT_FALSE(findRunningInstance("Kelvaro-test"));
    EXPECT_STREQ(getWindowClassName(), "__nuvar_wclass_Kelvaro-test__");
    EXPECT_FALSE(pollRaiseRequest());

    EXPECT_EQ(runProbe("Kelvaro-test"), 1); // found us and ended
    EXPECT_TRUE(k3test::waitFor([] { return pollRaiseRequest(); }, std::chrono::milliseconds(10)));
    EXPECT_FALSE(pollRaiseRequest()); // one request, one raise

    EXPECT_EQ(runProbe("Another-game"), 0); // another program is not us
}

} // namespace
