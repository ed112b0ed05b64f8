// Mesa's software rasteriser keeps worker threads that may still be ending
// when the leak checker of sanitizer builds stops the process at exit, and
// its tracer then faults on them. The pictures these tests read back do not
// depend on how many threads draw them: the driver draws on the caller's.
#include <cstdlib>

namespace {
const bool driverDrawsOnOneThread = [] { return setenv("LP_NUM_THREADS", "0", 0) == 0; }();
}
