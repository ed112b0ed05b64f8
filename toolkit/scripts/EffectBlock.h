#pragma once

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

class EffectCommand;
class XmlEffect;

// A named list of commands that start together, in document order.
class EffectBlock {
public:
    virtual ~EffectBlock() = default;

    // Children named exactly "command" are its commands; without an "id"
    // the block stays empty.
    void Load(const pugi::xml_node& element);
    // Names each command by the register's size as it is added and builds
    // its tween.
    void RegisterCommands(XmlEffect* effect, std::map<std::string, std::shared_ptr<EffectCommand>>& registry);
    void Run();

    std::string id;
    std::vector<std::shared_ptr<EffectCommand>> commands;
};
