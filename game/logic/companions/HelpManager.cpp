/*
 * Keeps a sign over each item the level wants noticed. The level data gives tags, SetHelpKinds
 * turns them into items, Draw shows the sign at each one, and a first click takes its item off the
 * list. The lookup goes through queries, so that must be set before the level data arrives.
 */
#include "game/logic/companions/HelpManager.h"

#include "framework/resources/ResourceAccess.h"
#include "game/board/board/IBoardQueries.h"
#include "game/board/levels/LevelDescription.h"
#include "game/logic/companions/BrokeManager.h"
#include "game/logic/companions/EventTextOf.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

HelpManager::HelpManager() : sign(kSignAmplitude) {}

HelpManager::~HelpManager()
{
    if (listening)
        EventsManager::Leave(this);
}

void HelpManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    sign.SetImage(Vela::GetImageById(kSignImage, false));
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
}

void HelpManager::TakeLevelData(const LevelDescription& description)
{
    SetHelpKinds(description.helpItemTags);
}

void HelpManager::SetHelpKinds(const std::vector<std::string>& tags)
{
    helpTags = tags;
    helpItems.clear();
    for (const std::string& tag : helpTags)
        if (counted::ptr<BoardItem> item = BrokeManager::FindItemByTag(*queries, tag); item.IsValid())
            helpItems.push_back(item);
}

void HelpManager::Update(int dt)
{
    sign.Update(dt);
}

// Over the item's top edge: its hit-test centre, half its height up.
void HelpManager::Draw(Vela::Graphics* graphics)
{
    if (helpItems.empty())
        return;
    // One sign object serves all the items, so they bob in step; it is started only when there is
    // something to point at.
    sign.StartIfIdle();
    for (const counted::ptr<BoardItem>& item : helpItems)
        sign.Draw(graphics, static_cast<float>(item->centerX),
                  static_cast<float>(item->centerY - item->halfHeight));
}

void HelpManager::OnEvent(Event* event)
{
    if (event->GetId() != GameEventId::kFirstClick)
        return;
    const std::string tag = EventTextOf(*event);
    for (auto it = helpItems.begin(); it != helpItems.end(); ++it) {
        if ((*it)->GetTag() == tag) {
            // Erasing makes the iterator invalid, so the loop has to end here.
            helpItems.erase(it);
            return;
        }
    }
}
