/*
 * Advances a unit by one tick and draws its current picture. Update runs the state machine first,
 * picks the picture for the resulting state, turns milliseconds into a cel number, plays a sound
 * if a marked cel was reached, and then moves the unit. Animate leaves cel, previousCel and
 * celsPerRow behind for the sound check and for drawing, so both depend on an earlier tick. Speed
 * and sounds follow the logical state, while the picture follows GetAnimState, which can differ
 * when a transport is in use.
 */
#include "game/logic/units/BaseUnit.h"

#include "framework/media/VelaImage.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/board/LevelBoard.h"
#include "game/logic/units/PictureTiming.h"
#include "ui/graphics/Graphics.h"

// The unit's tick, the animation clock, frame sounds and drawing.

namespace {

bool IsWorkState(int32_t id)
{
    return id == 6 || id == 7 || id == 9 || id == 14 || id == 15;
}

// States whose pictures run at the plain rate whatever the speed factors.
bool IsPlainRateState(int32_t id)
{
    return (id >= 3 && id <= 5) || (id >= 10 && id <= 12) || (id >= 18 && id <= 23) || id == 26 || id == 27
        || (id >= 30 && id <= 40) || id == 44;
}

// Walking and riding states, whose pictures follow the speed bonus.
bool IsBonusPacedState(int32_t id)
{
    // Each of these ids is also in the plain-rate list, so without a bonus its rate is 1. States
    // 10 to 12, 34, 39, 40 and 44 are plain-rate too but take no bonus.
    return (id >= 3 && id <= 5) || (id >= 18 && id <= 23) || id == 26 || id == 27 || (id >= 30 && id <= 33)
        || (id >= 35 && id <= 38);
}

// The row of a two-row sheet seen from the unit's facing (ladders, and the
// transports' passengers).
int32_t LadderRow(int32_t facing)
{
    static constexpr int32_t rows[8] = {1, 0, 0, 0, 1, 2, 0, 2};
    return rows[facing & 7];
}

bool ValidState(int32_t id)
{
    return id >= 0 && id < BaseUnit::kStateCount;
}

} // namespace

void BaseUnit::SetAnimState(int32_t stateId, Vela::VelaImage* picture, int32_t soundA, int32_t soundB,
                            const std::string& sound)
{
    if (!ValidState(stateId))
        return;
    pictures[static_cast<size_t>(stateId)] = picture;
    SetSoundCels(stateId, sound, soundA, soundB);
    if (picture) {
        // Centres the cel on a 16-pixel cell and lifts it by 8: a 40 x 48 cel gives -12 and -24.
        // The offsets are kept per unit, not per state, so the last picture set decides them.
        pictureOffsetX = (16 - picture->GetCelWidth()) / 2;
        pictureOffsetY = (16 - picture->GetCelHeight()) / 2 - 8;
    }
}

void BaseUnit::SetSoundCels(int32_t stateId, const std::string& sound, int32_t soundA, int32_t soundB)
{
    if (!ValidState(stateId))
        return;
    const auto index = static_cast<size_t>(stateId);
    sounds[index] = sound;
    soundFrameA[index] = soundA;
    soundFrameB[index] = soundB;
}

int32_t BaseUnit::GetAnimState() const
{
    if (transportAnim <= 0)
        return state;
    if (!carriesLoad)
        return transportAnim;
    // The balloon has no wood picture: wood rides as a bag.
    if (transportAnim == 26)
        return carriesWater ? 28 : 27;
    // The load selects a picture after the transport's empty one: with transportAnim 18 a bag
    // gives 19, water 20 and wood 21. Water wins if both flags are set.
    return transportAnim + (carriesWater ? 2 : (carriesWood ? 3 : 1));
}

// Rewinds the animation clock, unless the state has no picture. The happy state starts at a random
// tick of the loop, so several happy units need not move in step; state 13 starts five cels in.
void BaseUnit::SetStateAnimation(int32_t stateId)
{
    if (!ValidState(stateId) || !pictures[static_cast<size_t>(stateId)])
        return;
    previousCel = -1;
    cel = 0;
    // The counts are still those of the picture shown before.
    if (stateId == kStateHappy)
        frameCounter = Vela::RandInt(0, ticksPerLoop);
    else if (stateId == 13)
        frameCounter = 5 * ticksPerCel;
    else
        frameCounter = 0;
    frameRemainder = 0;
}

void BaseUnit::Update(int32_t ms)
{
    stateMachine.Update(ms);
    const int32_t shown = GetAnimState();
    Vela::VelaImage* picture = ValidState(shown) ? pictures[static_cast<size_t>(shown)] : nullptr;
    // Without a picture the tick ends before Walk, so such a unit does not move either, though its
    // state machine has already advanced.
    if (!picture)
        return;
    Animate(picture, ms);
    PlayFrameSound();
    Walk(ms);
}

