#pragma once

namespace platform {

// While alive, the calling thread formats and parses with the "C" locale,
// whatever locale the process has set (a ',' decimal point, say). Character
// conversions of the C library meanwhile follow UTF-8, the program's narrow
// encoding, where the system has the C.UTF-8 locale.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    void* previous;
};

} // namespace platform
