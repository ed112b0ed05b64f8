/*
 * Brings the level's fish to life with random pauses in between. Both set-ups end in Setup, which
 * takes over the fish, halts them, fixes the mode and draws the first pause. Update counts the
 * pause and then calls Burst or Jump; Draw shows only the bursts in fire mode and the fish
 * themselves otherwise.
 */
#include "game/logic/companions/FishManager.h"

#include "framework/app/FatalError.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/Animation.h"

void FishManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    std::vector<counted::ptr<BoardItem>> found;
    for (const LevelBoard::ItemPtr& item : board->GetDecorations())
        if (item->IsTypeAndSubtype("animation", "fishes"))
            found.push_back(item);
    Setup(board->GetTemplate(kTemplate), found, board->GetEpisode() == "EP04");
}

void FishManager::InitWithLevel(const LevelDescription& description,
                                const std::vector<counted::ptr<BoardItem>>& items)
{
    Setup(description.GetTemplate(kTemplate), items, true);
}

void FishManager::Setup(const counted::ptr<ItemTemplate>& fishTemplate,
                        const std::vector<counted::ptr<BoardItem>>& items, bool fireMode)
{
    if (!fishTemplate.IsValid())
        Vela::FatalError(std::string("FishManager: the level data has no template '") + kTemplate + "'");
    bursts.DeleteAll();
    fish = items;
    pauseMin = fishTemplate->GetGameValueInt("no_anim_time_min");
    pauseMax = fishTemplate->GetGameValueInt("no_anim_time_max");
    // Fish stand still until their turn comes.
    for (const counted::ptr<BoardItem>& item : fish)
        if (auto* animation = dynamic_cast<Animation*>(RawPtr(item)))
            animation->Halt();
    fire = fireMode;
    pause = DrawPause();
    waited = 0;
}

int32_t FishManager::DrawPause() const
{
    const int32_t drawn = Vela::RandInt(pauseMin, pauseMax);
    // Whole-number halving: a drawn 4001 ms becomes 2000 in fire mode.
    return fire ? drawn / 2 : drawn;
}

void FishManager::Update(int dt)
{
    // The turn comes on the update after the pause has run out: with a pause of 1000 and dt 400,
    // waited goes 400, 800, 1200 and the fourth update acts.
    if (waited < pause) {
        waited += dt;
    } else if (!fish.empty()) {
        // The next pause is drawn before acting, so a turn on which Jump finds no visible fish
        // still costs a full pause.
        pause = DrawPause();
        waited = 0;
        if (fire)
            Burst();
        else
            Jump();
    }
    // Runs during pauses too, so a started burst plays on while the next one is awaited.
    bursts.Update(dt);
}

void FishManager::Burst()
{
    // Needs at least one fish, which Update checks before calling.
    const BoardItem& item = *fish[static_cast<size_t>(Vela::RandInt(0, static_cast<int>(fish.size()) - 1))];
    NSprayEffect* burst = bursts.GetFreeItem();
    // Effects come from a pool and are used again, so the effect is set only on one not loaded
    // yet.
    if (!burst->IsLoaded())
        burst->SetEffect(kBurstEffect, 0, 0);
    const NCell centre = item.GetCenterCell();
    // Cells are 16 pixels wide and 8 leads to the middle: column 10 gives x 168.
    lastBurstX = static_cast<float>(centre.column * 16 + 8);
    lastBurstY = static_cast<float>(centre.row * 16 + 8);
    burst->SetPosition(lastBurstX, lastBurstY);
    burst->Start();
    burstCount++;
}

// Only a fish the player can see jumps.
void FishManager::Jump()
{
    std::vector<Animation*> visible;
    for (const counted::ptr<BoardItem>& item : fish)
        if (auto* animation = dynamic_cast<Animation*>(RawPtr(item)); animation && !IsCovered(*item))
            visible.push_back(animation);
    if (visible.empty())
        return;
    const size_t pick = visible.size() == 1 ? 0 : static_cast<size_t>(Vela::RandInt(0, static_cast<int>(visible.size()) - 1));
    visible[pick]->Replay();
}

bool FishManager::IsCovered(const BoardItem& item) const
{
    // Without a board nothing counts as covered.
    return board && board->GetScene().IsPointCovered(item.centerX, item.centerY);
}

void FishManager::Draw(Vela::Graphics* graphics)
{
    if (fire) {
        bursts.Draw(graphics);
        return;
    }
    for (const counted::ptr<BoardItem>& item : fish)
        item->Draw(graphics);
}
