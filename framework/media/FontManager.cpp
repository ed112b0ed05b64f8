/*
 * Looks fonts up in the shared table by path and variant, handing it a function that builds the
 * font.
 */
#include "framework/media/FontManager.h"

namespace Vela {

SharedItemRef<VelaFont> FontManager::GetSharedFont(const std::wstring& path, const std::wstring& variant,
                                                   bool& isNew)
{
    return table.Get(path, variant, isNew, [&]() -> VelaFont* {
        if (!path.empty() && path[0] == L'!')
            return new VelaFont();
        return LoadFont(path);
    });
}

} // namespace Vela
