#pragma once

#include "game/board/levels/LevelDescription.h"

#include <string>

// One level's tasks as the head-up display's task line and the loading page
// show them, in the string table in use: the task line at its longest
// (each task in whichever of its states is widest: open with the longest
// count of what is left, or done) and the loading page's list.
class TaskLineFit {
public:
    explicit TaskLineFit(const std::string& levelName);

    bool Loaded() const { return loaded; }
    std::wstring LongestLine();
    std::wstring LoadingPageText() const { return level.FormatTasksText(); }
    // The text ids of the tasks, for the report.
    std::string Keys() const;

private:
    void AddRoadTask();
    static std::wstring LongestForm(LevelTask& task);

    LevelDescription level;
    std::vector<counted::ptr<LevelTask>> tasks;
    std::vector<std::string> keys;
    int number = 0;
    bool loaded = false;
};
