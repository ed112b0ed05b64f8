#pragma once

#include <cstdint>
#include <string>

class LevelTaskHost;

// One task of a level: a text for the player, the tag of what it counts, the
// count to reach and the count still missing. Shared between the level
// description and the level logic.
class LevelTask {
public:
    LevelTask() = default;

    // Sets the task up from the level file: a count below 1 counts as 1; the
    // text is the localized text of textId.
    void Init(int count, const std::string& textId, const std::string& completeTag);
    // One more thing with the task's tag was completed; at 0 the task is done
    // (again, when it was already), playing its sound and posting its event.
    void Advance();
    // For a resource task: remaining = target - stock, at least 0.
    void UpdateResourceRemaining();
    // Builds `line`: lineStart, the prefix for the state, the text and, while
    // counting, the count text.
    void FormatText(const std::wstring& lineStart, const std::wstring& donePrefix, const std::wstring& openPrefix);

    // The host every task talks to; null restores the plain one. Not owned.
    static void SetHost(LevelTaskHost* host);
    static LevelTaskHost& Host();

    // Levels up to the last campaign one open with the level logic's own
    // task to clear the roads; the last words it as its own. The loading
    // page and the task line both take the text from here.
    static bool HasRoadTask(int levelIndex);
    static const char* RoadTaskTextId(int levelIndex);

    bool done = false;
    int32_t lineHeight = 0;
    int32_t lineTop = 0;
    // Where the head-up display's task line shows the task (screen x and
    // width in pixels); the task flight aims at panelX.
    int32_t panelX = 0;
    int32_t panelWidth = 0;
    std::wstring line;
    std::wstring text;
    std::string tag;
    int32_t target = 1;
    int32_t remaining = 1;
    bool isResourceTask = false;
    bool claimed = false;

private:
    std::string CountTextId() const;
};

// The count text with `value` in place of its one integer conversion. The
// text comes from the string tables, so it is never handed to a printf-style
// formatter: "%d" or "%i" (the first one) takes the number, "%%" gives "%",
// and anything else stays as it is written.
std::wstring FormatCountText(const std::wstring& format, int value);
