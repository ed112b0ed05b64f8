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
// black. Setting the tasks also tells each task where the line shows it, so
// the task flight knows where to land. Takes no mouse input.
class TasksList : public Vela::Widget {
public:
    static constexpr const wchar_t* kWhite = L"^ffffff^";
    static constexpr const wchar_t* kBlack = L"^000000^";
    static constexpr const wchar_t* kOpenIcon = L"|IMG_II_TASK_I|";
    static constexpr const wchar_t* kDoneIcon = L"|IMG_II_TASK_C|";
    // The line starts this far in from the list's left edge.
    static constexpr int kTextLeft = 10;
    static constexpr int kFirstTaskOffset = 16;
    // The bar's band above its panel that the line is centred in.
    static constexpr int kBandHeight = 14;

    // Looks up "FONT_INGAME_TASK_10" and both task icons now: missing content
    // raises ResourceManagerException here, not halfway through a frame.
    TasksList();

    // Rebuilds the line from the tasks (an empty pointer raises
    // counted::NullPointerException) and writes each task's panelX and
    // panelWidth.
    void SetTasks(const std::vector<counted::ptr<LevelTask>>& tasks);
    void Draw(Vela::Graphics* graphics) override;

    const std::wstring& GetLine() const { return line; }

private:
    std::wstring line;
    Vela::VelaFont* font = nullptr;
};
