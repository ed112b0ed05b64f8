#pragma once

#include "framework/util/CountedPtr.h"
#include "game/items/LevelItem.h"
#include "toolkit/anim/AnimObject.h"
#include "toolkit/anim/IAnimObjectListener.h"

#include <string>
#include <utility>
#include <vector>

// A decoration that plays image strips: its own image as the base strip,
// played "anim_count" times, and between those runs one of up to eight
// extra strips ("image2" ... "image9") chosen at random, each with its own
// repeat count and sound. With both pause values set it has no base strip
// and waits a random pause between extras. Fish are animations the fish
// manager halts and replays.
class Animation : public LevelItem, public IAnimObjectListener {
public:
    Animation();
    ~Animation() override;

    void Draw(Vela::Graphics* graphics) override;
    // An "image%d" id that names no image raises the resource manager's
    // error.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    void OnAnimationWrap(Vela::VelaImage* strip) override;

    // Moves to the strip that follows the one just played (or the wait).
    void NextPart();
    void StartPart(const std::string& sound, int32_t frameA, int32_t frameB);
    void PickPause();
    // The fish manager's stop: holds still until Replay.
    void Halt();
    // Plays on from where it stands until one extra strip has run, then
    // halts again.
    void Replay();

    counted::ptr<AnimObject> animObject;
    std::vector<Vela::VelaImage*> extraImages;
    std::vector<std::string> extraSounds;
    std::vector<std::pair<int32_t, int32_t>> extraSoundFrames;
    std::vector<int32_t> extraRepeats;
    Vela::VelaImage* currentImage = nullptr;
    int32_t passesDone = 0;
    int32_t passesWanted = 0;
    int32_t basePasses = 0;
    int32_t pauseMin = 0;
    int32_t pauseMax = 0;
    int32_t pause = 0;
    int32_t pauseElapsed = 0;
    bool showTip = true;
    bool running = true;
    bool stopAfterPart = false;

private:
    void ReadExtraStrip(int32_t number);
    void StartRandomExtra();
};
