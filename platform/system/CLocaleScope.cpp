#include "platform/system/CLocaleScope.h"

#include <locale.h>

namespace platform {

namespace {
locale_t cLocale()
{
    static locale_t locale = [] {
        locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        // Narrow text is UTF-8: "%ls" and wide "%s" convert by UTF-8 rules.
        if (c)
            if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", c))
                c = utf8;
        return c;
    }();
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
