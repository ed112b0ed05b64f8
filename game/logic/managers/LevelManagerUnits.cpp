#include "game/logic/managers/LevelManager.h"

#include "game/board/board/LevelBoard.h"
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
    // The gates' overlay belongs to the gate kind, which does not draw one
    // yet: the township's completion changes nothing on them.
}
