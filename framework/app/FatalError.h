#pragma once

#include <string>

namespace Vela {

// Ends the program over content or state it cannot go on with: the text goes
// to the log and to standard error, the application shows it in its
// "FATAL ERROR" box, and the process exits with status 1. The text is shown
// as it stands, never used as a format.
[[noreturn]] void FatalError(const std::string& text);

} // namespace Vela
