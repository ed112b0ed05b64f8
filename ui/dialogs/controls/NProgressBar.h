#pragma once

#include "ui/dialogs/NControl.h"
#include "ui/widgets/Widget.h"

#include <memory>

namespace Vela {

class IDialog;
class NText;
class VelaImage;

// The progress bar of the XML dialogs (types "progressbar", "pbar",
// "progress") and of screens that build one in code: a back cel and, over
// it, the left part of a bar cel as wide as the progress fraction. Its
// caption is a text of its own, a top-level widget placed over the bar.
class NProgressBar : public Widget, public NControl {
public:
    NProgressBar();
    NProgressBar(const counted::ptr<XmlControl>& description, IDialog* owner);
    ~NProgressBar() override;

    // One sheet: row 0 the empty bar, row 1 the full bar. Not owned.
    void SetImage(VelaImage* image);
    // fraction: 0..1.
    void SetProgress(float fraction);

    void AddedToManager(WidgetManager* newManager) override;
    void RemovedFromManager(WidgetManager* oldManager) override;
    // The caption shows and hides with the bar.
    void SetVisible(bool on) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void Draw(Graphics* graphics) override;

    using Widget::Resize;

    int textShiftY = 0;
    int textShiftX = 0;
    VelaImage* barImage = nullptr;
    VelaImage* backImage = nullptr;
    int barCel = 0;
    int backCel = 0;
    float progress = 0;
    std::unique_ptr<NText> caption;

private:
    void Configure(const XmlStyle& style);
    VelaImage* ApplyImages(const XmlStyle& style);
    void ApplyFont(const XmlStyle& style);
};

} // namespace Vela
