/*
 * Edits the level's over-images as plain text. Replace first removes whatever carries the canopy's
 * tag, whichever image it names, and then inserts the new entry, so repeated runs do not pile up
 * entries.
 */
#include "tools/levelgen/OverImageBlock.h"

#include "tools/levelgen/CanopyPainter.h"

std::string OverImageBlock::Entry(const std::string& imageId)
{
    return "<img image_id=\"" + imageId + "\" x=\"" + std::to_string(CanopyPainter::CentreX()) + "\" y=\""
        + std::to_string(CanopyPainter::CentreY()) + "\" tag=\"" + CanopyPainter::kTag
        + "\" over_road=\"0\" selectable=\"0\"/>";
}

void OverImageBlock::RemoveCanopy(std::string& levelText)
{
    const std::string tag = std::string("tag=\"") + CanopyPainter::kTag + "\"";
    for (size_t at = levelText.find(tag); at != std::string::npos; at = levelText.find(tag)) {
        // Cuts from the newline before the entry up to the one after it, which stays:
        // "a\n<img/>\nb" becomes "a\nb". Anything else on that line goes too.
        const size_t lineStart = levelText.rfind('\n', at);
        const size_t lineEnd = levelText.find('\n', at);
        const size_t from = lineStart == std::string::npos ? 0 : lineStart;
        levelText.erase(from, (lineEnd == std::string::npos ? levelText.size() : lineEnd) - from);
    }
}

bool OverImageBlock::Replace(std::string& levelText, const std::string& imageId, std::string& problem)
{
    RemoveCanopy(levelText);
    if (imageId.empty())
        return true;
    const std::string opening = "<over_images>";
    if (const size_t list = levelText.find(opening); list != std::string::npos) {
        levelText.insert(list + opening.size(), "\n    " + Entry(imageId));
        return true;
    }
    const size_t root = levelText.rfind("</root>");
    if (root == std::string::npos) {
        // The old entry is already gone from levelText here, so a caller should not save the text
        // after a failure.
        problem = "the level file has no </root>";
        return false;
    }
    levelText.insert(root, "  " + opening + "\n    " + Entry(imageId) + "\n  </over_images>\n");
    return true;
}
