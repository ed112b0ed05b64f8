/*
 * Plays a script as a chain of blocks. Load fills the actions and blocks, Prepare has the blocks
 * register and bind their commands, and RunBlock starts one block. From there OnComplete drives
 * the script: it finds the command by the tween's name, tells the listener and may run the next
 * block. Commands write through pointers into params, and OnStep copies the drawing values from
 * there. AddTrack and OnComplete together keep the count of running tweens.
 */
#include "toolkit/scripts/XmlEffect.h"

#include "engine/system/KLog.h"
#include "framework/app/FatalError.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/XmlFile.h"
#include "toolkit/scripts/EffectBlock.h"
#include "toolkit/scripts/EffectCommand.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/ScriptText.h"
#include "toolkit/scripts/XmlEffectAction.h"

#include <exception>

namespace {

[[noreturn]] void Fatal(const char* before, const std::string& value, const char* after)
{
    Vela::FatalError(before + value + after);
}

} // namespace

XmlEffect::XmlEffect() = default;

XmlEffect::~XmlEffect() = default;

void XmlEffect::Load(const std::string& effectName)
{
    name = effectName;
    actions.clear();
    commands.clear();
    blocks.clear();
    // The name comes from content (templates, pages): it must not lead the
    // path anywhere but to a script.
    if (!scripttext::IsPlainName(name)) {
        logMessage("XmlEffect: '%s' is not an effect name (letters, digits and '_' only)", name.c_str());
        Fatal("XmlEffect::Load( '", name, "' ) failed");
    }
    const std::string path = "res/animations/" + name + ".xml";
    const pugi::xml_parse_result result = Vela::LoadXmlFile(document, path.c_str());
    if (!result)
        Vela::FatalError("animation '" + name + "' parse error: '" + result.description() + "'");
    // An exception raised while reading the elements ends in the same fatal error, with the
    // effect's name in it.
    try {
        ParseDocument();
    } catch (const std::exception&) {
        Fatal("XmlEffect::Load( '", name, "' ) failed");
    }
}

void XmlEffect::ParseDocument()
{
    // A missing node has no children in pugixml, so a script without "commands" or "program" loads
    // empty, and the lack of a "start" block shows up in Start.
    const pugi::xml_node animation = document.child("animation");
    for (pugi::xml_node element : animation.child("commands").children()) {
        if (!element.attribute("id"))
            continue;
        auto action = std::make_shared<XmlEffectAction>();
        action->Load(element);
        // A repeated id replaces the earlier action; blocks below follow the same rule.
        actions[action->id] = action;
    }
    for (pugi::xml_node element : animation.child("program").children()) {
        if (!element.attribute("id"))
            continue;
        auto block = std::make_shared<EffectBlock>();
        // Commands keep their action ids as text, so an unknown action is not found here but in
        // Prepare, when the tweens are built.
        block->Load(element);
        blocks[block->id] = block;
    }
}

void XmlEffect::ResetActions()
{
    // An emptied register restarts the numbering at "0". The map visits blocks in id order: block
    // "a" with two commands and "start" with one get "0", "1" and "2".
    commands.clear();
    for (auto& [id, block] : blocks)
        block->RegisterCommands(this, commands);
}

void XmlEffect::Prepare()
{
    ResetActions();
    visible = true;
    active = true;
    restartDropped = false;
    scheduler.RemoveAllTweens();
    // The removed tweens send no completion to count them down, so the count is reset by hand.
    runningTracks = 0;
}

void XmlEffect::Start()
{
    Prepare();
    RunBlock("start");
}

void XmlEffect::RunBlock(const std::string& blockName)
{
    const auto found = blocks.find(blockName);
    if (found == blocks.end())
        Fatal("XmlEffect: Block '", blockName, "' was not found");
    found->second->Run();
}

