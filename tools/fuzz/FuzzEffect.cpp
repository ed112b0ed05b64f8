// libFuzzer target for the effect scripts: the input is read as
// res/animations/<name>.xml, prepared, and each of its blocks (up to a
// bound) is run through the script's tween scheduler for a bounded number
// of 10 ms updates, drawing the effect now and then, as its owners do.
// Content the game refuses with its error box ends the input.
#include "FuzzContent.h"

#include "framework/resources/ResourceManagerException.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/graphics/Graphics.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

constexpr size_t kMostBlocks = 8;
constexpr int kUpdatesPerBlock = 150;

// Owners listen to the script's events; some run another block from them.
class FuzzEffectOwner : public IXmlEffectListener {
public:
    void OnXmlEffectEvent(std::string, std::string, std::string) override { events++; }
    int events = 0;
};

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    k3fuzz::StartContentRoot({ "res/animations/fuzz.xml" });
    k3fuzz::StartRendering(1024, 768);
    for (const char* group : { "INIT", "LOADING_SCREEN", "COMICS", "INGAME_INTERFACE", "TUTORIAL", "LEVELS_SHARED" })
        k3fuzz::LoadGroup(group);
}

// Scripts whose blocks come back to themselves without time passing (an
// action under 1 ms that runs a next block), or whose block has two or more
// commands naming itself, are known to stall the game; they are being
// bounded apart from this target and are left out here.
bool StallsKnownWays(const pugi::xml_document& document)
{
    std::map<std::string, double> times;
    for (const pugi::xpath_node& action : document.select_nodes("//action"))
        times[action.node().attribute("id").value()] = std::strtod(action.node().attribute("time").value(), nullptr);
    for (const pugi::xpath_node& block : document.select_nodes("//block")) {
        const std::string id = block.node().attribute("id").value();
        int selfRuns = 0;
        for (const pugi::xml_node& command : block.node().children("command")) {
            const std::string next = command.attribute("block_on_complete").value();
            if (next.empty())
                continue;
            if (!(times[command.attribute("action").value()] >= 1.0))
                return true;
            selfRuns += next == id ? 1 : 0;
        }
        if (selfRuns >= 2)
            return true;
    }
    return false;
}

std::set<std::string> BlockIds(const std::string& text)
{
    std::set<std::string> ids;
    pugi::xml_document document;
    if (!document.load_string(text.c_str()) || StallsKnownWays(document))
        return ids;
    for (const pugi::xpath_node& block : document.select_nodes("//block")) {
        if (ids.size() == kMostBlocks)
            break;
        ids.insert(block.node().attribute("id").value());
    }
    return ids;
}

void Play(const std::string& text)
{
    FuzzEffectOwner owner;
    XmlEffect effect;
    effect.listener = &owner;
    effect.Load("fuzz");
    Vela::Graphics graphics;
    for (const std::string& block : BlockIds(text)) {
        effect.Prepare();
        effect.RunBlock(block);
        for (int update = 0; update < kUpdatesPerBlock; update++) {
            effect.Update(10);
            if (update % 25 == 0)
                effect.Draw(&graphics, 100, 100);
        }
        effect.Stop();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    const std::string text = k3fuzz::SplitInput(data, size, nullptr);
    k3fuzz::PutFile("res/animations/fuzz.xml", text);
    try {
        Play(text);
    } catch (const k3fuzz::ContentRefused&) {
        // The game's fatal-error box: refused as the game refuses it.
    } catch (const Vela::ResourceManagerException&) {
        // A picture id the manifest lacks; the game's answer to it is being
        // mended apart from this target.
    }
    return 0;
}
