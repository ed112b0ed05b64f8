/*
 * Turns a script element into a list of commands, binds them to an effect and starts them in
 * order. Load comes first, then RegisterCommands, and Run last, because running a command uses the
 * action and tween that BuildTrack has set up.
 */
#include "toolkit/scripts/EffectBlock.h"

#include "toolkit/scripts/EffectCommand.h"

#include <cstring>

void EffectBlock::Load(const pugi::xml_node& element)
{
    commands.clear();
    id = element.attribute("id").value();
    if (!element.attribute("id"))
        return;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "command") != 0)
            continue;
        auto command = std::make_shared<EffectCommand>();
        command->Load(child);
        commands.push_back(command);
    }
}

void EffectBlock::RegisterCommands(XmlEffect* effect, std::map<std::string, std::shared_ptr<EffectCommand>>& registry)
{
    for (const std::shared_ptr<EffectCommand>& command : commands) {
        // The name must be set before BuildTrack, which gives it to the tween; the effect finds
        // the command by it when the tween ends. With three commands registered, the next is "3".
        command->name = std::to_string(registry.size());
        registry[command->name] = command;
        command->BuildTrack(effect);
    }
}

void EffectBlock::Run()
{
    for (const std::shared_ptr<EffectCommand>& command : commands)
        command->Run();
}
