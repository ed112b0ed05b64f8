#pragma once

#include <string>

namespace Vela {
class Graphics;
}

// How the game effects measure the one line of text they centre.
namespace effecttext {

struct Size {
    int width = 0;
    int height = 0;
};

// With the context's font: the line's width, and its height as the wrapped
// text measure lays it out in a box 100 px wider than the line.
Size Measure(Vela::Graphics* graphics, const std::wstring& text);

} // namespace effecttext
