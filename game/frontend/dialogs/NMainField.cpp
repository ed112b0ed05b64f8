#include "game/frontend/dialogs/NMainField.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/dialogs/NDialog.h"
#include "ui/graphics/Graphics.h"

namespace {
constexpr int kShimmerPeriod = 82;
constexpr float kShimmerStepMax = 4;
constexpr float kShimmerMax = 255;
} // namespace

NMainField::NMainField(Vela::NDialog* ownerDialog)
    : ownerDialog(ownerDialog),
      sky(Vela::GetImageById("IMAGE_MAIN_SKY", true)),
      persons(Vela::GetImageById("IMAGE_MAIN_PERS", true)),
      front(Vela::GetImageById("IMAGE_MAIN_FRONT", true))
{
    owner = ownerDialog;
    name = kId;
    // A picture only: presses go to the buttons over it.
    mouseVisible = false;
    Resize(0, 0, 1024, 768);
    modeRibbon.font = Vela::GetFontById("FONT_INGAME_BUTT_12");
    modeRibbon.Show(0, 512, 94, true, L"");
    modeRibbon.textOffsetY = -9;
    greetingRibbon.font = Vela::GetFontById("FONT_MENU_BROWN_14");
    greetingRibbon.Show(0, 512, 130, true, L"");
    RefreshPlayerTexts();
}

const char* NMainField::ModeTextKey(const ProfileRecord& record)
{
    // Easy before hard here, unlike the record's own mode block: a profile
    // with both flags reads "easy" while it plays the hard block.
    if (!record.timed)
        return "RELAX_MODE";
    if (record.easy)
        return "EASY_MODE";
    if (record.hard)
        return "HARD_MODE";
    return "NORMAL_MODE";
}

std::wstring NMainField::GetModeText(const ProfileRecord& record)
{
    return Vela::GetStringById(ModeTextKey(record));
}

std::wstring NMainField::GetGreetingText(const std::wstring& playerName)
{
    if (playerName.empty())
        return Vela::GetStringById("HELLO_TEMP");
    return Vela::GetStringById("HELLO") + L" " + playerName + Vela::GetStringById("HELLO_EXCLAMATION");
}

bool NMainField::OwnerVisible() const
{
    return ownerDialog && ownerDialog->visible;
}

void NMainField::Update()
{
    if (!OwnerVisible())
        return;
    Widget::Update();
    StepShimmer();
    RefreshPlayerTexts();
    modeRibbon.Update(kStepMs);
    greetingRibbon.Update(kStepMs);
    MarkDirty();
}

void NMainField::StepShimmer()
{
    updateCount++;
    if (updateCount % kShimmerPeriod == 0)
        shimmerStep = Vela::RandFloat(-kShimmerStepMax, kShimmerStepMax);
    shimmer += shimmerStep;
    if (shimmer > kShimmerMax) {
        shimmer = kShimmerMax;
        shimmerStep = -shimmerStep;
    } else if (shimmer < 0) {
        shimmer = 0;
        shimmerStep = -shimmerStep;
    }
}

// Both ribbons follow the current player at every step: the players dialog
// over the menu makes, renames and removes players while the menu shows.
void NMainField::RefreshPlayerTexts()
{
    ProfileManager* profiles = CurrentProfiles();
    const std::wstring name = profiles ? profiles->GetCurrentName() : std::wstring();
    // Without a current player the record is a removed player's.
    modeRibbon.SetText(name.empty() ? std::wstring() : GetModeText(profiles->GetRecord()));
    greetingRibbon.SetText(GetGreetingText(name));
}

void NMainField::Draw(Vela::Graphics* graphics)
{
    if (!OwnerVisible())
        return;
    if (!layersTried)
        layers.Plan(sky, { persons, front });
    layersTried = true;
    const bool inParts = layers.Applies(graphics);
    // The persons and the front hide half the sky, and the front the
    // persons' feet: said first, what they hide is not shaded only to be
    // painted over.
    graphics->CoverAhead(persons, 0, 0);
    graphics->CoverAhead(front, 0, 0);
    // The sky with itself added on top, in a brightness that drifts.
    BackdropLayers::Draw(graphics, inParts ? &layers.BackParts() : nullptr,
                         [&] { graphics->DrawImageBrightened(sky, 0, 0, static_cast<int>(shimmer * 0.5f)); });
    BackdropLayers::Draw(graphics, inParts ? &layers.CoverParts(0) : nullptr,
                         [&] { graphics->DrawImage(persons, 0, 0); });
    modeRibbon.Draw(graphics);
    greetingRibbon.Draw(graphics);
    BackdropLayers::Draw(graphics, inParts ? &layers.CoverParts(1) : nullptr, [&] { graphics->DrawImage(front, 0, 0); });
}

void NMainField::RefreshTexts()
{
    Widget::RefreshTexts();
    RefreshPlayerTexts();
}
