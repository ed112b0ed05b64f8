#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// What the system tells about a fatal fault, already named the way the
// engine's crash filter reports it (the Windows exception numbers, so a
// report reads the same on every system).
struct CrashFault {
    uint32_t code = 0;
    int signal = 0;              // the signal that brought it; 0 for none
    bool hasAddress = false;     // the fault was a bad data address
    uintptr_t address = 0;
    uintptr_t instruction = 0;   // where the fault happened; 0 when unknown
    uintptr_t framePointer = 0;
};

// The fault signals (segmentation, bus, arithmetic, illegal instruction,
// trap), taken on an alternate stack so that even a stack overflow reports.
class CrashSignals {
public:
    using Handler = void (*)(const CrashFault& fault);

    // With a handler, catches the fault signals of every thread; with null,
    // gives them back to the system's default action.
    static void install(Handler handler);
    // Gives the calling thread its own alternate signal stack (once per
    // thread; the main thread gets one from install).
    static void prepareThread();

    // Code addresses of the calling thread's stack, innermost first.
    static int captureStack(uintptr_t* addresses, int capacity);
    // The file-name part of the module holding the address; false when no
    // module holds it.
    static bool moduleName(uintptr_t address, char* name, size_t capacity);
    // True when `bytes` bytes at the address can be read without faulting.
    static bool isReadable(uintptr_t address, size_t bytes);

    // Ends the process at once with the code; exit handlers do not run.
    [[noreturn]] static void endProcess(int exitCode);
    // Blocks the calling thread for good.
    [[noreturn]] static void haltThread();
};

// The Windows exception numbers a report uses.
namespace crashcode {
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kDatatypeMisalignment = 0x80000002;
constexpr uint32_t kFltDenormalOperand = 0xC000008D;
constexpr uint32_t kFltDivideByZero = 0xC000008E;
constexpr uint32_t kFltInexactResult = 0xC000008F;
constexpr uint32_t kFltInvalidOperation = 0xC0000090;
constexpr uint32_t kFltOverflow = 0xC0000091;
constexpr uint32_t kFltStackCheck = 0xC0000092;
constexpr uint32_t kFltUnderflow = 0xC0000093;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kIntDivideByZero = 0xC0000094;
constexpr uint32_t kIntOverflow = 0xC0000095;
constexpr uint32_t kInvalidDisposition = 0xC0000026;
constexpr uint32_t kNoncontinuableException = 0xC0000025;
constexpr uint32_t kPrivInstruction = 0xC0000096;
constexpr uint32_t kSingleStep = 0x80000004;
constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr uint32_t kCppException = 0xE06D7363; // an uncaught C++ exception
} // namespace crashcode

} // namespace platform
