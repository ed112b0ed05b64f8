// libFuzzer target for the level files (k3_fuzz_level): the input is a
// level file, optionally followed by a NUL and a template file (the shipped
// one otherwise). A level that loads without a content error is then
// played as the game plays it: the game screen starts it on a real board
// with the real items and managers, every item is clicked once and the
// level clock runs for a while. Content the game refuses with its error
// box ends the input.
// The level target also changes the numbers the level and template files
// write (NumberMutator) besides libFuzzer's byte changes.
#include "FuzzContent.h"
#include "FuzzLevelPlay.h"
#include "NumberMutator.h"

#include <cstdint>
#include <string>

namespace {

// A second of the level's clock in few looks: enough for the workers to
// leave and reach the nearest items, few enough for many inputs a second.
constexpr uint32_t kStepMs = 50;
constexpr int kSteps = 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    k3fuzz::StartLevelTarget("res/xml/levels/templates.xml");
    std::string templates;
    const std::string levelText = k3fuzz::SplitInput(data, size, &templates);
    static const std::string shipped = k3fuzz::ShippedFile("res/xml/levels/templates.xml");
    if (templates.empty())
        templates = shipped;
    k3fuzz::PutFile("res/xml/levels/levelfz.xml", levelText);
    // Most inputs bring no templates: the file is written only when it changes.
    static std::string written;
    if (templates != written) {
        k3fuzz::PutFile("res/xml/levels/templates.xml", templates);
        written = templates;
    }
    k3fuzz::PlayPlan plan;
    plan.steps = kSteps;
    plan.stepMs = kStepMs;
    k3fuzz::PlayLevelUnlessRefused(1, "fz", plan);
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// One input in three has one of its numbers changed by its rule's limits.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (seed % 3 == 0) {
        const size_t changed = k3fuzz::MutateNumber(data, size, maxSize, seed / 3);
        if (changed > 0)
            return changed;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
