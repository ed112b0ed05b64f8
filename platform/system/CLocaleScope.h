#pragma once

namespace platform {

// While alive, the calling thread formats and parses with the "C" locale,
// whatever locale the process has set (a ',' decimal point, say).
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
