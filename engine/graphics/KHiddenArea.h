#pragma once

#include "engine/graphics/KAlphaCoverage.h"

#include <vector>

// Window rectangles that pictures still to be drawn this frame will cover
// with opaque pixels, each kept under the picture that covers it; and what
// of a drawing is left once they are taken out. A processor-side OpenGL
// driver shades every pixel it is given: a layer under opaque layers would
// otherwise be shaded only to be painted over.
class KHiddenArea {
public:
    using Rect = KAlphaCoverage::Rect;

    void add(const void* cover, const std::vector<Rect>& rectangles);
    // When the covering picture is drawn: what it covers is drawn normally
    // again. False when it had nothing here.
    bool remove(const void* cover);
    void clear() { covers.clear(); }
    bool empty() const { return covers.empty(); }

    // `drawn` (rectangles that do not overlap) less every hidden rectangle,
    // as rectangles that do not overlap, so that no pixel is drawn twice.
    std::vector<Rect> visiblePart(const std::vector<Rect>& drawn) const;

private:
    struct Cover {
        const void* owner;
        std::vector<Rect> rectangles;
    };
    std::vector<Cover> covers;
};
