/*
 * Joins the texts of all tasks into one string with colour codes and inline icons, then picks a
 * face for it. SetTasks does the measuring and Draw only writes the stored result, so a changed
 * task shows once SetTasks runs again.
 */
#include "game/frontend/hud/TasksList.h"

#include "framework/media/VelaFont.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/LevelTask.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

TasksList::TasksList()
{
    for (const char* id : kFaces)
        faces.push_back(Vela::GetFontById(id));
    lineFont = faces.front();
    Vela::GetImageById("IMG_II_TASK_I", true);
    Vela::GetImageById("IMG_II_TASK_C", true);
    clip = false;
    mouseVisible = false;
}

void TasksList::SetTasks(const std::vector<counted::ptr<LevelTask>>& tasks)
{
    line.clear();
    for (const counted::ptr<LevelTask>& entry : tasks) {
        LevelTask& task = *entry;
        // Open tasks stand out in white; done ones fall back to black.
        task.FormatText(kWhite, std::wstring(kDoneIcon) + L" " + kBlack, std::wstring(kOpenIcon) + L" ");
        line += task.line;
    }
    // The last face is the fallback: a line wider than 1004 in all of them is still written in it
    // and runs past the right margin.
    lineFont = faces.back();
    for (Vela::VelaFont* face : faces) {
        if (face->StringWidth(line) <= kLineRoom) {
            lineFont = face;
            break;
        }
    }
    // Must follow the choice of face, since the widths are measured in lineFont.
    PlaceTasks(tasks);
}

void TasksList::PlaceTasks(const std::vector<counted::ptr<LevelTask>>& tasks)
{
    // Based on x at this moment, so moving the list later leaves the tasks' positions behind. With
    // x 0 and widths 100 and 80, the tasks get panelX 16 and 116.
    int left = x + kFirstTaskOffset;
    for (const counted::ptr<LevelTask>& entry : tasks) {
        entry->panelX = left;
        entry->panelWidth = std::max(0, lineFont->StringWidth(entry->line));
        left += entry->panelWidth;
    }
}

void TasksList::Draw(Vela::Graphics* graphics)
{
    graphics->SetColorCodes(true);
    graphics->SetFont(lineFont);
    graphics->WriteString(line, kTextLeft, (kBandHeight - lineFont->GetHeight()) / 2, -1,
                          Vela::Graphics::kJustifyLeft);
    // Switched off again so that later text on the same graphics is not read for colour codes.
    graphics->SetColorCodes(false);
}
