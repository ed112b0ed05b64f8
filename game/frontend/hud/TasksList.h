#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/widgets/Widget.h"

#include <string>
#include <vector>

class LevelTask;
namespace Vela {
class VelaFont;
}

// The line of level tasks along the top of the head-up display: each task's
// text after an open or done icon, open tasks in white and done ones in
// black. A line too long for the bar's band is written in a smaller face of
// the same family, so a level's last tasks stay on the screen. Setting
// the tasks also tells each task where the line shows it, so the task
// flight knows where to land. Takes no mouse input.
class TasksList : public Vela::Widget {
public:
    static constexpr const wchar_t* kWhite = L"^ffffff^";
    static constexpr const wchar_t* kBlack = L"^000000^";
    static constexpr const wchar_t* kOpenIcon = L"|IMG_II_TASK_I|";
    static constexpr const wchar_t* kDoneIcon = L"|IMG_II_TASK_C|";
    // The line starts this far in from the list's left edge.
    static constexpr int kTextLeft = 10;
    static constexpr int kFirstTaskOffset = 16;
    // The bar's band above its panel that the line is centred in; it runs
    // the screen's width, and the line keeps as far from its right end as
    // it starts from its left.
    static constexpr int kBandHeight = 14;
    static constexpr int kLineRoom = 1024 - 2 * kTextLeft;

    // The line's faces, the first that fits the band taken.
    static constexpr const char* kFaces[] = { "FONT_INGAME_TASK_10", "FONT_INGAME_TASK_9", "FONT_INGAME_TASK_8" };

    // Looks up the faces and both task icons now: missing content raises
    // ResourceManagerException here, not halfway through a frame.
    TasksList();

    // Rebuilds the line from the tasks (an empty pointer raises
    // counted::NullPointerException) and writes each task's panelX and
    // panelWidth.
    void SetTasks(const std::vector<counted::ptr<LevelTask>>& tasks);
    void Draw(Vela::Graphics* graphics) override;

    const std::wstring& GetLine() const { return line; }
    // The face the line is written in.
    Vela::VelaFont* GetLineFont() const { return lineFont; }

private:
    void PlaceTasks(const std::vector<counted::ptr<LevelTask>>& tasks);

    std::wstring line;
    std::vector<Vela::VelaFont*> faces;
    Vela::VelaFont* lineFont = nullptr;
};
