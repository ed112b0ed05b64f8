#include "game/frontend/hud/TasksList.h"

#include "framework/media/VelaFont.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/LevelTask.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

TasksList::TasksList() : font(Vela::GetFontById("FONT_INGAME_TASK_10"))
{
    Vela::GetImageById("IMG_II_TASK_I", true);
    Vela::GetImageById("IMG_II_TASK_C", true);
    clip = false;
    mouseVisible = false;
}

void TasksList::SetTasks(const std::vector<counted::ptr<LevelTask>>& tasks)
{
    line.clear();
    int left = x + kFirstTaskOffset;
    for (const counted::ptr<LevelTask>& entry : tasks) {
        LevelTask& task = *entry;
        // Open tasks stand out in white; done ones fall back to black.
        task.FormatText(kWhite, std::wstring(kDoneIcon) + L" " + kBlack, std::wstring(kOpenIcon) + L" ");
        line += task.line;
        task.panelX = left;
        task.panelWidth = std::max(0, font->StringWidth(task.line));
        left += task.panelWidth;
    }
}

void TasksList::Draw(Vela::Graphics* graphics)
{
    graphics->SetColorCodes(true);
    graphics->SetFont(font);
    graphics->WriteString(line, kTextLeft, (kBandHeight - font->GetHeight()) / 2, -1, Vela::Graphics::kJustifyLeft);
    graphics->SetColorCodes(false);
}
