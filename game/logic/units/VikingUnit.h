#pragma once

#include "game/items/LevelItem.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"
#include "toolkit/anim/MultiAnimObject.h"
#include "toolkit/flood/NCell.h"
#include "toolkit/machines/IStatesReceiver.h"
#include "toolkit/machines/NStateMachine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vela {
class VelaImage;
}

// A hostile visitor placed at its start cell: it waits, shaking its fist in
// hit-and-angry sequences, then walks to the nearest building it may attack,
// fading out over the walk so that it vanishes as it arrives. It does
// nothing to the building itself.
class VikingUnit : public IStatesReceiver, public LevelItem, public IMultiAnimObjectListener {
public:
    static constexpr int32_t kArrived = 1;
    static constexpr int32_t kWaiting = 2;
    static constexpr int32_t kAngry = 3;
    static constexpr int32_t kWalking = 4;
    // Pixels per millisecond.
    static constexpr float kSpeed = 0.2f;

    VikingUnit();
    ~VikingUnit() override;

    std::string GetClassName() const override { return "VikingUnit"; }
    void OnStateBegin(const NState* state) override;
    void OnStateEnd(const NState* state) override;
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // Places the viking and picks its target: every building exists now.
    void LinkToBoard() override;
    void Update(int32_t ms) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    // Stands on the cell, waits 3-7 s and faces its target.
    void PlaceAt(NCell where);
    // The walk's cells from the viking's own; the fade lasts the walk.
    void SetPath(const std::vector<NCell>& cells, float lengthPixels);
    // A new hit-angry sequence; randomStart begins the hit part anywhere.
    void BuildAnimator(bool randomStart);

    int32_t GetStateId() const override { return stateMachine.GetState()->id; }
    int32_t GetFacing() const { return facing; }
    float GetAlpha() const { return fadeAlpha; }
    float GetPixelX() const { return positionX; }
    float GetPixelY() const { return positionY; }
    // How many angry parts the current sequence holds (1 or 2).
    int32_t GetAngryCount() const { return angryCount; }
    const counted::ptr<BoardItem>& GetTarget() const { return target; }

    NStateMachine stateMachine;
    MultiAnimObject animator;
    bool drawn = true;

private:
    Vela::VelaImage* StatePicture() const;
    void StartWalk();
    void StartStep();
    void Walk(int32_t ms);
    void Fade(int32_t ms);

    std::array<Vela::VelaImage*, 5> statePictures {};
    int32_t pictureClock = 0;
    NCell startOffset;
    std::vector<NCell> path;
    size_t stepIndex = 0;
    NCell entering;
    float stepRemaining = 0;
    float stepLength = 0;
    int32_t facing = 0;
    float positionX = 0;
    float positionY = 0;
    float fadeTotal = 0;
    float fadeRemaining = 0;
    float fadeAlpha = 255.0f;
    int32_t angryCount = 0;
    counted::ptr<BoardItem> target;
};
