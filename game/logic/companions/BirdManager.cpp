/*
 * Sends one bird at a time across the screen, with a pause between flights and a shadow drawn
 * along with it. Init or InitWithLevel chooses the template and Setup reads it; as long as there
 * is no image, Update and Draw do nothing. Otherwise Update either waits or flies: StartFlight
 * picks a bird, builds its animation and sets it at an edge, Fly moves it, and once HasLeftScreen
 * says so ResetFlight begins the next pause.
 */
#include "game/logic/companions/BirdManager.h"

#include "framework/app/FatalError.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/board/IBoardQueries.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelDescription.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"

#include <numeric>

namespace {

constexpr int32_t kHeldFrame = 2;
constexpr int32_t kHoldMinMs = 1500;
constexpr int32_t kHoldMaxMs = 3000;
constexpr int32_t kPauseHoldMs = 5000;
constexpr int32_t kPlainParts = 3;
constexpr int32_t kUpperStartMax = 359;
constexpr int32_t kLowerStartMax = 718;

// The sheet's rows hold the first two directions the other way round.
int32_t RowOfDirection(int32_t direction)
{
    return direction == 0 ? 1 : direction == 1 ? 0 : direction;
}

} // namespace

BirdManager::BirdManager() : animation(std::make_unique<MultiAnimObject>()) {}

BirdManager::~BirdManager() = default;

void BirdManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    birds.clear();
    image = nullptr;
    std::string name = "bird";
    if (queries->GetEpisode() == "EP01")
        name = queries->GetLevelIndex() == 6 ? "" : "bird_first";
    else if (queries->GetEpisode() == "EP02")
        name.clear();
    // An empty name, as in EP02, skips Setup and leaves image null, which keeps the manager idle
    // for the level.
    if (!name.empty())
        Setup(name, queries->GetTemplate(name));
}

void BirdManager::InitWithLevel(const LevelDescription& description)
{
    // Takes the template straight from the description, without asking for the episode and without
    // running BaseManager::Init.
    birds.clear();
    image = nullptr;
    Setup("bird", description.GetTemplate("bird"));
}

void BirdManager::Setup(const std::string& templateName, const counted::ptr<ItemTemplate>& birdTemplate)
{
    if (!birdTemplate.IsValid())
        Vela::FatalError("BirdManager: the level data has no template '" + templateName + "'");
    startLatency = birdTemplate->GetGameValueInt("start_latency");
    pauseMin = birdTemplate->GetGameValueInt("no_anim_time_min");
    pauseMax = birdTemplate->GetGameValueInt("no_anim_time_max");
    animCount = birdTemplate->GetGameValueInt("anim_count");
    image = Vela::GetImageById(birdTemplate->GetAttribute("image"), true);
    shadow = Vela::GetImageById(birdTemplate->GetAttribute("image_shadow"), true);
    // ResetFlight draws a random pause, so start_latency has to be put in after it; the other way
    // round the first wait would be lost.
    ResetFlight();
    pause = startLatency;
    birds.push_back({image, -1, shadow});
}

void BirdManager::ResetFlight()
{
    flying = false;
    pause = Vela::RandInt(pauseMin, pauseMax);
    waited = 0;
    stepHistory.clear();
}

void BirdManager::Update(int dt)
{
    if (!image)
        return;
    if (!flying) {
        // Tested before the time is added, so the flight starts one update after the pause is
        // filled: with a pause of 100 and updates of 40 ms the count goes 40, 80, 120 and the
        // fourth update starts it.
        if (waited >= pause)
            StartFlight(Vela::RandInt(0, 3));
        else
            waited += dt;
        return;
    }
    Fly(dt);
    if (HasLeftScreen())
        ResetFlight();
}

