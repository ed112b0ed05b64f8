#pragma once

#include "tools/contentcheck/FaultList.h"
#include "tools/contentcheck/TextBoxTable.h"
#include "tools/contentcheck/TextRoom.h"

#include <map>
#include <string>
#include <vector>

class ContentIndex;
namespace Vela {
class NControl;
}

// Draws every text of every string table, with the game's fonts and layout
// code, into the box that shows it, and reports each text wider or taller
// than its box, naming the key, the table, the box and by how much: the
// dialogs' own texts in the controls that name them, the texts the code
// sets where text_boxes.txt says it shows them (a key it places nowhere is
// a fault too), and each level's task line at its longest and the task list
// of its loading page.
class TextFitCheck {
public:
    // boxesPath: the table of where the code shows its texts.
    static void Run(const ContentIndex& index, const std::string& boxesPath, const std::vector<std::string>& levels,
                    FaultList& faults);

private:
    TextFitCheck(const TextBoxTable& table, FaultList& faults) : table(table), faults(faults) {}

    void CheckLanguage(const std::string& tablePath, const std::vector<std::string>& levels);
    void BuildDialogs();
    void MeasureControls(const std::string& layout, Vela::NControl& parent);
    void AddDialogRoom(const TextRoom& room, const std::string& textId, const std::wstring& text);
    void CheckKey(const std::string& key);
    void CheckLevel(const std::string& name);
    void Report(const std::string& what, const TextRoom& room, const std::wstring& text);

    void AddFixedRooms();
    const TextRoom* Room(const std::string& box) const;

    const TextBoxTable& table;
    FaultList& faults;
    std::string language; // the table being drawn
    std::map<std::string, TextRoom> rooms;
    std::map<std::string, std::string> dialogKeys; // text id -> the first control that shows it
};
