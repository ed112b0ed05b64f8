/*
 * Keeps one process-wide table of maker functions, indexed by slot; registering replaces the
 * slot's entry, and making a manager calls that entry anew each time. Slots index the arrays
 * unchecked, so they must stay below kManagerSlotCount.
 */
#include "game/board/managers/ManagerMakerTable.h"

namespace {

std::array<ManagerMakerTable::Maker, kManagerSlotCount>& Makers()
{
    // Built on the first call, so a static initializer in another source file can already
    // register.
    static std::array<ManagerMakerTable::Maker, kManagerSlotCount> makers;
    return makers;
}

} // namespace

void ManagerMakerTable::Register(ManagerSlot slot, Maker maker)
{
    Makers()[static_cast<size_t>(slot)] = std::move(maker);
}

counted::ptr<BaseManager> ManagerMakerTable::Make(ManagerSlot slot)
{
    const Maker& maker = Makers()[static_cast<size_t>(slot)];
    return maker ? maker() : counted::ptr<BaseManager>();
}

bool ManagerMakerTable::Has(ManagerSlot slot)
{
    return static_cast<bool>(Makers()[static_cast<size_t>(slot)]);
}

const char* ManagerMakerTable::SlotName(ManagerSlot slot)
{
    // Same order as ManagerSlot, whose value is the index.
    static constexpr const char* names[kManagerSlotCount] = {
        "InteractionManager", "BuildingsManager", "UnitsManager", "LevelManager",
        "ResourcesManager",   "AnimalsManager",   "HelpManager",  "BonusManager",
        "TutorialsManager",   "BrokeManager",     "FishManager",  "BirdManager"};
    return names[static_cast<size_t>(slot)];
}

void ManagerMakerTable::Clear()
{
    for (Maker& maker : Makers())
        maker = nullptr;
}
