#pragma once

#include <string>

// The canopy's entry in a level file's over-images, so the generator can put
// it in (or take it out) and the validator knows what it should read.
class OverImageBlock {
public:
    // The `img` element of the canopy picture `imageId`: at the board's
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
