#pragma once

#include "framework/util/CountedPtr.h"
#include "game/items/Animal.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"
#include "toolkit/anim/MultiAnimObject.h"

// The water animal: drawn by a sprite sequence ("EP02_OCTOPUSS_SWIM" to
// show and hide, "EP02_OCTOPUSS" looping while it stays) instead of the
// template picture, clickable from the moment it appears, and gone at once
// when driven off (no leave delay).
class Octopus : public Animal, public IMultiAnimObjectListener {
public:
    Octopus();
    ~Octopus() override;

    std::string GetClassName() const override { return "Octopus"; }
    void Draw(Vela::Graphics* graphics) override;
    void DrawOverlay(Vela::Graphics* graphics) override;
    void Update(int32_t ms) override;
    void Appear() override;
    void Leave() override;
    void SetFrameSet(int32_t set) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    counted::ptr<MultiAnimObject> animator;

private:
    // Resets the animator and gives it one part, then plays it.
    void Play(const std::string& name, const counted::ptr<AbstractAnimPart>& part);
    bool gone = false;
};
