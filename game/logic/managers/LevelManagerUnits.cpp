/*
 * Scores a collected key when a unit reports itself done, and switches on the overlays of the
 * board's gate_l and gate_r gates. OnUnitDone looks the sender up among the board's units and acts
 * on that unit's target; both methods do nothing without a board.
 */
#include "game/logic/managers/LevelManager.h"

#include "game/board/board/LevelBoard.h"
#include "game/items/buildings/Gate.h"
#include "game/logic/units/BaseUnit.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "toolkit/events/Event.h"

void LevelManager::OnUnitDone(const Event& event)
{
    // Workers post as plain BaseUnit pointers; the units manager owns them.
    auto* units = board ? dynamic_cast<UnitsManager*>(RawPtr(board->GetUnitsManager())) : nullptr;
    if (!units)
        return;
    for (const UnitsManager::UnitPtr& unit : units->GetUnits()) {
        // The sender was posted as a BaseUnit*, and BaseUnit has several bases, so the same unit
        // seen through another base may have another address.
        const BaseUnit* worker = static_cast<const BaseUnit*>(RawPtr(unit));
        if (worker != event.GetSender() || worker->HasNoTarget())
            continue;
        if (worker->GetTargetRef()->IsKind("KEY")) {
            keyTaken = true;
            AddScore("S_key");
        }
        return;
    }
}

void LevelManager::OpenGates()
{
    if (!board)
        return;
    for (const counted::ptr<BoardItem>& item : board->GetItems()) {
        const std::string subtype = item->GetSubtype();
        if (subtype != "gate_l" && subtype != "gate_r")
            continue;
        // A gate subtype on another kind of building has no overlay to show.
        if (auto* gate = dynamic_cast<Gate*>(RawPtr(item)))
            gate->SwitchOverlayOn();
    }
}
