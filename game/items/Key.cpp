/*
 * Both overrides run the LevelItem step first, then add the blink restart or the completion
 * notice.
 */
#include "game/items/Key.h"

Key::Key()
{
    kindTag = "KEY";
}

Key::~Key() = default;

void Key::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    RestartBlink();
}

void Key::CompleteAction()
{
    LevelItem::CompleteAction();
    NotifyActionComplete();
}
