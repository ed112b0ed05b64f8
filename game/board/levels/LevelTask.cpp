/*
 * Counts a level task down and words its line for the player. Init sets the target; after that
 * Advance lowers the remainder by one per completion, while a resource task has it recomputed from
 * the stock whenever FormatText runs. Stock, sounds and events go through one host shared by all
 * tasks, which must outlive its use or be replaced through SetHost. FormatText joins the localized
 * text with a count text chosen by CountTextId and filled in by FormatCountText.
 */
#include "game/board/levels/LevelTask.h"

#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/LevelTaskHost.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char kResourcePrefix[] = "resource_";
// sizeof counts the terminating null as well: 10 - 1 = 9 characters to compare and to cut off.
constexpr size_t kResourcePrefixLength = sizeof(kResourcePrefix) - 1;

constexpr int kLastLevelWithRoadTask = 40;

LevelTaskHost plainHost;
LevelTaskHost* currentHost = &plainHost;

// "township" -> "GAME_TASK_TOWNSHIP_": the tags with texts of their own for
// the plural ranges.
const char* PluralTextBase(const std::string& tag)
{
    if (tag == "township")
        return "GAME_TASK_TOWNSHIP_";
    if (tag == "restore_township")
        return "GAME_TASK_RESTORE_TOWNSHIP_";
    if (tag == "fence")
        return "GAME_TASK_FENCING_";
    return nullptr;
}

} // namespace

void LevelTask::SetHost(LevelTaskHost* host)
{
    // Falling back to plainHost keeps the pointer non-null, which Host relies on when it
    // dereferences it.
    currentHost = host ? host : &plainHost;
}

LevelTaskHost& LevelTask::Host()
{
    return *currentHost;
}

bool LevelTask::HasRoadTask(int levelIndex)
{
    return levelIndex <= kLastLevelWithRoadTask;
}

const char* LevelTask::RoadTaskTextId(int levelIndex)
{
    return levelIndex == kLastLevelWithRoadTask ? "GAME_TASK_ROAD_OBJECTS_40" : "GAME_TASK_ROAD_OBJECTS";
}

void LevelTask::Init(int count, const std::string& textId, const std::string& completeTag)
{
    text = Vela::GetStringById(textId);
    tag = completeTag;
    done = false;
    target = remaining = count < 1 ? 1 : count;
    // A tag shorter than the prefix is compared as far as it goes and simply does not match.
    // "resource_wood" matches, and its stock name is "wood".
    isResourceTask = tag.compare(0, kResourcePrefixLength, kResourcePrefix) == 0;
    lineHeight = lineTop = 0;
    panelX = panelWidth = 0;
    claimed = false;
}

void LevelTask::Advance()
{
    if (remaining > 0)
        remaining--;
    if (remaining > 0)
        return;
    Host().PlaySound("SND_TASKEND");
    // Set before the events are posted, so a handler already sees the task as done.
    done = true;
    if (tag == "fence")
        Host().PostEvent(GameEventId::kFenceTaskDone, this);
    else if (tag == "township")
        Host().PostEvent(GameEventId::kTownshipTaskDone, this);
}

void LevelTask::UpdateResourceRemaining()
{
    if (!isResourceTask)
        return;
    // A stock far below zero must not wrap the difference round to a small
    // or negative remainder.
    const int64_t lack = int64_t { target } - Host().StockAmount(tag.substr(kResourcePrefixLength));
    // Target 20 with a stock of 5 leaves 15, and a stock of 30 leaves 0. Reaching 0 here does not
    // set `done`.
    remaining = static_cast<int32_t>(std::clamp<int64_t>(lack, 0, INT32_MAX));
}

std::string LevelTask::CountTextId() const
{
    const char* base = PluralTextBase(tag);
    if (!base)
        return "GAME_TASK_X_LEFT";
    if (remaining < 1)
        return std::string();
    // 1, 2 to 4, and 5 or more have separate texts: "fence" with 3 left gives
    // "GAME_TASK_FENCING_2_LEFT".
    return std::string(base) + (remaining == 1 ? "1_LEFT" : remaining <= 4 ? "2_LEFT" : "5_LEFT");
}

void LevelTask::FormatText(const std::wstring& lineStart, const std::wstring& donePrefix,
                           const std::wstring& openPrefix)
{
    line = lineStart;
    std::wstring part = done ? donePrefix : openPrefix;
    // Has to come before the comparison with the target below, or a resource task would show an
    // outdated count.
    UpdateResourceRemaining();
    part += text;
    if (remaining != target && !done) {
        part += L" ";
        std::string countId = CountTextId();
        if (!countId.empty())
            part += FormatCountText(Vela::GetStringById(countId), remaining);
    }
    part += L"   ";
    line += part;
}

std::wstring FormatCountText(const std::wstring& format, int value)
{
    std::wstring result;
    bool substituted = false;
    for (size_t i = 0; i < format.size(); i++) {
        wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
        // Tested before the number, so "%%d" gives "%d" and uses up no substitution. With value 3,
        // "%d of %d" becomes "3 of %d".
        if (format[i] == L'%' && next == L'%') {
            result += L'%';
            i++;
        } else if (format[i] == L'%' && (next == L'd' || next == L'i') && !substituted) {
            result += std::to_wstring(value);
            substituted = true;
            i++;
        } else {
            result += format[i];
        }
    }
    return result;
}
