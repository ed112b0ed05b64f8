/*
 * Turns a fault signal or an escaped C++ exception into one crash report and then ends the
 * process. setCrashHandler hooks both sources; onFault and onTerminate each hand a CrashFault to
 * crashFilter, which captures the stack, passes everything to the stored callback and ends the
 * log. The gCrashing flag lets a single thread through, so the report's static buffers need no
 * lock. walkStack is a separate walker for callers that hold a frame pointer, but it fills the
 * same module name slots.
 */
#include "engine/system/KCrashFilter.h"

#include "engine/system/KLog.h"
#include "platform/system/CrashSignals.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace {

constexpr size_t kNameChars = 260;
constexpr int kSignalAbort = 6;

std::atomic<KCrashCallback> gCallback { nullptr };
// Set by the first thread that crashes and never cleared, since the process ends with that report.
std::atomic<bool> gCrashing { false };
// The handler found at installation, kept so that clearing the callback can put it back.
std::terminate_handler gPreviousTerminate = nullptr;
// One slot per reported frame. Being static, the names outlive nameModule and need no allocation
// during a crash.
char gModuleNames[kMaxCrashFrames][kNameChars];

struct NamedCode {
    uint32_t code;
    const char* name;
};

// Compared in this order; the first match names the code.
constexpr NamedCode kNames[] = {
    { platform::crashcode::kAccessViolation, "EXCEPTION_ACCESS_VIOLATION" },
    { platform::crashcode::kArrayBoundsExceeded, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED" },
    { platform::crashcode::kBreakpoint, "EXCEPTION_BREAKPOINT" },
    { platform::crashcode::kDatatypeMisalignment, "EXCEPTION_DATATYPE_MISALIGNMENT" },
    { platform::crashcode::kFltDenormalOperand, "EXCEPTION_FLT_DENORMAL_OPERAND" },
    { platform::crashcode::kFltDivideByZero, "EXCEPTION_FLT_DIVIDE_BY_ZERO" },
    { platform::crashcode::kFltInexactResult, "EXCEPTION_FLT_INEXACT_RESULT" },
    { platform::crashcode::kFltInvalidOperation, "EXCEPTION_FLT_INVALID_OPERATION" },
    { platform::crashcode::kFltOverflow, "EXCEPTION_FLT_OVERFLOW" },
    { platform::crashcode::kFltStackCheck, "EXCEPTION_FLT_STACK_CHECK" },
    { platform::crashcode::kFltUnderflow, "EXCEPTION_FLT_UNDERFLOW" },
    { platform::crashcode::kIllegalInstruction, "EXCEPTION_ILLEGAL_INSTRUCTION" },
    { platform::crashcode::kInPageError, "EXCEPTION_IN_PAGE_ERROR" },
    { platform::crashcode::kIntDivideByZero, "EXCEPTION_INT_DIVIDE_BY_ZERO" },
    { platform::crashcode::kIntOverflow, "EXCEPTION_INT_OVERFLOW" },
    { platform::crashcode::kInvalidDisposition, "EXCEPTION_INVALID_DISPOSITION" },
    { platform::crashcode::kNoncontinuableException, "EXCEPTION_NONCONTINUABLE_EXCEPTION" },
    { platform::crashcode::kPrivInstruction, "EXCEPTION_PRIV_INSTRUCTION" },
    { platform::crashcode::kSingleStep, "EXCEPTION_SINGLE_STEP" },
    { platform::crashcode::kStackOverflow, "EXCEPTION_STACK_OVERFLOW" },
};

// The slot must be below kMaxCrashFrames. The returned pointer refers to the slot itself, so the
// next call for that slot changes the text behind older pointers.
const char* nameModule(int slot, uintptr_t address)
{
    char* name = gModuleNames[slot];
    if (!platform::CrashSignals::moduleName(address, name, kNameChars))
        std::strcpy(name, "????");
    return name;
}

void onFault(const platform::CrashFault& fault)
{
    crashFilter(fault);
}

void onTerminate()
{
    // Name what escaped, when it was a standard exception; then report it
    // as the uncaught exception it is.
    if (std::exception_ptr pending = std::current_exception()) {
        try {
            // Rethrowing is how the type behind an exception_ptr is reached. Both catch clauses
            // swallow the exception, so control goes on to the report below.
            std::rethrow_exception(pending);
        } catch (const std::exception& error) {
            logMessage("Vela: uncaught exception %s: %s", typeid(error).name(), error.what());
        } catch (...) {
            logMessage("Vela: uncaught exception of an unknown type");
        }
    }
    platform::CrashFault fault;
    fault.code = platform::crashcode::kCppException;
    fault.signal = kSignalAbort;
    crashFilter(fault);
}

} // namespace

