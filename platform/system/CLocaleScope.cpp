#include "platform/system/CLocaleScope.h"

#include <locale.h>

namespace platform {

namespace {
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

CLocaleScope::CLocaleScope() : previous(nullptr)
{
    if (locale_t c = cLocale())
        previous = uselocale(c);
}

CLocaleScope::~CLocaleScope()
{
    if (previous)
        uselocale(static_cast<locale_t>(previous));
}

} // namespace platform