std::shared_ptr<XmlEffectAction> XmlEffect::GetAction(const std::string& id)
{
    const auto found = actions.find(id);
    if (found == actions.end())
        Fatal("XmlEffect: EffectAction '", id, "' was not found");
    return found->second;
}

// The same lookup as GetAction, with an error text that points to a command.
std::shared_ptr<XmlEffectAction> XmlEffect::FindActionForCommand(const std::string& actionId)
{
    const auto found = actions.find(actionId);
    if (found == actions.end())
        Fatal("EffectCommand: Action '", actionId, "' was not found");
    return found->second;
}

float* XmlEffect::FindParam(const std::string& paramName)
{
    // Names are matched exactly, so "scaleX" finds nothing. The pointer returned leads into this
    // effect's own params and is valid as long as the effect is.
    static const struct {
        const char* name;
        float XmlEffectParams::*member;
    } kParams[] = {
        { "x", &XmlEffectParams::x },           { "y", &XmlEffectParams::y },
        { "alpha", &XmlEffectParams::alpha },   { "scalex", &XmlEffectParams::scalex },
        { "scaley", &XmlEffectParams::scaley }, { "angle", &XmlEffectParams::angle },
        { "param1", &XmlEffectParams::param1 }, { "param2", &XmlEffectParams::param2 },
        { "param3", &XmlEffectParams::param3 }, { "param4", &XmlEffectParams::param4 },
    };
    for (const auto& entry : kParams)
        if (paramName == entry.name)
            return &(params.*entry.member);
    return nullptr;
}

void XmlEffect::SetImageById(const std::string& imageId)
{
    SetImage(Vela::GetImageById(imageId, true));
}

void XmlEffect::AddTrack(TweenTrack& track)
{
    scheduler.AddTween(track);
    // Each track counted here is counted down in OnComplete; one added to the scheduler directly
    // would upset the restart bound.
    runningTracks++;
}

// If a step takes x from 10 to 20, dx is 10 after it and becomes 20 at the next step.
void XmlEffect::OnStep(TweenTrack&)
{
    // Copied before the step writes: the drawing trails the numbers by one
    // step, as the scripts were timed with.
    dx = params.x;
    dy = params.y;
    alpha = params.alpha;
    scaleX = params.scalex;
    scaleY = params.scaley;
}

void XmlEffect::OnComplete(TweenTrack& track)
{
    // The count is unsigned, so the test keeps it from wrapping round below 0.
    if (runningTracks > 0)
        runningTracks--;
    const auto found = commands.find(track.name);
    // Only the script's commands add tweens here; a stranger means the
    // script was reloaded under a running tween.
    if (found == commands.end())
        Vela::FatalError("XmlEffect '" + name + "': tween '" + track.name + "' belongs to no command");
    // Holding a shared pointer keeps the command alive if the listener calls Prepare or Load,
    // which empty the register.
    const std::shared_ptr<EffectCommand> command = found->second;
    if (command->onComplete == "stop") {
        // Stopping comes before the event, so a listener that starts the effect again is not
        // undone. Any next block named by the command is ignored.
        Stop();
        if (listener)
            listener->OnXmlEffectEvent(name, command->onComplete, command->actionId);
        return;
    }
    if (listener)
        listener->OnXmlEffectEvent(name, command->onComplete, command->actionId);
    // "stop_no_hide" just ends this chain: Stop is not called, and other running tweens carry on.
    if (command->onComplete == "stop_no_hide" || command->blockOnComplete.empty())
        return;
    // A block whose commands each restart it doubles its tweens at every
    // end; past the bound the restart is dropped and the script winds down.
    if (runningTracks >= kMaxRunningTweens) {
        if (restartDropped)
            return;
        restartDropped = true;
        logMessage("XmlEffect '%s': block '%s' not restarted: %zu tweens already run", name.c_str(),
                   command->blockOnComplete.c_str(), runningTracks);
        return;
    }
    RunBlock(command->blockOnComplete);
}
