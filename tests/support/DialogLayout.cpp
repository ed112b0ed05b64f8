/*
 * Works out screen positions from the layout XML without running the game's dialog code. A public
 * query finds the dialog by id and turns its rectangle into a box in screen coordinates; for a
 * control, FindIn then walks the dialog's controls, offsetting each by that box or handing column
 * panels to ColumnChild. Sizes that cannot be worked out travel as -1 until the centre queries
 * turn them into an invalid point. Missing nodes and attributes need few checks, because pugixml
 * answers them with empty values.
 */
#include "tests/support/DialogLayout.h"

#include <cstdlib>
#include <cstring>

namespace k3test {

namespace {

// A plain number, or the size of the parent or of the screen; -1 otherwise
// ("image" sizes come from pictures this reader does not load).
int Length(const pugi::xml_attribute& value, int parent, int screen)
{
    const char* text = value.value();
    if (std::strcmp(text, "parent") == 0)
        return parent;
    if (std::strcmp(text, "screen") == 0)
        return screen;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // The whole text must be a number: "120" gives 120, while "12px" and an absent attribute give
    // -1.
    return (*text != '\0' && *end == '\0') ? int(number) : -1;
}

} // namespace

// The document is declared before the flag, so it is already constructed when the flag's
// initializer loads the file into it.
DialogLayout::DialogLayout(const std::string& path) : loaded(bool(document.load_file(path.c_str()))) {}

pugi::xml_node DialogLayout::Style(const pugi::xml_node& node) const
{
    const char* name = node.attribute("style").value();
    if (*name == '\0')
        return {};
    return document.child("root").child("styles").find_child_by_attribute("style", "name", name);
}

DialogLayout::Box DialogLayout::DialogBox(const pugi::xml_node& dialog) const
{
    const pugi::xml_node rect = dialog.child("rect");
    Box box;
    box.w = Length(rect.attribute("w"), kScreenWidth, kScreenWidth);
    box.h = Length(rect.attribute("h"), kScreenHeight, kScreenHeight);
    const bool centredX = std::strcmp(rect.attribute("x").value(), "center_screen") == 0;
    const bool centredY = std::strcmp(rect.attribute("y").value(), "center_screen") == 0;
    // A dialog 400 wide and centred starts at (1024 - 400) / 2 = 312; otherwise x is read as a
    // number, 0 when absent.
    box.x = centredX ? (kScreenWidth - box.w) / 2 : rect.attribute("x").as_int();
    box.y = centredY ? (kScreenHeight - box.h) / 2 : rect.attribute("y").as_int();
    return box;
}

// The control's own rectangle wins over its style's, attribute by attribute.
DialogLayout::Box DialogLayout::ControlBox(const pugi::xml_node& control, const Box& parent) const
{
    const pugi::xml_node own = control.child("rect");
    const pugi::xml_node styled = Style(control).child("rect");
    // A control whose rect gives only x still takes y, w and h from its style.
    auto pick = [&](const char* name) { return own.attribute(name) ? own.attribute(name) : styled.attribute(name); };
    Box box;
    box.x = parent.x + pick("x").as_int();
    box.y = parent.y + pick("y").as_int();
    box.w = Length(pick("w"), parent.w, kScreenWidth);
    box.h = Length(pick("h"), parent.h, kScreenHeight);
    return box;
}

// A column panel stacks its children with its gap, the column centred in
// the panel's height and each child in its width.
DialogLayout::Box DialogLayout::ColumnChild(const pugi::xml_node& panel, const Box& panelBox,
                                            const std::string& controlId) const
{
    const int gap = panel.attribute("gap").as_int();
    int column = 0;
    int count = 0;
    for (const pugi::xml_node child : panel.child("controls").children("control")) {
        // Only the height matters in this pass, so an empty parent box will do.
        column += ControlBox(child, {}).h;
        count++;
    }
    // Gaps lie between children only: three children have two, and an empty panel has none.
    column += gap * (count > 0 ? count - 1 : 0);
    // With a panel at y 100, 200 high, gap 10 and three children 40 high, the column is 140 and
    // starts at 130; the next children start at 180 and 230.
    int top = panelBox.y + (panelBox.h - column) / 2;
    for (const pugi::xml_node child : panel.child("controls").children("control")) {
        Box box = ControlBox(child, {});
        if (controlId == child.attribute("id").value()) {
            // The child's own x and y are replaced here, since the panel decides the place.
            box.x = panelBox.x + (panelBox.w - box.w) / 2;
            box.y = top;
            return box;
        }
        top += box.h + gap;
    }
    return { 0, 0, -1, -1 };
}

bool DialogLayout::FindIn(const pugi::xml_node& controls, const Box& parent, const std::string& controlId,
                          Box& found) const
{
    for (const pugi::xml_node control : controls.children("control")) {
        const Box box = ControlBox(control, parent);
        if (controlId == control.attribute("id").value()) {
            found = box;
            return true;
        }
        // Only a panel's direct children are searched, and their place comes from the stacking
        // rather than from their own rectangles.
        if (std::strcmp(control.attribute("type").value(), "vpanel") == 0
            && control.child("controls").find_child_by_attribute("control", "id", controlId.c_str())) {
            found = ColumnChild(control, box, controlId);
            return true;
        }
    }
    return false;
}

ScreenPoint DialogLayout::ControlCentre(const std::string& dialogId, const std::string& controlId) const
{
    const pugi::xml_node dialog
        = document.child("root").child("dialogs").find_child_by_attribute("dialog", "id", dialogId.c_str());
    if (!dialog)
        return {};
    Box box;
    // A negative size is refused here because halving it would still yield a believable point.
    if (!FindIn(dialog.child("controls"), DialogBox(dialog), controlId, box) || box.w < 0 || box.h < 0)
        return {};
    return { box.x + box.w / 2, box.y + box.h / 2 };
}

ScreenPoint DialogLayout::DialogCorner(const std::string& dialogId) const
{
    const pugi::xml_node dialog
        = document.child("root").child("dialogs").find_child_by_attribute("dialog", "id", dialogId.c_str());
    if (!dialog)
        return {};
    const Box box = DialogBox(dialog);
    return { box.x, box.y };
}

ScreenPoint DialogLayout::DialogCentre(const std::string& dialogId) const
{
    const pugi::xml_node dialog
        = document.child("root").child("dialogs").find_child_by_attribute("dialog", "id", dialogId.c_str());
    if (!dialog)
        return {};
    const Box box = DialogBox(dialog);
    return box.w < 0 || box.h < 0 ? ScreenPoint {} : ScreenPoint { box.x + box.w / 2, box.y + box.h / 2 };
}

} // namespace k3test
