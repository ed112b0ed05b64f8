#pragma once

#include <string>

namespace Vela {

// The scale of a manifest image ("scalex", "scaley"): a percentage ("50%"), a
// target size ("64px") or a plain factor ("0.5"), read blind to the locale.
class ScaleFactor {
public:
    // Whether the text is one of the three forms with a positive, finite
    // value; the manifest parser refuses any other text.
    static bool IsWellFormed(const std::wstring& text);
    // The factor for a picture side of `size` pixels. False when the text is
    // not well formed or the scaled side would be under one pixel or over
    // the largest picture side (16384).
    static bool ForSize(const std::wstring& text, int size, float& factor);
};

} // namespace Vela
