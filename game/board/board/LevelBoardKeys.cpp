/*
 * Handles the developer keys, which switch debug views, change the level clock or add to the
 * stock. Nothing happens unless the host reports developer mode. The completion cheats first set
 * the remaining time, which decides between a plain and an expert result, and then let the clock
 * check the tasks.
 */
#include "game/board/board/LevelBoard.h"

#include "game/board/managers/ILevelClock.h"
#include "game/board/stock/Resources.h"

void LevelBoard::KeyChar(int character)
{
    // Only capital letters in this range pass; lower-case letters are above 'V' and are ignored.
    if (!host->IsDeveloperMode() || character < 'B' || character > 'V')
        return;
    switch (character) {
    case 'B':
        showBounds = !showBounds;
        break;
    case 'C':
        reachView = !reachView;
        break;
    case 'D':
        CheatDefeatLevel();
        break;
    case 'E':
        CheatCompleteLevelExpert();
        break;
    case 'F': {
        ILevelClock& level = Clock_();
        level.SetSpeedBoost(!level.IsSpeedBoost());
        // The state is read back from the clock, so the log tells what is really set.
        CheatLog(level.IsSpeedBoost() ? "CHEAT: speed boost bonus enabled (F)"
                                      : "-CHEAT: speed boost bonus disabled (F)");
        break;
    }
    case 'I':
        layeredDrawing = !layeredDrawing;
        break;
    case 'R':
        CheatAddResources();
        break;
    case 'T':
        showTiles = !showTiles;
        break;
    case 'V':
        CheatCompleteLevel();
        break;
    default:
        break;
    }
}

void LevelBoard::SetRemainingFraction(float fraction)
{
    // The single-precision factor times the total in double, truncated: 0.9
    // of 600000 leaves 539999.
    ILevelClock& level = Clock_();
    level.SetRemainingTime(static_cast<int32_t>(static_cast<double>(level.GetTotalTime()) * fraction));
}

// Leaves a tenth of the time, 60000 of 600000, and does not end the level itself.
void LevelBoard::CheatDefeatLevel()
{
    SetRemainingFraction(0.1f);
    CheatLog("CHEAT: defeat level (D)");
}

void LevelBoard::CheatCompleteLevel()
{
    // A tenth lies below the 0.246 limit of IsExpertResult, so the win counts as plain. The time
    // must be set before the tasks are checked.
    SetRemainingFraction(0.1f);
    Clock_().CheckTasks();
    CheatLog("CHEAT: complete level (V)");
}

void LevelBoard::CheatCompleteLevelExpert()
{
    // Nine tenths lies above the expert limit.
    SetRemainingFraction(0.9f);
    Clock_().CheckTasks();
    CheatLog("CHEAT: complete level expert (E)");
}

void LevelBoard::CheatAddResources()
{
    Resources::Instance().Add(10, 10, 10, 10, 10);
    CheatLog("CHEAT: add resources (R)");
}

void LevelBoard::CheatLog(const std::string& line)
{
    host->Log(line);
}
