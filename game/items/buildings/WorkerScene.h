#pragma once

#include "framework/util/CountedPtr.h"
#include "toolkit/anim/MultiAnimObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AbstractAnimPart;
class IMultiAnimObjectListener;
class LevelItem;

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// One half of a worker scene: a strip played once per turn (row 0),
// appended between minTimes and maxTimes times, with frames it holds and a
// frame that plays a sound.
struct ScenePart {
    ScenePart(Vela::VelaImage* strip = nullptr, int32_t least = 3, int32_t most = 7)
        : image(strip), minTimes(least), maxTimes(most)
    {
    }

    Vela::VelaImage* image = nullptr;
    int32_t minTimes = 3;
    int32_t maxTimes = 7;
    // (frame, ms) pairs.
    std::vector<std::pair<int32_t, int32_t>> holds;
    std::string soundId;
    int32_t soundFrame = -1;
};

// The looping worker scene of a building: an animator named "animator"
// holding the first part a random number of times, then the second; when
// the sequence has played out it is built again with new counts. The owner
// is the animator's listener and hands its notices to OnPartFinished.
class WorkerScene {
public:
    explicit WorkerScene(IMultiAnimObjectListener* owner);

    // Replaces the parts; the scene is built anew.
    void SetParts(const ScenePart& first, const ScenePart& second);
    // Empties the animator and appends both parts with new random counts.
    void Build();
    // The animator's notice: the end of its sequence (an empty part under
    // the animator's name) builds the scene again.
    void OnPartFinished(const std::string& objectName, const counted::ptr<AbstractAnimPart>& part);
    // While shown the scene and the item's animation play; otherwise both
    // stop where they are. The animator steps by ms either way.
    void Run(bool shown, LevelItem& item, int32_t ms);
    // Centred on the item's unit animation centre.
    void Draw(Vela::Graphics* graphics, const LevelItem& item);

    bool HasParts() const { return descriptions[0].image || descriptions[1].image; }
    int32_t FirstCount() const { return counts[0]; }
    int32_t SecondCount() const { return counts[1]; }

    MultiAnimObject animator;

private:
    counted::ptr<AbstractAnimPart> MakePart(const ScenePart& description) const;

    ScenePart descriptions[2];
    counted::ptr<AbstractAnimPart> parts[2];
    int32_t counts[2] = { 0, 0 };
};
