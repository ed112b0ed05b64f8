/*
 * Takes the viking from waiting through its walk to its removal. The end of the waiting state
 * searches a path; SetPath then starts two things side by side, the steps from cell to cell and a
 * fade clock that finally takes the item off the board. Init fills the pictures, and LinkToBoard
 * places the viking and builds its first sequence. Update moves all clocks on, while Draw shows
 * the animator during the wait and a state picture otherwise.
 */
#include "game/logic/units/VikingUnit.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/board/LevelBoard.h"
#include "game/logic/units/BaseUnit.h"
#include "game/logic/units/PictureTiming.h"
#include "toolkit/anim/AnimOncePart.h"
#include "ui/graphics/Graphics.h"

#include <cmath>

namespace {

constexpr const char* kAnimatorName = "animator";
constexpr const char* kHitImage = "IMG_SH_VIKING_HIT";
constexpr const char* kAngryImage = "IMG_SH_VIKING_ANGRY";
// Lengths in pixels of a step to a neighbouring cell, 22.56 being roughly 16 times the square root
// of 2. At kSpeed a straight step takes 80 ms and a diagonal one 112.8 ms.
constexpr float kStraightStep = 16.0f;
constexpr float kDiagonalStep = 22.56f;
// The figure stands with its middle here, relative to the cell's corner.
constexpr int32_t kDrawOffsetX = 8;
constexpr int32_t kDrawOffsetY = -2;

} // namespace

VikingUnit::VikingUnit()
{
    kindTag = "VIKING_UNIT";
    // Both helpers report back to this object: the state machine through OnStateBegin and
    // OnStateEnd, the animator through OnPartFinished.
    stateMachine.SetReceiver(this);
    animator.SetName(kAnimatorName);
    animator.listener = this;
    // Each sequence ends so that the next one is drawn afresh.
    animator.loop = false;
}

VikingUnit::~VikingUnit() = default;

void VikingUnit::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    const NCell start = GetCellGameValue("start_cell");
    startOffset = { start.row + cell.row, start.column + cell.column };
    statePictures = {};
    // The slots are indexed by state id. Slot 0 and kArrived stay null, so an arrived viking is no
    // longer drawn.
    statePictures[kWaiting] = image;
    statePictures[kAngry] = Vela::GetImageById(kAngryImage, false);
    statePictures[kWalking] = image2;
    // A random starting point, up to 20000 ms, keeps several vikings from running their loops in
    // step.
    pictureClock = Vela::RandInt(0, 2000) * 10;
}

void VikingUnit::LinkToBoard()
{
    // Placing comes first because it sets the facing that BuildAnimator hands to the parts.
    PlaceAt(cell);
    BuildAnimator(true);
}

void VikingUnit::PlaceAt(NCell where)
{
    SetCell(where.column, where.row);
    positionX = static_cast<float>(pixelX);
    positionY = static_cast<float>(pixelY);
    stateMachine.SetState(kWaiting, Vela::RandInt(3000, 7000));
    // The target is chosen only here; later waits and walks keep it. Without a board it is empty
    // and the facing stays as it was.
    target = board ? board->FindNearestBuildingTarget(cell.row, cell.column) : counted::ptr<BoardItem>();
    if (target.IsValid()) {
        const NCell goal = target->GetCenterCell();
        facing = BaseUnit::GetDirection(cell.row, cell.column, goal.row, goal.column);
    }
}

void VikingUnit::BuildAnimator(bool randomStart)
{
    animator.Reset();
    // The name is set again after the reset because OnPartFinished recognises the sequence by it.
    animator.SetName(kAnimatorName);
    auto* hit = new AnimOncePart(Vela::GetImageById(kHitImage, false), facing);
    hit->randomStart = randomStart;
    animator.AddPart(counted::ptr<AbstractAnimPart>(hit));
    counted::ptr<AbstractAnimPart> angry(new AnimOncePart(Vela::GetImageById(kAngryImage, false), facing));
    angryCount = 0;
    // The limit is drawn anew on each pass. One angry part is always added; then a draw of 1 stops
    // the loop and a draw of 2 adds a second, after which 2 < 2 can't hold.
    do {
        animator.AddPart(angry);
        angryCount++;
    } while (angryCount < Vela::RandInt(1, 2));
    animator.row = facing;
    animator.Play();
}

void VikingUnit::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    // The end of a whole sequence comes as an empty part.
    if (objectName == kAnimatorName && !part.IsValid())
        BuildAnimator(false);
}

void VikingUnit::OnStateBegin(const NState*) {}

void VikingUnit::OnStateEnd(const NState* state)
{
    if (state->id == kWaiting)
        StartWalk();
}

// Without a target or a way to it the viking goes on waiting.
void VikingUnit::StartWalk()
{
    if (!board || !target.IsValid()) {
        stateMachine.SetState(kWaiting, Vela::RandInt(3000, 7000));
        return;
    }
    const NCell goal = target->GetCenterCell();
    const std::vector<NCell> cells = board->FindPath(false, goal.row, goal.column, cell.row, cell.column, target);
    const float length = board->GetPathLength(cells, target);
    // A length that is not positive is refused as well: Fade ignores a zero total, so such a walk
    // would never lead to the removal.
    if (cells.empty() || !(length > 0.0f)) {
        stateMachine.SetState(kWaiting, Vela::RandInt(3000, 7000));
        return;
    }
    SetPath(cells, length);
}

