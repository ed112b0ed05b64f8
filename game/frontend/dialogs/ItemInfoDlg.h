#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

namespace Vela {
class VelaImage;
}

// The information card a worker opens for a new item: its picture and a
// text. Continue, Enter or Escape close it and tell the level (event 78).
class ItemInfoDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "ItemInfoMenu";
    static constexpr int kClosedEvent = 78;

    // The image is not owned. Raises counted::NullPointerException when the
    // layout has no "idTask" text or "idImage" picture.
    ItemInfoDlg(Vela::VelaAppBase* application, const std::wstring& text, Vela::VelaImage* image, int cel);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;

private:
    void Continue();
};
