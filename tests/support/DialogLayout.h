#pragma once

#include <pugixml.hpp>

#include <string>

namespace k3test {

struct ScreenPoint {
    int x = -1;
    int y = -1;
    bool Valid() const { return x >= 0 && y >= 0; }
};

// Where the game's layout file (dialogs.xml) puts a control on the
// 1024 x 768 screen, worked out from the same rectangles, styles and column
// panels the game lays its dialogs out by: a test clicks where the layout
// says, not at a number of its own.
class DialogLayout {
public:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // Reads the layout file; Loaded() tells whether it could.
    explicit DialogLayout(const std::string& path);
    bool Loaded() const { return loaded; }
    // The screen point in the middle of the control; invalid when the dialog
    // or the control is missing or its size is not a plain number.
    ScreenPoint ControlCentre(const std::string& dialogId, const std::string& controlId) const;
    // The dialog's top left corner; invalid when the dialog is missing.
    ScreenPoint DialogCorner(const std::string& dialogId) const;
    // The middle of the dialog; invalid when it is missing or its size is
    // not a plain number.
    ScreenPoint DialogCentre(const std::string& dialogId) const;

private:
    struct Box {
        int x = 0, y = 0, w = -1, h = -1;
    };
    Box DialogBox(const pugi::xml_node& dialog) const;
    Box ControlBox(const pugi::xml_node& control, const Box& parent) const;
    bool FindIn(const pugi::xml_node& controls, const Box& parent, const std::string& controlId, Box& found) const;
    Box ColumnChild(const pugi::xml_node& panel, const Box& panelBox, const std::string& controlId) const;
    pugi::xml_node Style(const pugi::xml_node& node) const;

    pugi::xml_document document;
    bool loaded = false;
};

} // namespace k3test
