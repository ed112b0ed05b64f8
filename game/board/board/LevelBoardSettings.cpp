/*
 * Reads the level's settings and combines them with running bonuses, building boosts and the
 * developer speed boost into the factors that units work with. A missing setting reads as zero,
 * false or an empty string. In the speed methods the developer boost counts like a running bonus,
 * and either one replaces the building boost. The tooltip methods pass through to the scene, and
 * dropping a tooltip also informs the interaction rules.
 */
#include "game/board/board/LevelBoard.h"

#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IBuildingBoosts.h"
#include "game/board/managers/IInteractionRules.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/managers/ILevelDataUser.h"

namespace {

// Returns null for a missing level, an unknown name and an empty entry alike, so the getters need
// one check. The pointer belongs to the level's settings and must not outlive them.
const Vela::XmlAttribute* FindSetting(const LevelDescription* level, const std::string& name)
{
    if (!level)
        return nullptr;
    auto it = level->settings.find(name);
    return it == level->settings.end() || !it->second.IsValid() ? nullptr : it->second.operator->();
}

} // namespace

// Tells a setting that is absent from one that is present with the value 0, which the getters
// cannot do.
bool LevelBoard::HasLevelSetting(const std::string& name) const
{
    return FindSetting(settingsSource, name) != nullptr;
}

int32_t LevelBoard::GetLevelSettingInt(const std::string& name) const
{
    const Vela::XmlAttribute* value = FindSetting(settingsSource, name);
    return value ? value->AsInt() : 0;
}

bool LevelBoard::GetLevelSettingBool(const std::string& name) const
{
    const Vela::XmlAttribute* value = FindSetting(settingsSource, name);
    return value ? value->AsBool() : false;
}

float LevelBoard::GetLevelSettingFloat(const std::string& name) const
{
    const Vela::XmlAttribute* value = FindSetting(settingsSource, name);
    return value ? value->AsFloat() : 0.0f;
}

std::string LevelBoard::GetLevelSettingString(const std::string& name) const
{
    const Vela::XmlAttribute* value = FindSetting(settingsSource, name);
    return value ? value->AsString() : std::string();
}

bool LevelBoard::IsBonusActive(int kind)
{
    // Only the first slot of the kind counts, running or not.
    for (const BonusSlot& slot : Clock_().GetBonusSlots())
        if (slot.kind == kind)
            return slot.remainingMs > 0.0f;
    return false;
}

float LevelBoard::GetMoveSpeedFactor()
{
    ILevelClock& level = Clock_();
    // The doubling replaces the workshop boost instead of adding to it: a boost of 0.25 gives
    // 1.25, but with the bonus running the factor is 2.0, not 2.25.
    if ((host->IsDeveloperMode() && level.IsSpeedBoost()) || IsBonusActive(4))
        return 2.0f;
    return 1.0f + Buildings().GetWorkshopBoost();
}

float LevelBoard::GetActionSpeedFactor()
{
    ILevelClock& level = Clock_();
    // The same rule as for moving, with bonus kind 5 and the blacksmith's boost.
    if ((host->IsDeveloperMode() && level.IsSpeedBoost()) || IsBonusActive(5))
        return 2.0f;
    return 1.0f + Buildings().GetBlacksmithBoost();
}

int32_t LevelBoard::GetCarryBonus()
{
    // The bonus and the store add up: a running bonus with a store value of 2 gives 3.
    const int32_t carry = IsBonusActive(3) ? 1 : 0;
    return carry + Buildings().GetStoreAddValue();
}

// An active animal is enough when the caller asks for animals; otherwise the boost or bonus kind 1
// decides. No bonus is 0.0 here, while the speed factors above rest at 1.0.
float LevelBoard::GetBonusSpeed(bool animalFlag)
{
    if (animalFlag && QueryAnimalsManagerFlag())
        return GetLevelSettingFloat("bonus_speed");
    ILevelClock& level = Clock_();
    if ((host->IsDeveloperMode() && level.IsSpeedBoost()) || IsBonusActive(1))
        return GetLevelSettingFloat("bonus_speed");
    return 0.0f;
}

bool LevelBoard::QueryAnimalsManagerFlag()
{
    // A manager that is absent or of another type counts as having no active animal.
    auto* animals = dynamic_cast<IAnimalsSource*>(RawPtr(GetAnimalsManager()));
    return animals && animals->HasActiveAnimal();
}

void LevelBoard::ShowTooltipOverRect(int x, int y, int width, int height, int background, const std::wstring& text)
{
    scene->ShowTooltipOverRect(x, y, width, height, background, text);
}

void LevelBoard::ShowTooltipAt(int x, int y, int background, const std::wstring& text)
{
    scene->ShowTooltipAt(x, y, background, text);
}

void LevelBoard::DropTooltip()
{
    scene->ClearTooltip();
    // The rules are told after the scene has cleared the tooltip. Without an interaction manager
    // this step is skipped.
    if (auto* rules = dynamic_cast<IInteractionRules*>(RawPtr(GetManager(ManagerSlot::Interaction))))
        rules->TooltipDropped();
}

void LevelBoard::SetPaused(bool on)
{
    paused = on;
    // Pausing takes the tooltip away, and resuming does not bring it back.
    if (on)
        DropTooltip();
}

Vela::TooltipText LevelBoard::GetEpisodeTip()
{
    // The fog tip serves each episode not named below. The key also yields the body text: "EP02"
    // reads GAME_WATER_TIP for the head and GAME_WATER_TIP_TEXT for the lines.
    std::string title = "GAME_FOG_TIP";
    if (episode == "EP02")
        title = "GAME_WATER_TIP";
    else if (episode == "EP04")
        title = "GAME_FIRE_TIP";
    Vela::TooltipText tip;
    tip.text = host->GetText("HEAD_COLOR") + host->GetText(title) + L"\n" + host->GetText("LINES_COLOR") +
               host->GetText(title + "_TEXT");
    tip.backgroundIndex = 1;
    return tip;
}
