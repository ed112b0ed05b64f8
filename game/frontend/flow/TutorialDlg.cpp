/*
 * Fills a layout with one picture and one text, then moves it off the area it talks about. It
 * starts transparent to the mouse; Update feeds the click guard until the popup counts as seen,
 * then takes the mouse back and tells the dialog manager.
 */
#include "game/frontend/flow/TutorialDlg.h"

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NText.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Sum of the horizontal and vertical shift between the top left corners. Widening to 64 bits first
// keeps the subtraction from overflowing an int.
int64_t Distance(const Vela::Rect& from, const Vela::Rect& to)
{
    return std::abs(int64_t(from.x) - to.x) + std::abs(int64_t(from.y) - to.y);
}

} // namespace

TutorialDlg::TutorialDlg(Vela::VelaAppBase* application, const std::string& imageId, const std::string& textKey,
                         const Vela::Rect& keepClear)
    : NDialog(application, kLayout, nullptr)
{
    Build();
    counted::ptr<Vela::NControl> picture = FindControl("idTutorialImage");
    // A step may come without a picture (text only); a picture it names must exist.
    auto* image = picture.IsValid() ? dynamic_cast<Vela::NImage*>(picture.operator->()) : nullptr;
    if (image && !imageId.empty())
        image->image = Vela::GetImageById(imageId, true);
    counted::ptr<Vela::NControl> found = FindControl("idTutorialText");
    auto* text = found.IsValid() ? dynamic_cast<Vela::NText*>(found.operator->()) : nullptr;
    if (text && !textKey.empty())
        text->SetText(Vela::GetStringById(textKey));
    // This follows Build so that the layout's own rectangle is the starting place. Only the
    // position changes; the size is passed through.
    if (keepClear.Area() > 0) {
        const Vela::XmlDialogManager* layouts = Vela::XmlDialogManager::Instance();
        const Vela::Rect screen(0, 0, Vela::XmlDialogManager::ScreenWidth(layouts),
                                Vela::XmlDialogManager::ScreenHeight(layouts));
        const Vela::Rect placed = PlaceClearOf(Vela::Rect(x, y, width, height), keepClear, screen);
        Resize(placed.x, placed.y, placed.width, placed.height);
    }
    // It came up in the middle of the player's clicks on the board: until
    // it can have been seen, those go on to the board.
    SetMouseThrough(true);
}

// Tries nine places and keeps the best. On a 1024 x 768 screen a 400 x 300 popup at (312, 234)
// covers all of a 50 x 50 area at (500, 350). Moving up to y 60 still covers 500 pixels; moving
// down to y 460 covers none at distance 226, and beats the sides at distance 304.
Vela::Rect TutorialDlg::PlaceClearOf(const Vela::Rect& popup, const Vela::Rect& keepClear, const Vela::Rect& screen)
{
    const int xs[] = { popup.x, screen.x + kEdgeMargin, screen.x + screen.width - popup.width - kEdgeMargin };
    const int ys[] = { popup.y, screen.y + kTopMargin, screen.y + screen.height - popup.height - kEdgeMargin };
    Vela::Rect best = popup;
    int64_t bestCovered = popup.Intersection(keepClear).Area();
    int64_t bestDistance = 0;
    for (int placeX : xs)
        for (int placeY : ys) {
            const Vela::Rect place(placeX, placeY, popup.width, popup.height);
            const int64_t covered = place.Intersection(keepClear).Area();
            const int64_t distance = Distance(place, popup);
            // Less cover wins before distance does. The layout's place starts as best with
            // distance 0, so a tie never moves the popup.
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = place;
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    return best;
}

void TutorialDlg::Update()
{
    NDialog::Update();
    if (!visible)
        return;
    // The guard is read before and after the step, so the change-over runs in the update where
    // Seen turns true and not in later ones.
    const bool seen = guard.Seen();
    guard.Shown(kUpdateStepMs);
    if (seen || !guard.Seen())
        return;
    SetMouseThrough(false);
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->PopupSeen(this);
}

void TutorialDlg::ButtonPressed(Vela::ButtonWidget* button)
{
    NDialog::ButtonPressed(button);
    guard.Pressed();
}

void TutorialDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    // Released is asked first, whatever the button, so the guard hears the end of each press it
    // was told of.
    if (guard.Released() && button->name == "idContinueBtn")
        CloseDialog(*this);
}

void TutorialDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    // The keys do not ask the guard, so they close the popup even before it counts as seen.
    if (type == "keycode" && (value == "escape" || value == "enter"))
        CloseDialog(*this);
}