// The mean of the last steps smooths uneven frames.
void BirdManager::Fly(int dt)
{
    animation->Update(dt);
    if (stepHistory.size() > kHistoryLimit)
        stepHistory.erase(stepHistory.begin());
    stepHistory.push_back(static_cast<float>(dt) / 1000.0f);
    // The new step is already in, so the size is at least 1. Steps of 16, 16 and 40 ms average 24
    // ms, and the bird moves by 0.024 times its speed per second.
    const float step = std::accumulate(stepHistory.begin(), stepHistory.end(), 0.0f)
                       / static_cast<float>(stepHistory.size());
    animation->x += step * speedX;
    animation->y += step * speedY;
}

// Only the way down or up ends a flight; the sides are never tested.
bool BirdManager::HasLeftScreen() const
{
    // One cel height is added beyond the edge, so the bird is not cut off while part of it may
    // still show. Directions 0 and 1 fly down, 2 and 3 up.
    const float celHeight = static_cast<float>(image->GetCelHeight());
    if (direction <= 1)
        return animation->y > kLowEdge + celHeight;
    return animation->y < kHighEdge - celHeight;
}

void BirdManager::StartFlight(int32_t newDirection)
{
    if (!birds.empty()) {
        current = birds[static_cast<size_t>(Vela::RandInt(0, static_cast<int>(birds.size()) - 1))];
        image = current.image;
        shadow = current.shadow;
    }
    stepHistory.clear();
    direction = newDirection;
    // Set back to the constants for each flight, because PlaceAtEdge flips their signs; without
    // this a flight would start from the signs of the last one.
    speedX = kSpeedX;
    speedY = kSpeedY;
    BuildAnimation();
    flying = true;
    PlaceAtEdge();
    animation->Play();
}

void BirdManager::BuildAnimation()
{
    animation->Reset();
    AnimPartDesc strip;
    strip.image = image;
    counted::ptr<AbstractAnimPart> first(new AnimPart(strip));
    auto& held = static_cast<AnimPart&>(*first);
    held.hold = true;
    // A bird with a pause frame of its own gets this single part, held for a fixed 5000 ms as both
    // limits are equal, and no row is chosen from the direction.
    if (current.pauseFrame >= 0) {
        held.startFrame = current.pauseFrame;
        held.holdMin = held.holdMax = kPauseHoldMs;
        animation->AddPart(first);
        return;
    }
    held.row = RowOfDirection(direction);
    held.startFrame = kHeldFrame;
    held.holdMin = kHoldMinMs;
    held.holdMax = kHoldMaxMs;
    animation->AddPart(first);
    counted::ptr<AbstractAnimPart> plain(new AnimPart(strip));
    // Takes the held part's row, so the bird keeps the look of its direction when the plain parts
    // follow.
    plain->row = held.row;
    for (int32_t i = 0; i < kPlainParts; i++)
        animation->AddPart(plain);
}

void BirdManager::PlaceAtEdge()
{
    const float celWidth = static_cast<float>(image->GetCelWidth());
    // Direction 0 enters from the left going down, 1 from the right going down, 2 from the left
    // going up and 3 from the right going up.
    const bool fromRight = direction == 1 || direction == 3;
    const bool upwards = direction >= 2;
    if (fromRight)
        speedX = -speedX;
    if (upwards)
        speedY = -speedY;
    // The start lies outside the screen, one cel width off the left or right side, so the bird
    // does not pop into view.
    animation->x = fromRight ? celWidth + kScreenWidth : -celWidth;
    animation->y = static_cast<float>(upwards ? Vela::RandInt(kUpperStartMax, kLowerStartMax)
                                              : Vela::RandInt(0, kUpperStartMax));
}

void BirdManager::Draw(Vela::Graphics* graphics)
{
    if (!image)
        return;
    animation->Draw(graphics);
    AbstractAnimPart* part = animation->GetCurrentPart();
    // The shadow copies row and frame from the bird's current part, so without a part there is
    // nothing to draw.
    if (!current.shadow || !part || !animation->IsStarted())
        return;
    // The shadow's sheet has the bird's cel layout: the same cel, far below.
    Vela::Transform identity;
    graphics->DrawImageTransformCell(current.shadow, identity, part->row, part->GetFrame(), animation->x + kShadowDx,
                                     animation->y + kShadowDy);
}