void setCrashHandler(KCrashCallback callback)
{
    // Stored before the hooks go in, so a fault right after installation already finds its
    // callback.
    gCallback = callback;
    if (callback) {
        platform::CrashSignals::install(onFault);
        std::terminate_handler previous = std::set_terminate(onTerminate);
        // On a second installation the previous handler is onTerminate itself; saving that would
        // lose the real one.
        if (previous != onTerminate)
            gPreviousTerminate = previous;
    } else {
        platform::CrashSignals::install(nullptr);
        // Restores only while onTerminate is still current, so a handler that other code set later
        // stays in place.
        if (std::get_terminate() == onTerminate && gPreviousTerminate)
            std::set_terminate(gPreviousTerminate);
    }
}

KCrashCallback getCrashHandler()
{
    return gCallback.load();
}

const char* getExceptionName(uint32_t code)
{
    for (const NamedCode& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return "UNKNOWN";
}

// Both output arrays need room for kMaxCrashFrames entries. A skipped frame is named too, but in
// the slot the next frame reuses: skipping 2 of A, B, C, D puts C in slot 0 and D in slot 1.
int walkStack(uintptr_t codeAddress, uintptr_t framePointer, int framesToSkip, uintptr_t* addresses,
              const char** moduleNames)
{
    int count = 0;
    int slot = 0;
    for (;;) {
        const char* name = nameModule(slot, codeAddress);
        if (framesToSkip > 0) {
            framesToSkip--;
        } else {
            addresses[count] = codeAddress;
            moduleNames[count] = name;
            count++;
            slot++;
        }
        // The frame is probed before it is read, so a damaged chain ends the walk and does not
        // fault again. Two words are needed: the caller's frame pointer, then the return address.
        if (count >= kMaxCrashFrames || !platform::CrashSignals::isReadable(framePointer, 2 * sizeof(uintptr_t)))
            break;
        const uintptr_t* frame = reinterpret_cast<const uintptr_t*>(framePointer);
        uintptr_t saved = frame[0];
        if (!saved)
            break;
        codeAddress = frame[1];
        framePointer = saved;
    }
    return count;
}

void crashFilter(const platform::CrashFault& fault)
{
    const char* name = getExceptionName(fault.code);
    // Only the first crashing thread reports; any later one waits for good.
    if (gCrashing.exchange(true))
        platform::CrashSignals::haltThread();
    enterLogCrashMode();

    // The unwinder sees this handler's own frames first: the dump starts at
    // the faulting instruction when it is among them.
    uintptr_t captured[kMaxCrashFrames + 24];
    // The 24 extra entries leave room for the handler's own frames. With 64 captured and the fault
    // at index 5, 59 remain and the first 40 are reported.
    int total = platform::CrashSignals::captureStack(captured, kMaxCrashFrames + 24);
    int first = 0;
    // If the instruction is not among the captured frames, first stays 0 and the dump includes the
    // handler's frames.
    if (fault.instruction) {
        for (int i = 0; i < total; i++)
            if (captured[i] == fault.instruction) {
                first = i;
                break;
            }
    } else {
        first = total > 2 ? 2 : 0; // captureStack and this filter
    }
    static uintptr_t addresses[kMaxCrashFrames];
    static const char* names[kMaxCrashFrames];
    int frames = 0;
    for (int i = first; i < total && frames < kMaxCrashFrames; i++, frames++) {
        addresses[frames] = captured[i];
        names[frames] = nameModule(frames, captured[i]);
    }

    // Loaded once, so clearing the callback on another thread cannot make it null between the test
    // and the call. A crash is no assertion: hence false, and no source file or line.
    if (KCrashCallback callback = gCallback.load())
        callback(false, fault.code, name, fault.hasAddress, fault.address, nullptr, 0, frames, addresses, names);
    endLogAfterCrash();
    // Signal 11 ends with 139; a fault without a signal counts as an abort and ends with 134.
    platform::CrashSignals::endProcess(128 + (fault.signal ? fault.signal : kSignalAbort));
}
