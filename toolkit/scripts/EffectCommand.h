#pragma once

#include "ui/tween/TweenTrack.h"

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

class XmlEffect;
class XmlEffectAction;

// One command of a block: runs an action, and names what follows its end.
class EffectCommand {
public:
    virtual ~EffectCommand() = default;

    // Absent attributes read as empty text.
    void Load(const pugi::xml_node& element);
    // Binds the command to the effect's action and parameters and builds its
    // tween under its register name. An unknown action is fatal.
    void BuildTrack(XmlEffect* owner);
    // Jumps to the from values and starts the tween, or sets the values or
    // image at once (those never complete).
    void Run();

    std::string name;
    std::string actionId;
    std::string blockOnComplete;
    std::string onComplete;

private:
    void RunSet();
    void RunTween();

    // One per parameter name of the action, null for an unknown name.
    std::vector<float*> variables;
    std::shared_ptr<XmlEffectAction> action;
    std::optional<TweenTrack> track;
    XmlEffect* effect = nullptr;
};
