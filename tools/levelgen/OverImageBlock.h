#pragma once

#include <string>

// The entry of the ground's over-image (the forest canopy and the bridges'
// front rails, under the canopy's tag) in a level file's over-images, so
// the generator can put it in (or take it out) and the validator knows what
// it should read.
class OverImageBlock {
public:
    // The `img` element of the over-image `imageId`: at the board's
    // corner, drawn over the items, never clicked.
    static std::string Entry(const std::string& imageId);
    // Puts the entry first in the file's over-images (opening the list
    // before "</root>" when there is none), replacing an earlier canopy
    // entry; with an empty id only takes the old entry out. The other
    // over-images and the rest of the text stay as they are.
    static bool Replace(std::string& levelText, const std::string& imageId, std::string& problem);

private:
    static void RemoveCanopy(std::string& levelText);
};
