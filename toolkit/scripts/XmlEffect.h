#pragma once

#include "toolkit/drawn/BaseEffect.h"

#include <cstddef>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

class EffectBlock;
class EffectCommand;
class IXmlEffectListener;
class XmlEffectAction;

// The ten numbers a script animates. x, y, alpha (0-255), scalex and scaley
// drive the drawing; angle and the four free values are read by owners.
struct XmlEffectParams {
    float x = 0;
    float y = 0;
    float alpha = 255;
    float scalex = 1;
    float scaley = 1;
    float angle = 0;
    float param1 = 0;
    float param2 = 0;
    float param3 = 0;
    float param4 = 0;
};

// Plays an effect script "res/animations/<name>.xml": actions tween the
// parameters, blocks start commands together, and each command's end tells
// the listener and may run the next block. Every script error is fatal.
// Main thread only.
class XmlEffect : public BaseEffect {
public:
    // More tweens than any script runs at once; a command's next block does
    // not start while this many run.
    static constexpr size_t kMaxRunningTweens = 64;

    XmlEffect();
    ~XmlEffect() override;

    // Reads the script, replacing any loaded before. Names other than plain
    // names (letters, digits, '_'), unreadable files and broken XML are
    // fatal.
    void Load(const std::string& effectName);
    // Numbers the commands and builds their tweens, drops running tweens
    // without events, shows and activates; the caller then runs a block.
    void Prepare();
    // Prepare, then the block "start" (fatal when the script has none).
    void Start() override;
    // Fatal when the block does not exist.
    void RunBlock(const std::string& blockName);
    // Never null: an unknown id is fatal.
    std::shared_ptr<XmlEffectAction> GetAction(const std::string& id);

    void OnStep(TweenTrack& track) override;
    void OnComplete(TweenTrack& track) override;

    // The parameter of a script name ("x" ... "param4"); null for others.
    float* FindParam(const std::string& paramName);
    // The image registered under the id; an unknown id raises the resource
    // manager's error.
    void SetImageById(const std::string& imageId);
    // For commands: their action (fatal when missing) and their tween.
    std::shared_ptr<XmlEffectAction> FindActionForCommand(const std::string& actionId);
    void AddTrack(TweenTrack& track);

    const std::string& GetName() const { return name; }

    // Not owned; owners assign it directly.
    IXmlEffectListener* listener = nullptr;
    // Kept between runs: only the script and the owner change them.
    XmlEffectParams params;

private:
    void ParseDocument();
    void ResetActions();

    pugi::xml_document document;
    std::string name;
    std::map<std::string, std::shared_ptr<XmlEffectAction>> actions;
    std::map<std::string, std::shared_ptr<EffectCommand>> commands;
    std::map<std::string, std::shared_ptr<EffectBlock>> blocks;
    // The script's tracks added and not yet complete; the bound's log line
    // is written once per run.
    size_t runningTracks = 0;
    bool restartDropped = false;
};
