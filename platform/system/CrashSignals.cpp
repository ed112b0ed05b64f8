/*
 * Turns fatal fault signals into a CrashFault, hands it to the installed handler, then lets the
 * signal take its default action. install stores the handler before it registers onFaultSignal,
 * which runs on the alternate stack that prepareThread sets up for the calling thread. Registers
 * are read on x86-64 only; elsewhere the instruction and frame pointer stay 0. The remaining
 * functions collect stack addresses, name the module behind an address, probe memory, and end the
 * process or halt a thread.
 */
#include "platform/system/CrashSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP };
// A fault this close to the stack pointer is the stack running out.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;
constexpr size_t kAltStackBytes = 64 * 1024;

std::atomic<CrashSignals::Handler> gHandler { nullptr };

// Uses the signal's code to tell its causes apart. A SIGSEGV 4096 bytes from the stack pointer, on
// either side, lies within the reach of 65536 and counts as a stack overflow; address 0 or an
// unknown stack pointer gives an access violation.
uint32_t nameFault(int signal, int code, uintptr_t address, uintptr_t stackPointer)
{
    using namespace crashcode;
    switch (signal) {
    case SIGSEGV:
        if (stackPointer && address) {
            uintptr_t distance = address > stackPointer ? address - stackPointer : stackPointer - address;
            if (distance < kStackOverflowReach)
                return kStackOverflow;
        }
        return kAccessViolation;
    case SIGBUS:
        return code == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return kIntDivideByZero;
        case FPE_INTOVF: return kIntOverflow;
        case FPE_FLTDIV: return kFltDivideByZero;
        case FPE_FLTOVF: return kFltOverflow;
        case FPE_FLTUND: return kFltUnderflow;
        case FPE_FLTRES: return kFltInexactResult;
        case FPE_FLTINV: return kFltInvalidOperation;
        case FPE_FLTSUB: return kArrayBoundsExceeded;
        default: return kFltInvalidOperation;
        }
    case SIGILL:
        return (code == ILL_PRVOPC || code == ILL_PRVREG) ? kPrivInstruction : kIllegalInstruction;
    case SIGTRAP:
        return code == TRAP_TRACE ? kSingleStep : kBreakpoint;
    default:
        return 0;
    }
}

void onFaultSignal(int signal, siginfo_t* info, void* context)
{
    CrashFault fault;
    fault.signal = signal;
    uintptr_t address = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
    uintptr_t stackPointer = 0;
#if defined(__x86_64__)
    if (context) {
        const mcontext_t& registers = static_cast<ucontext_t*>(context)->uc_mcontext;
        fault.instruction = static_cast<uintptr_t>(registers.gregs[REG_RIP]);
        fault.framePointer = static_cast<uintptr_t>(registers.gregs[REG_RBP]);
        stackPointer = static_cast<uintptr_t>(registers.gregs[REG_RSP]);
    }
#else
    (void)context;
#endif
    fault.code = nameFault(signal, info ? info->si_code : 0, address, stackPointer);
    // The address is passed on for SIGSEGV only; for the other signals hasAddress stays false.
    if (signal == SIGSEGV) {
        fault.hasAddress = true;
        fault.address = address;
    }
    CrashSignals::Handler handler = gHandler.load();
    if (handler)
        handler(fault);
    // A handler that returns leaves the signal to the system.
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one is delivered on return and
    // meets the default action set above.
    raise(signal);
}

// Owns one thread's signal stack. The destructor disables it before freeing, or a later signal on
// the thread would run on freed memory.
struct AltStack {
    void* memory = nullptr;
    ~AltStack()
    {
        if (!memory)
            return;
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};

} // namespace

void CrashSignals::install(Handler handler)
{
    // Stored before the signals are redirected, so a fault during the loop already finds it.
    gHandler = handler;
    if (handler) {
        // backtrace() loads its unwinder on first use; do that now, not in a
        // signal handler.
        uintptr_t warmUp[4];
        captureStack(warmUp, 4);
        prepareThread();
    }
    for (int signal : kSignals) {
        struct sigaction action {};
        if (handler) {
            action.sa_sigaction = onFaultSignal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        } else {
            action.sa_handler = SIG_DFL;
        }
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void CrashSignals::prepareThread()
{
    thread_local AltStack altStack;
    if (altStack.memory)
        return;
    void* memory = std::malloc(kAltStackBytes);
    if (!memory)
        return;
    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
        std::free(memory);
        return;
    }
    // Recorded only once the system has accepted the stack; after a failure it stays null and a
    // later call tries again.
    altStack.memory = memory;
}

int CrashSignals::captureStack(uintptr_t* addresses, int capacity)
{
    if (capacity <= 0)
        return 0;
    // However large the capacity, at most 64 addresses are returned.
    void* frames[64];
    int count = backtrace(frames, capacity < 64 ? capacity : 64);
    for (int i = 0; i < count; i++)
        addresses[i] = reinterpret_cast<uintptr_t>(frames[i]);
    return count;
}

bool CrashSignals::moduleName(uintptr_t address, char* name, size_t capacity)
{
    if (!capacity)
        return false;
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname || !*info.dli_fname)
        return false;
    const char* file = info.dli_fname;
    const char* slash = std::strrchr(file, '/');
    if (slash)
        file = slash + 1;
    size_t length = std::strlen(file);
    // Cut to fit with its NUL: "libm.so.6" in 5 bytes becomes "libm".
    if (length >= capacity)
        length = capacity - 1;
    std::memcpy(name, file, length);
    name[length] = 0;
    return true;
}

bool CrashSignals::isReadable(uintptr_t address, size_t bytes)
{
    if (!address || bytes > 4096)
        return false;
    char copy[4096];
    iovec local { copy, bytes };
    iovec remote { reinterpret_cast<void*>(address), bytes };
    // Reading its own memory through the kernel turns a bad address into EFAULT instead of a
    // signal.
    ssize_t done = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (done == static_cast<ssize_t>(bytes))
        return true;
    // EFAULT settles it; another error, or a short read, goes on to the pipe.
    if (done < 0 && errno == EFAULT)
        return false;
    // Without that call, let the kernel test the address through a pipe.
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    bool readable = write(ends[1], reinterpret_cast<void*>(address), bytes) == static_cast<ssize_t>(bytes);
    close(ends[0]);
    close(ends[1]);
    return readable;
}

void CrashSignals::endProcess(int exitCode)
{
    _exit(exitCode);
}

void CrashSignals::haltThread()
{
    // pause returns after a caught signal, hence the loop.
    for (;;)
        pause();
}

} // namespace platform
