// libFuzzer targets for the level files, built twice:
// - k3_fuzz_level: the input is a level file, optionally followed by a NUL
//   and a template file (the shipped one otherwise);
// - k3_fuzz_tutorial (K3_FUZZ_TUTORIAL): the input is the tutorial file,
//   played on one of the shipped levels.
// A level that loads without a content error is then played as the game
// plays it: the game screen starts it on a real board with the real items
// and managers, every item is clicked once and the level clock runs for a
// while. Content the game refuses with its error box ends the input.
// The level target also changes the numbers the level and template files
// write (NumberMutator) besides libFuzzer's byte changes.
#include "FuzzContent.h"
#include "FuzzLevelPlay.h"
#include "NumberMutator.h"

#include "framework/resources/ResourceManagerException.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// A second of the level's clock in few looks: enough for the workers to
// leave and reach the nearest items, few enough for many inputs a second.
constexpr uint32_t kStepMs = 50;
constexpr int kSteps = 20;

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
#ifdef K3_FUZZ_TUTORIAL
    k3fuzz::StartContentRoot({ "res/xml/tutorial.xml" });
#else
    k3fuzz::StartContentRoot({ "res/xml/levels/templates.xml" });
#endif
    k3fuzz::StartRendering(kWidth, kHeight);
    k3fuzz::StartLevelWorld();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
#ifdef K3_FUZZ_TUTORIAL
    k3fuzz::PutFile("res/xml/tutorial.xml", data, size);
    // The shipped levels with tutorial steps, one chosen by the input.
    const int index = 1 + static_cast<int>(size % 4);
    const std::string name = "0" + std::to_string(index);
#else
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
    const int index = 1;
    const std::string name = "fz";
#endif
    try {
        k3fuzz::PlayLevel(index, name, kSteps, kStepMs);
    } catch (const k3fuzz::ContentRefused&) {
        // The game's fatal-error box: refused as the game refuses it.
    } catch (const Vela::ResourceManagerException&) {
        // A resource the content names but the manifest lacks; the game's
        // answer to it is being mended apart from this target.
    }
    return 0;
}

#ifndef K3_FUZZ_TUTORIAL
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
#endif
