#pragma once

#include "framework/media/SharedTable.h"
#include "framework/media/VelaFont.h"

#include <string>

namespace Vela {

// Shares fonts between users exactly as the image manager shares images.
class FontManager {
public:
    FontManager() = default;
    ~FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Always gives a font object (one that failed to load has no face); a
    // path beginning with '!' gives an empty font.
    SharedItemRef<VelaFont> GetSharedFont(const std::wstring& path, const std::wstring& variant, bool& isNew);
    static VelaFont* LoadFont(const std::wstring& path) { return new VelaFont(path); }
    void Purge(bool all) { table.Purge(all); }
    size_t GetEntryCount() { return table.Size(); }

private:
    SharedTable<VelaFont> table;
};

} // namespace Vela
