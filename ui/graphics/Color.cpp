/*
 * Converts colours to and from packed 32-bit integers; the round trip is not exact, as alpha 0
 * comes back as 255.
 */
#include "ui/graphics/Color.h"

namespace Vela {

Color::Color(uint32_t packed)
    : red(static_cast<int32_t>((packed >> 16) & 0xFFu)),
      green(static_cast<int32_t>((packed >> 8) & 0xFFu)),
      blue(static_cast<int32_t>(packed & 0xFFu)),
      alpha((packed >> 24) == 0 ? 255 : static_cast<int32_t>(packed >> 24))
{
}

uint32_t Color::ToInt() const
{
    // The masks keep components out of their neighbours' bits but wrap, not clamp: 256 packs as 0,
    // -1 as 255.
    return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16)
           | (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
}

} // namespace Vela
