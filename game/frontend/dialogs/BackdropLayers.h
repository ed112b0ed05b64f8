#pragma once

// Where each picture of a backdrop changes the frame: full-size pictures
// drawn one over the other at the same place, the first (the back) under
// the others (the covers), which blend by their alpha. The back is needed
// only where no cover hides it with opaque pixels, a cover only where it
// has alpha and no cover drawn after it hides it; a backdrop whose back
// changes every frame (the main menu's shimmering sky) then shades far
// fewer pixels than drawn whole, most of all in full screen where every
// pixel is scaled. Each part is drawn
// through a clip whose edges fall on whole pixels of the target, so every
// pixel drawn is the one the whole picture puts there.

#include "ui/graphics/Rect.h"

#include <functional>
#include <vector>

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

class BackdropLayers {
public:
    // From the pictures' alpha coverage, once they are uploaded; false (and
    // every picture drawn whole) when it is not known for each cover, or
    // the pictures differ in size or are not whole blocks of the coverage.
    bool Plan(Vela::VelaImage* back, const std::vector<Vela::VelaImage*>& covers);
    bool Planned() const { return planned; }

    // The back's parts, then cover `index`'s (in the order given to Plan).
    const std::vector<Vela::Rect>& BackParts() const { return back; }
    const std::vector<Vela::Rect>& CoverParts(size_t index) const { return covers[index]; }

    // Whether the parts can be drawn now: the plan is made and the state
    // draws the pictures as they are, through clips on whole pixels.
    bool Applies(Vela::Graphics* graphics) const;
    // `draw` once in each part, the clip cut to it; once unclipped when
    // `parts` is null.
    static void Draw(Vela::Graphics* graphics, const std::vector<Vela::Rect>* parts,
                     const std::function<void()>& draw);

private:
    std::vector<Vela::Rect> back;
    std::vector<std::vector<Vela::Rect>> covers;
    bool planned = false;
};
