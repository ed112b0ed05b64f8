/*
 * Ties a script command to its action and to pointers into the effect's parameters, then carries
 * it out. Load stores the texts, BuildTrack resolves them, and Run depends on both. Tweens and
 * waits hand a track to the effect, whose OnComplete decides what follows.
 */
#include "toolkit/scripts/EffectCommand.h"

#include "toolkit/scripts/XmlEffect.h"
#include "toolkit/scripts/XmlEffectAction.h"

void EffectCommand::Load(const pugi::xml_node& element)
{
    actionId = element.attribute("action").value();
    blockOnComplete = element.attribute("block_on_complete").value();
    onComplete = element.attribute("on_complete").value();
}

void EffectCommand::BuildTrack(XmlEffect* owner)
{
    effect = owner;
    variables.clear();
    action = effect->FindActionForCommand(actionId);
    // Unknown names keep their place as null so that values still line up: for x, foo, y and the
    // values 1, 2, 3, y gets 3.
    for (const std::string& param : action->paramNames)
        variables.push_back(effect->FindParam(param));
    track.reset();
    if (action->type == XmlEffectAction::kSet)
        return;
    if (action->type == XmlEffectAction::kWait) {
        // A wait is a track without targets: it changes no parameter, and its end is what leads on
        // to the next block.
        track.emplace(name, action->time, int16_t(0), int16_t(1));
        return;
    }
    track.emplace(name, action->time, action->easing, action->equation);
    for (size_t i = 0; i < variables.size() && i < action->toValues.size(); i++)
        if (variables[i])
            track->AddTarget(variables[i], action->toValues[i]);
}

void EffectCommand::Run()
{
    switch (action->type) {
    case XmlEffectAction::kSet:
        RunSet();
        return;
    case XmlEffectAction::kSetImage:
        if (!action->imageId.empty())
            effect->SetImageById(action->imageId);
        return;
    case XmlEffectAction::kWait:
        effect->AddTrack(*track);
        return;
    default:
        RunTween();
        return;
    }
}

void EffectCommand::RunSet()
{
    for (size_t i = 0; i < variables.size() && i < action->toValues.size(); i++)
        if (variables[i])
            *variables[i] = action->toValues[i];
}

void EffectCommand::RunTween()
{
    // A parameter beyond the end of the from list is left alone and tweens from its current value.
    for (size_t i = 0; i < variables.size() && i < action->fromValues.size(); i++)
        if (variables[i])
            *variables[i] = action->fromValues[i];
    // Adding reads the start values again: the from values just written.
    effect->AddTrack(*track);
}
