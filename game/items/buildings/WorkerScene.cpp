/*
 * Builds and runs a random sequence of two animation parts. SetParts stores the descriptions and
 * makes the parts, Build queues them, and the end notice, passed on by the owner, leads back to
 * Build. Run must be called on each update to start, pause and step the animator.
 */
#include "game/items/buildings/WorkerScene.h"

#include "framework/util/MersenneTwister.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/KindLooks.h"
#include "toolkit/anim/AnimOncePart.h"

namespace {
constexpr const char* kAnimatorName = "animator";
} // namespace

WorkerScene::WorkerScene(IMultiAnimObjectListener* owner)
{
    animator.SetName(kAnimatorName);
    animator.listener = owner;
    // The sequence must end to be built again with new counts.
    animator.loop = false;
}

void WorkerScene::SetParts(const ScenePart& first, const ScenePart& second)
{
    descriptions[0] = first;
    descriptions[1] = second;
    parts[0] = MakePart(first);
    parts[1] = MakePart(second);
    Build();
}

counted::ptr<AbstractAnimPart> WorkerScene::MakePart(const ScenePart& description) const
{
    auto* part = new AnimOncePart(description.image, 0);
    for (const auto& [frame, ms] : description.holds)
        part->AddPause(frame, ms);
    part->soundId = description.soundId;
    part->soundFrame1 = description.soundFrame;
    return counted::ptr<AbstractAnimPart>(part);
}

void WorkerScene::Build()
{
    animator.Reset();
    // OnPartFinished recognises the animator by this name, so it is set again after the reset.
    animator.SetName(kAnimatorName);
    for (int i = 0; i < 2; i++) {
        // With draws of 4 and 6, the first part is queued four times, then the second six times.
        counts[i] = Vela::RandInt(descriptions[i].minTimes, descriptions[i].maxTimes);
        for (int32_t n = 0; n < counts[i]; n++)
            animator.AddPart(parts[i]);
    }
}

void WorkerScene::OnPartFinished(const std::string& objectName, const counted::ptr<AbstractAnimPart>& part)
{
    // A notice with a valid part is ignored, since the sequence has not ended yet.
    if (objectName == kAnimatorName && !part.IsValid())
        Build();
}

void WorkerScene::Run(bool shown, LevelItem& item, int32_t ms)
{
    if (shown) {
        // Build does not call Play, so this check starts an animator that is not running after a
        // rebuild.
        if (!animator.IsRunning())
            animator.Play();
    } else if (animator.IsRunning()) {
        animator.Pause();
    }
    // A change of shown puts the item's own cel back to 0, while the animator is only paused.
    kindlooks::SetItemAnimation(item, shown);
    animator.Update(ms);
}

void WorkerScene::Draw(Vela::Graphics* graphics, const LevelItem& item)
{
    animator.x = static_cast<float>(item.pixelX + item.unitAnimCenter.x);
    animator.y = static_cast<float>(item.pixelY + item.unitAnimCenter.y);
    animator.Draw(graphics);
}
