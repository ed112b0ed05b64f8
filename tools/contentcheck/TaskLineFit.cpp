#include "tools/contentcheck/TaskLineFit.h"

#include "framework/media/VelaFont.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/levels/LevelTaskHost.h"
#include "game/frontend/hud/TasksList.h"
#include "tools/contentcheck/FatalAsException.h"
#include "toolkit/events/GameEventIds.h"

#include <regex>

namespace {

// Holds the stock at what leaves a resource task the count it is asked for.
class StockHost : public LevelTaskHost {
public:
    // The resource asked for does not matter, since one task is measured at a time and the stock
    // is set for it beforehand.
    int StockAmount(const std::string&) override { return stock; }
    void PlaySound(const std::string&) override {}
    void PostEvent(int, LevelTask*) override {}
    int stock = 0;
};

int CampaignLevelNumber(const std::string& name)
{
    std::smatch digits;
    // "level07" gives 7, while a name of another shape, such as "level_valley", gives 0, which the
    // constructor takes as not loaded.
    return std::regex_match(name, digits, std::regex("level([0-9]{2})")) ? std::stoi(digits[1]) : 0;
}

} // namespace

TaskLineFit::TaskLineFit(const std::string& levelName)
{
    std::vector<std::string> reported; // by the level checks
    level.CollectContentErrors(&reported);
    try {
        loaded = level.LoadLevelFile(levelName) && CampaignLevelNumber(levelName) > 0;
    } catch (const FatalAsException::ContentFatal&) {
        loaded = false;
    }
    if (!loaded)
        return;
    number = CampaignLevelNumber(levelName);
    // Has to come before the level's own tasks are appended, so that the road task leads both
    // lists.
    if (LevelTask::HasRoadTask(number))
        AddRoadTask();
    tasks.insert(tasks.end(), level.tasks.begin(), level.tasks.end());
    // The tasks keep their texts only: their ids are the level file's.
    for (const pugi::xpath_node& task : level.levelDocument->select_nodes("//taskslist/task"))
        keys.push_back(task.node().attribute("text").value());
}

// As many road objects as the level places, each item's own game value
// standing over its template's.
void TaskLineFit::AddRoadTask()
{
    int count = 0;
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        const counted::ptr<ItemTemplate> kind = level.GetTemplate(item->name);
        const std::string own = item->GetGameValue("road_object");
        // An item's own value wins even when it is "false" and the template says "true"; the
        // template is asked only when the item has none.
        const std::string value = own.empty() && kind.IsValid() ? kind->GetGameValue("road_object") : own;
        count += value == "true" ? 1 : 0;
    }
    if (count == 0)
        return;
    const std::string key = LevelTask::RoadTaskTextId(number);
    counted::ptr<LevelTask> road(new LevelTask());
    road->Init(count, key, GameEventId::kRoadObjectTag);
    tasks.push_back(road);
    keys.push_back(key);
}

std::wstring TaskLineFit::LongestLine()
{
    StockHost host;
    // The host is a local object behind a shared pointer, hence the reset to null before
    // returning.
    LevelTask::SetHost(&host);
    std::wstring line;
    for (const counted::ptr<LevelTask>& task : tasks)
        line += LongestForm(*task);
    LevelTask::SetHost(nullptr);
    return line;
}

// The task line's font measures each state; the widest one stands.
std::wstring TaskLineFit::LongestForm(LevelTask& task)
{
    Vela::VelaFont* font = Vela::GetFontById("FONT_INGAME_TASK_10");
    // The cast holds only while LongestLine has its StockHost set, so this must not be called from
    // elsewhere without one.
    auto& host = static_cast<StockHost&>(LevelTask::Host());
    const std::wstring openPrefix = std::wstring(TasksList::kOpenIcon) + L" ";
    const std::wstring donePrefix = std::wstring(TasksList::kDoneIcon) + L" " + TasksList::kBlack;
    std::wstring longest;
    for (int left = 0; left < task.target; left++) {
        task.done = left == 0;
        task.remaining = left;
        // Keeps a task that reads the stock in step with the remaining count: with a target of 5
        // and 2 left, the stock is 3.
        host.stock = task.target - left;
        task.FormatText(TasksList::kWhite, donePrefix, openPrefix);
        // Compared by drawn width, as the longer text need not be the wider one; on a tie the
        // earlier state stays.
        if (longest.empty() || font->StringWidth(task.line) > font->StringWidth(longest))
            longest = task.line;
    }
    return longest;
}

// Empty when the level did not load, because the constructor returns before gathering any ids.
std::string TaskLineFit::Keys() const
{
    std::string joined;
    for (const std::string& key : keys)
        joined += (joined.empty() ? "" : ", ") + key;
    return joined;
}
