#include "engine/system/KCrashFilter.h"
#include "engine/system/KLog.h"
#include "framework/app/VelaAppBase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

volatile uintptr_t gNowhere = 0;
volatile int gZero = 0;
volatile int gSink = 0; // results are kept, so the faulting code is not optimised away

// The faults are made as the hardware sees them: the sanitizers' checks are
// kept out of these few lines.
__attribute__((noinline, no_sanitize("address", "undefined"))) int readNull()
{
    return *reinterpret_cast<volatile int*>(gNowhere);
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int divideByZero()
{
    return 7 / gZero;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) // never: keeps the recursion unbounded without saying so
        return 0;
    return recurse(depth + 1) + frame[0];
}

// The child installs the crash report the main loop installs and logs to
// the standard error stream too, where the death test reads it; the log
// file is the parent's to read afterwards.
std::string gLogPath;

void crashWith(void (*fault)())
{
    openLogFile(gLogPath.c_str(), "Kelvaro 3", "1.0", true);
    setCrashHandler(Vela::VelaAppBase::UnhandledExceptionReport);
    fault();
}

const char* reportOf(const char* code, const char* name)
{
    static std::string pattern;
    pattern = std::string("Vela: EXCEPTION CAUGHT: \n\tIsAssert = false\n\tException Code: ") + code + "\n\t" + name +
              "\n\tOccurred in \\(null\\)\n\tOn Line: 0\n\tBegin Stack Dump:\n\t[^ ]+ @ [0-9a-f]{8,}";
    return pattern.c_str();
}

class CrashFilterDeathTest : public ::testing::Test {
protected:
    CrashFilterDeathTest()
    {
        GTEST_FLAG_SET(death_test_style, "fast");
        gLogPath = folder.file("log.txt");
    }
    // The log the crashed child left is complete: it ends with "End log".
    ~CrashFilterDeathTest() override
    {
        std::string log = k3test::readTextFile(gLogPath);
        EXPECT_NE(log.find("Begin Stack Dump:"), std::string::npos);
        EXPECT_EQ(log.substr(log.size() > 8 ? log.size() - 8 : 0), "End log\n");
    }
    k3test::TempDir folder;
};

TEST_F(CrashFilterDeathTest, NullReadIsAnAccessViolationAndEndsTheProcessWithAFailure)
{
    EXPECT_EXIT(crashWith([] { gSink = readNull(); }), ::testing::ExitedWithCode(128 + SIGSEGV),
                reportOf("C0000005", "EXCEPTION_ACCESS_VIOLATION"));
}

TEST_F(CrashFilterDeathTest, IntegerDivisionByZero)
{
    EXPECT_EXIT(crashWith([] { gSink = divideByZero(); }), ::testing::ExitedWithCode(128 + SIGFPE),
                reportOf("C0000094", "EXCEPTION_INT_DIVIDE_BY_ZERO"));
}

TEST_F(CrashFilterDeathTest, UncaughtExceptionOnAnotherThread)
{
    EXPECT_EXIT(crashWith([] {
                    std::thread worker([] { throw std::runtime_error("level file damaged"); });
                    worker.join();
                }),
                ::testing::ExitedWithCode(128 + SIGABRT),
                "uncaught exception .*level file damaged.*" + std::string(reportOf("E06D7363", "UNKNOWN")));
}

TEST_F(CrashFilterDeathTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(crashWith([] { gSink = recurse(0); }), ::testing::ExitedWithCode(128 + SIGSEGV),
                reportOf("C00000FD", "EXCEPTION_STACK_OVERFLOW"));
}

TEST(CrashFilter, NamesAndTheFramePointerWalk)
{
    EXPECT_STREQ(getExceptionName(0xC0000005), "EXCEPTION_ACCESS_VIOLATION");
    EXPECT_STREQ(getExceptionName(0x80000004), "EXCEPTION_SINGLE_STEP");
    EXPECT_STREQ(getExceptionName(0xE06D7363), "UNKNOWN");

    // A hand-made chain of three frames: saved frame pointer, return address.
    // The middle return address lies in the heap, which no module holds.
    static int heapCode = 0;
    uintptr_t inProgram = reinterpret_cast<uintptr_t>(&readNull);
    uintptr_t* outer = new uintptr_t[2] { 0, inProgram };
    uintptr_t* middle = new uintptr_t[2] { reinterpret_cast<uintptr_t>(outer), reinterpret_cast<uintptr_t>(&heapCode) };
    uintptr_t* inner = new uintptr_t[2] { reinterpret_cast<uintptr_t>(middle), reinterpret_cast<uintptr_t>(new int(0)) };
    uintptr_t addresses[kMaxCrashFrames];
    const char* names[kMaxCrashFrames];
    int frames = walkStack(inProgram, reinterpret_cast<uintptr_t>(inner), 1, addresses, names);
    ASSERT_EQ(frames, 2); // one skipped; the walk ends at the null saved pointer
    EXPECT_EQ(addresses[0], inner[1]);
    EXPECT_STREQ(names[0], "????");
    EXPECT_EQ(addresses[1], middle[1]);
    EXPECT_NE(std::string(names[1]), "????"); // a static lives in the program's image
    delete reinterpret_cast<int*>(inner[1]);
    delete[] inner;
    delete[] middle;
    delete[] outer;

    // An unreadable frame pointer stops at the first frame.
    EXPECT_EQ(walkStack(inProgram, 16, 0, addresses, names), 1);
}

} // namespace
