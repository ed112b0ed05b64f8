/*
 * Fills the process-wide maker table through the logic's own registration, then makes a manager
 * from each companion slot and checks its dynamic type.
 */
#include "game/logic/LogicMakers.h"
#include "game/logic/companions/BirdManager.h"
#include "game/logic/companions/BrokeManager.h"
#include "game/logic/companions/FishManager.h"
#include "game/logic/companions/HelpManager.h"
#include "game/logic/companions/TutorialsManager.h"
#include "game/board/managers/ManagerMakerTable.h"

#include <gtest/gtest.h>

namespace {

template <typename Manager>
bool MakesA(ManagerSlot slot)
{
    // Holds the new manager until the cast below has been checked.
    counted::ptr<BaseManager> made = ManagerMakerTable::Make(slot);
    return dynamic_cast<Manager*>(made.operator->()) != nullptr;
}

TEST(CompanionMakersTest, TheLogicRegistersTheCompanionsInTheirSlots)
{
    RegisterLogicManagers();
    EXPECT_TRUE(MakesA<HelpManager>(ManagerSlot::Help));
    EXPECT_TRUE(MakesA<TutorialsManager>(ManagerSlot::Tutorials));
    EXPECT_TRUE(MakesA<BrokeManager>(ManagerSlot::Broke));
    EXPECT_TRUE(MakesA<FishManager>(ManagerSlot::Fish));
    EXPECT_TRUE(MakesA<BirdManager>(ManagerSlot::Bird));
    // The table outlives this test, so its makers are dropped here; the checks above are EXPECTs,
    // so a failed one still reaches this line.
    ManagerMakerTable::Clear();
}

} // namespace
