#pragma once

#include "ui/graphics/Color.h"
#include "ui/graphics/Rect.h"

#include <string>

namespace Vela {

class NControl;
class VelaFont;
class VelaImage;
class XmlStyle;

// How every XML control reads its description: image, font, sound and
// colour keys (an empty value counts as absent) and its rectangle.
class ControlAttributes {
public:
    // Null when the key is absent; an id the resources lack raises
    // ResourceManagerException.
    static VelaImage* Image(const XmlStyle& style, const std::string& key);
    // Font group "name" style keys; same rules as Image.
    static VelaFont* Font(const XmlStyle& style, const std::string& key);
    // A params key naming a sound; -1 when absent or unknown.
    static int Sound(const XmlStyle& style, const std::string& key);
    // A font-group colour (0xAARRGGBB, top byte 0 = opaque); false and the
    // colour untouched when the key is absent.
    static bool Colour(const XmlStyle& style, const std::string& key, Color& colour);
    // The same read as hexadecimal digits with an optional "0x".
    static bool HexColour(const XmlStyle& style, const std::string& key, Color& colour);
    // The rect entries against the owner dialog (none without an owner) and
    // the sizing image (may be null), relative to the dialog.
    static Rect DialogRect(const NControl& control, const XmlStyle& style, const VelaImage* image);
    // The dialog-relative rectangle moved by the owner dialog's position.
    static Rect OnScreen(const NControl& control, const Rect& relative);
};

} // namespace Vela
