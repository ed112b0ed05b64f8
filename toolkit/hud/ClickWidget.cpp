/*
 * Turns a click or Enter into a posted event and hands Escape to another widget, while keeping the
 * prompt's effect moving and drawn. The constructor loads the text, and RefreshTexts can load it
 * again later.
 */
#include "toolkit/hud/ClickWidget.h"

#include "framework/app/VelaAppBase.h"
#include "framework/resources/ResourceAccess.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

namespace {
constexpr int kKeyEscape = 24;
constexpr int kRibbonAboveBottom = 70;
constexpr int kStepMs = 10;
} // namespace

ClickWidget::ClickWidget()
{
    RefreshTexts();
}

void ClickWidget::RefreshTexts()
{
    effect.SetText(Vela::GetStringById("CLICK_TO_START"));
}

void ClickWidget::Update()
{
    // Each call advances the effect by a fixed 10 ms, so its speed follows the update rate.
    effect.Update(kStepMs);
    MarkDirty();
}

void ClickWidget::Draw(Vela::Graphics* graphics)
{
    effect.Draw(graphics, static_cast<float>(width / 2), static_cast<float>(height - kRibbonAboveBottom));
}

void ClickWidget::MouseDown(int, int, int)
{
    EventsManager::Instance()->PostEvent(GameEventId::kClickWidgetClicked, this, 0);
}

void ClickWidget::KeyDown(int key)
{
    if (key == Vela::kKeyEnter)
        EventsManager::Instance()->PostEvent(GameEventId::kClickWidgetClicked, this, 0);
    else if (key == kKeyEscape && escapeTarget)
        escapeTarget->KeyDown(key);
}