void BaseUnit::Animate(Vela::VelaImage* picture, int32_t ms)
{
    // The counts are stored before the Runs test because drawing needs celsPerRow for still sheets
    // too. A still sheet leaves previousCel equal to cel, which keeps PlayFrameSound quiet.
    const PictureTiming timing = PictureTiming::Of(*picture);
    ticksPerLoop = timing.ticksPerLoop;
    ticksPerCel = timing.ticksPerCel;
    celsPerRow = timing.celsPerRow;
    previousCel = cel;
    if (!timing.Runs())
        return;
    const int32_t t = static_cast<int32_t>(static_cast<float>(ms) * AnimationRate());
    // The remainder carries milliseconds short of a tick into the next call: two calls of 16 ms at
    // rate 1 add 1 and then 2 ticks and leave 2 ms.
    const int32_t a = frameRemainder + t;
    frameCounter += a / 10;
    frameRemainder = a - 10 * (a / 10);
    // With 5 ticks per cel and 8 cels per row, counter 93 is tick 13 of the 40-tick loop and shows
    // cel 2.
    cel = ((frameCounter % ticksPerLoop) / ticksPerCel) % celsPerRow;
}

float BaseUnit::AnimationRate()
{
    float rate = 1.0f;
    if (IsWorkState(state))
        rate = board->GetActionSpeedFactor();
    else if (!IsPlainRateState(state))
        rate = board->GetMoveSpeedFactor();
    // The speed bonus: walkers' legs keep up with their feet.
    if (IsBonusPacedState(state) && board->GetBonusSpeed(false) != 0.0f) {
        // A walking speed of 50 with a bonus of 25 gives a rate of 1.5.
        const float walking = board->GetWorkerSpeed();
        rate = (walking + board->GetBonusSpeed(IsHomeward())) / walking;
    }
    return rate;
}

bool BaseUnit::ReachedCel(int32_t soundCel) const
{
    if (soundCel < 0)
        return false;
    // A long tick can jump over the sound cel, so passing it counts as well: going from 2 to 4
    // reaches cel 3, and wrapping from 6 to 1 reaches cel 7.
    return cel == soundCel || (cel > soundCel && previousCel < soundCel)
        || (cel < soundCel && previousCel < soundCel && cel < previousCel);
}

void BaseUnit::PlayFrameSound()
{
    // A cel is held for several ticks, and its sound would repeat on each without the first test.
    // The last 100 ms of a state stay silent.
    if (cel == previousCel || silentWork || !ValidState(state) || stateMachine.GetState()->timeLeft <= 100)
        return;
    const auto index = static_cast<size_t>(state);
    if (ReachedCel(soundFrameA[index]) || ReachedCel(soundFrameB[index]))
        PlaySound(sounds[index]);
}

int32_t BaseUnit::DrawRow(int32_t shown) const
{
    if (shown == kStateHappy || (shown >= 26 && shown <= 29))
        return 0;
    if (shown == 17 || shown == 39 || shown == 40) {
        static constexpr int32_t rows[8] = {2, 2, 0, 0, 1, 1, 3, 3};
        return rows[direction & 7];
    }
    if (shown == 15) {
        static constexpr int32_t rows[8] = {1, 0, 0, 0, 1, 2, 2, 2};
        return rows[direction & 7];
    }
    if (shown == 35 || shown == 36)
        return LadderRow(direction);
    return frameRow;
}

void BaseUnit::Draw(Vela::Graphics* graphics)
{
    const int32_t shown = GetAnimState();
    Vela::VelaImage* picture = ValidState(shown) ? pictures[static_cast<size_t>(shown)] : nullptr;
    if (!drawn || !picture)
        return;
    const int32_t width = picture->GetCelWidth();
    const int32_t height = picture->GetCelHeight();
    if (shown >= 26 && shown <= 29) {
        // The balloon shows its basket cels, whatever the animation.
        static constexpr int32_t balloonCels[4] = {1, 2, 3, 2};
        graphics->DrawImageCell(picture, x - 32 - width / 2, y - 30 - height / 2, balloonCels[shown - 26]);
        return;
    }
    // Cells are numbered row by row: row 2 of an 8-column sheet with cel 3 is cell 19.
    graphics->DrawImageCell(picture, x + 8 - width / 2, y - 2 - height / 2, DrawRow(shown) * celsPerRow + cel);
}

// Draws the frame the caller asks for instead of the running cel. It takes the ladder row in every
// state and ignores the drawn flag.
void BaseUnit::DrawFrame(Vela::Graphics* graphics, int32_t frame)
{
    const int32_t shown = GetAnimState();
    Vela::VelaImage* picture = ValidState(shown) ? pictures[static_cast<size_t>(shown)] : nullptr;
    if (!picture)
        return;
    const int32_t width = picture->GetCelWidth();
    const int32_t height = picture->GetCelHeight();
    graphics->DrawImageCell(picture, x + 8 - width / 2, y - 2 - height / 2,
                            LadderRow(direction) * celsPerRow + frame);
}