void VikingUnit::SetPath(const std::vector<NCell>& cells, float lengthPixels)
{
    path = cells;
    stepIndex = 0;
    // Leading cells equal to the viking's own are skipped, as a step onto the same cell has no
    // direction.
    while (stepIndex < path.size() && path[stepIndex] == cell)
        stepIndex++;
    // The fade lasts as long as the path takes at kSpeed: 160 pixels / 0.2 gives 800 ms.
    fadeTotal = fadeRemaining = lengthPixels / kSpeed;
    if (stepIndex >= path.size()) {
        stateMachine.SetState(kArrived, NStateMachine::kNoTimeLimit);
        return;
    }
    stateMachine.SetState(kWalking, NStateMachine::kNoTimeLimit);
    StartStep();
}

void VikingUnit::StartStep()
{
    entering = path[stepIndex];
    facing = BaseUnit::GetDirection(cell.row, cell.column, entering.row, entering.column);
    // Odd facings are the diagonal ones and get the longer step.
    stepLength = stepRemaining = facing % 2 == 1 ? kDiagonalStep : kStraightStep;
}

// A walk set up by this update's state change starts on the next one.
void VikingUnit::Update(int32_t ms)
{
    pictureClock += ms;
    const int32_t state = stateMachine.GetState()->id;
    if (state == kWaiting)
        animator.Update(ms);
    else if (state == kWalking)
        Walk(ms);
    // Runs in every state, but does nothing until SetPath has set a total.
    Fade(ms);
    stateMachine.Update(ms);
}

void VikingUnit::Walk(int32_t ms)
{
    stepRemaining -= kSpeed * static_cast<float>(ms);
    if (stepRemaining > 0.0f) {
        // The share of the step already done: with 4 of 16 pixels left it is 0.75, which puts the
        // figure 12 pixels towards the next cell. The cell itself changes only when the step is
        // complete.
        const float done = 1.0f - stepRemaining / stepLength;
        positionX = static_cast<float>(pixelX) + static_cast<float>((entering.column - cell.column) * 16) * done;
        positionY = static_cast<float>(pixelY) + static_cast<float>((entering.row - cell.row) * 16) * done;
        return;
    }
    // The position snaps to the new cell, and any distance beyond it is dropped rather than
    // carried into the next step.
    SetCell(entering.column, entering.row);
    positionX = static_cast<float>(pixelX);
    positionY = static_cast<float>(pixelY);
    stepIndex++;
    if (stepIndex < path.size()) {
        StartStep();
        return;
    }
    stateMachine.SetState(kArrived, NStateMachine::kNoTimeLimit);
}

// The viking grows fainter along its walk and is taken off the board once
// the walk's time has run out.
void VikingUnit::Fade(int32_t ms)
{
    if (!(fadeTotal > 0.0f))
        return;
    if (fadeRemaining <= 0.0f) {
        // Reached one update after the time ran out, so alpha has already been 0. Clearing the
        // total makes this happen once per walk.
        fadeTotal = fadeRemaining = fadeAlpha = 0.0f;
        if (board) {
            // The counted reference is fetched before the removal is queued, and holds the item
            // while it leaves the draw order.
            counted::ptr<BoardItem> self = board->FindItemRef(this);
            board->QueueItemRemoval(this);
            if (self.IsValid())
                board->RemoveFromDrawOrder(counted::ptr<BaseElement>(self));
        }
        return;
    }
    fadeRemaining -= static_cast<float>(ms);
    // With 200 of 800 ms left alpha is 63.75, which Draw cuts to 63.
    fadeAlpha = std::max(0.0f, fadeRemaining) * 255.0f / fadeTotal;
}

Vela::VelaImage* VikingUnit::StatePicture() const
{
    const int32_t state = stateMachine.GetState()->id;
    return state > 0 && state < static_cast<int32_t>(statePictures.size()) ? statePictures[static_cast<size_t>(state)]
                                                                           : nullptr;
}

void VikingUnit::Draw(Vela::Graphics* graphics)
{
    Vela::VelaImage* picture = StatePicture();
    if (!drawn || !picture)
        return;
    const int32_t centreX = static_cast<int32_t>(positionX) + kDrawOffsetX;
    const int32_t centreY = static_cast<int32_t>(positionY) + kDrawOffsetY;
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    graphics->SetAlpha(static_cast<int32_t>(fadeAlpha));
    graphics->SetTintImages(true);
    if (stateMachine.GetState()->id == kWaiting) {
        animator.x = static_cast<float>(centreX);
        animator.y = static_cast<float>(centreY);
        animator.Draw(graphics);
    } else {
        // The clock counts in ticks of 10 ms. With 40 ticks per loop, 5 per cel and 8 cels per
        // row, a clock of 1270 gives tick 127, 7 within the loop, and so column 1.
        const PictureTiming timing = PictureTiming::Of(*picture);
        int32_t column = 0;
        if (timing.Runs())
            column = ((pictureClock / 10) % timing.ticksPerLoop) / timing.ticksPerCel % timing.celsPerRow;
        // A picture without a row for this facing uses its first row. Cels are numbered row by
        // row: row 2, column 1 of 8 columns is cel 17.
        const int32_t row = picture->GetRows() > facing ? facing : 0;
        graphics->DrawImageCell(picture, centreX - picture->GetCelWidth() / 2, centreY - picture->GetCelHeight() / 2,
                                row * picture->GetCols() + column);
    }
    graphics->PopState();
}
