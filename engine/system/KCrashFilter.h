#pragma once

#include <cstdint>

namespace platform {
struct CrashFault;
}

// The engine's crash filter: a fault signal or an uncaught C++ exception on
// any thread is named, the faulting thread's stack is dumped, the
// application's crash callback gets everything, and the process ends with a
// non-zero code (128 + the signal; 134 for an uncaught exception), so a
// crash never reads as success to whoever started the program.
using KCrashCallback = void (*)(bool isAssertion, uint32_t code, const char* name, bool hasAddress,
                                uintptr_t address, const char* file, int line, int frameCount,
                                const uintptr_t* addresses, const char* const* moduleNames);

constexpr int kMaxCrashFrames = 40;

// With a callback: stores it and installs the filter (fault signals on an
// alternate stack, and the terminate handler). With null: forgets the
// callback and gives the signals back to the system.
void setCrashHandler(KCrashCallback callback);
KCrashCallback getCrashHandler();

// The report's name of an exception code; "UNKNOWN" for codes of no name.
const char* getExceptionName(uint32_t code);

// Frame-pointer walk from a code address and a frame pointer, at most 40
// frames: each frame gives its code address and the file name of the module
// holding it ("????" for none). Stops at an unreadable frame or a null saved
// frame pointer. The names live in a static buffer the next walk reuses.
int walkStack(uintptr_t codeAddress, uintptr_t framePointer, int framesToSkip, uintptr_t* addresses,
              const char** moduleNames);

// Reports the fault and ends the process; does not return.
[[noreturn]] void crashFilter(const platform::CrashFault& fault);
