#pragma once

#include "ui/dialogs/NControl.h"
#include "ui/graphics/Color.h"
#include "ui/widgets/Widget.h"

#include <string>

namespace Vela {

class IDialog;
class VelaFont;

// The static text of the XML dialogs (type "text"): one word-wrapped text
// in its own font, colour and alpha, aligned both ways in the rectangle and
// shifted by a fixed offset. The two characters backslash and 'n' become a
// line break. It never takes the mouse or the focus.
class NText : public Widget, public NControl {
public:
    // A text made by code (a progress bar's caption).
    NText();
    NText(const counted::ptr<XmlControl>& description, IDialog* owner);

    // Leaves the text id and the dirty flag alone.
    void SetText(const std::wstring& newText);
    // Reloads the text from the text id when there is one.
    void RefreshTexts() override;
    void Move(int newX, int newY) override;
    virtual void MoveBy(int dx, int dy);
    void Draw(Graphics* graphics) override;

    std::string id;
    std::string textId;
    int alpha = 255;
    std::wstring text;
    // Its alpha is not used: `alpha` is.
    Color textColor { 0, 0, 0, 255 };
    int hAlign = -1; // -1 left, 0 centred, 1 right, other: nothing drawn
    int vAlign = -1; // 0 centred, 1 bottom, other top
    VelaFont* font = nullptr;
    int textShiftX = 0;
    int textShiftY = 0;

private:
    void Configure(const XmlStyle& style);
    void ApplyFont(const XmlStyle& style);
    int MeasuredHeight();
};

} // namespace Vela
