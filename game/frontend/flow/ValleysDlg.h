#pragma once

#include "game/frontend/flow/AppValleyHost.h"
#include "game/items/ValleyItemOps.h"
#include "ui/dialogs/NDialog.h"

#include <memory>

class NValleyField;

namespace Vela {
class NButton;
}

// The valleys screen: the valley board framed by a dialog with a next and a
// back button. From the map (value 0) only "idBack" shows and leads back to
// the map; after a level result (value 1) only "idNext" shows and leads to
// the episode's closing comics or to the map.
class ValleysDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "ValleysMenu";

    // Raises counted::NullPointerException when the layout lacks "idBack" or
    // "idNext".
    ValleysDlg(Vela::VelaAppBase* application, int value, bool expert);
    ~ValleysDlg() override;

    // Builds the valley board (it loads its own level) and starts the sounds.
    void OnBeforeShow() override;
    void OnShow() override;
    // Drops the board and every control.
    void OnHide() override;
    // The frame's buttons and strips keep their own visibility.
    void SetVisible(bool on) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void KeyDown(int key) override;

    void Next();
    void Back();

    NValleyField* GetValleyField() const { return valleyField; }
    int GetValue() const { return value; }
    bool IsExpert() const { return expert; }

private:
    void ReleaseField();

    int value;
    bool expert;
    Vela::NButton* backButton = nullptr;
    Vela::NButton* nextButton = nullptr;
    // Outlive the board, which keeps references to them.
    std::unique_ptr<AppValleyHost> valleyHost;
    ValleyItemOps valleyItems;
    NValleyField* valleyField = nullptr;
};
