#pragma once

// The head-up display's content for the tests: every picture it names as a
// sheet of flat colours (one per cel, so a read-back tells the cels apart),
// the sans-serif face under each font id, and the texts it shows.

#include "framework/properties/VelaProperties.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace k3test {

namespace hudcolours {
// Written as 0xRRGGBB. Colours differ within a sheet but not across all of them: the icon sheet
// also uses the white and green of the two task marks.
constexpr uint32_t kBar = 0x805A30, kPlate = 0x303030, kClockFrame = 0x404040, kClockNormal = 0x30C040,
                   kClockCritical = 0xE03020, kClockFrozen = 0x3060F0, kBonusFrame = 0x505050,
                   kBonusLookOne = 0xA0A000, kBonusLookTwo = 0xC000C0, kBonusFill = 0x20B0E0, kButton = 0x2050A0,
                   kButtonOver = 0x3070D0, kButtonDown = 0x103060, kTipPaper = 0xF0E0B0, kTaskOpen = 0xFFFFFF,
                   kTaskDone = 0x00FF00;
}

struct HudSheet {
    const char* id;
    const char* file;
    int cellWidth, cellHeight, columns;
    // One entry per column, left to right; the writer indexes it by column without a check, so a
    // shorter list would be read past its end.
    std::vector<uint32_t> colours;
};

inline const std::vector<HudSheet>& HudSheets()
{
    using namespace hudcolours;
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // later callers.
    static const std::vector<HudSheet> sheets = {
        { "IMAGE_II_MAINBAR_BG", "bar.png", 1024, 64, 1, { kBar } },
        { "IMAGE_II_BAR_SCORE", "plate.png", 100, 34, 1, { kPlate } },
        { "IMAGE_II_PROGRESS_NORMAL", "clock.png", 150, 20, 4,
          { kClockFrame, kClockNormal, kClockCritical, kClockFrozen } },
        { "IMG_II_BAR_BONUS", "bonus.png", 28, 96, 4, { kBonusFrame, kBonusLookOne, kBonusLookTwo, kBonusFill } },
        { "IMG_SH_BONUS", "icons.png", 20, 20, 5, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF } },
        { "IMAGE_II_MAINBAR_BUTTON", "button.png", 100, 32, 3, { kButton, kButtonOver, kButtonDown } },
        { "IMG_II_TIPS_BG", "tip.png", 48, 48, 1, { kTipPaper } },
        { "IMG_II_TASK_I", "task_open.png", 12, 12, 1, { kTaskOpen } },
        { "IMG_II_TASK_C", "task_done.png", 12, 12, 1, { kTaskDone } },
    };
    return sheets;
}

// Writes the pictures and the manifest (group "HUD") into the content
// folder; the caller parses and loads it.
inline void WriteHudContent(const ContentFolder& content)
{
    std::string manifest = "<ResourceManifest><Resources id=\"HUD\">"
                           "<SetDefaults path=\"/usr/share/fonts/truetype/liberation2\" idprefix=\"\"/>";
    for (const char* font : { "FONT_INGAME_COUNT_13", "FONT_INGAME_BUTT_12", "FONT_MENU_BROWN_14", "FONT_INGAME_TASK_10",
                              "FONT_INGAME_TASK_9", "FONT_INGAME_TASK_8" })
        // A variant each: the task line's faces are told apart by the font
        // object.
        manifest += std::string("<Font id=\"") + font + "\" path=\"LiberationSans-Regular.ttf\" size=\"13\" variant=\""
            + font + "\"/>";
    // Switches the default folder from the system fonts to the one the images are written to
    // below; it has to come after the fonts and before the images.
    manifest += "<SetDefaults path=\"hud\" idprefix=\"\"/>";
    for (const HudSheet& sheet : HudSheets()) {
        const int width = sheet.cellWidth * sheet.columns;
        std::vector<uint32_t> words(size_t(width) * sheet.cellHeight);
        for (int y = 0; y < sheet.cellHeight; y++)
            for (int x = 0; x < width; x++) {
                // Integer division picks the cel: in the clock sheet, 4 cels of 150 pixels, x 449
                // gives colour 2 and x 450 gives colour 3.
                const uint32_t rgb = sheet.colours[size_t(x / sheet.cellWidth)];
                // Swaps red and blue and sets full alpha, leaving red in the lowest byte: 0x805A30
                // becomes 0xFF305A80.
                words[size_t(y) * width + x] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
            }
        content.writeImage(std::string("hud/") + sheet.file, width, sheet.cellHeight, words);
        manifest += std::string("<Image id=\"") + sheet.id + "\" path=\"" + sheet.file + "\" cols=\""
            + std::to_string(sheet.columns) + "\" rows=\"1\"/>";
    }
    content.writeText("resources.xml", manifest + "</Resources></ResourceManifest>");
}

inline void SetHudTexts(Vela::VelaProperties& strings)
{
    // The colour code is eight characters long, and the top tip test cuts exactly eight off the
    // tooltip's text before comparing, so its length matters.
    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        { L"INGAME_SCORE_TEXT", L"Score" },     { L"INGAME_MENU_BTN", L"Menu" },
        { L"INGAME_SCORE_TIP", L"Your score" }, { L"TOPTIP_TOTAL_TIME", L"Time left" },
        { L"TOPTIP_FOOD", L"Food" },            { L"TOPTIP_WOOD", L"Wood" },
        { L"TOPTIP_STONES", L"Stones" },        { L"TOPTIP_GOLD", L"Gold" },
        { L"TOPTIP_WATER", L"Water" },          { L"LINES_COLOR", L"^402000^" },
    };
    for (const auto& [key, text] : texts)
        strings.SetString(key, text);
}

} // namespace k3test
