#pragma once

#include <string>

// Told at the end of each command of an effect script: the effect's name,
// the command's "on_complete" text (possibly empty) and its action id.
class IXmlEffectListener {
public:
    virtual void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) = 0;

protected:
    ~IXmlEffectListener() = default;
};
