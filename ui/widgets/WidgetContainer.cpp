/*
 * Keeps the widget tree consistent and walks it. Adding and removing keep the child list, the
 * parent pointers and the manager pointers in step. Dirty marks climb through the parents to the
 * root, which alone works out which of its direct children overlap and need redrawing too. The
 * update and draw walks go down from a container with one shared ModalFlags: each container
 * applies its own modifier to over and under and puts the old values back on leaving, while isOver
 * stays set for the rest of the walk.
 */
#include "ui/widgets/WidgetContainer.h"

#include "ui/graphics/Graphics.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>

namespace Vela {

WidgetContainer::~WidgetContainer()
{
    DetachChildren();
}

void WidgetContainer::DetachChildren()
{
    // Children outlive a container that did not own them: they must not keep
    // pointing at it.
    for (Widget* child : children)
        child->parent = nullptr;
    children.clear();
}

Widget* WidgetContainer::AsChild()
{
    return static_cast<Widget*>(this);
}

Rect WidgetContainer::GetRect() const
{
    return Rect(x, y, width, height);
}

bool WidgetContainer::Intersects(const WidgetContainer* other) const
{
    // Strict comparisons keep touching edges apart: x 0 with width 10 does not meet x 10. The size
    // tests are needed because an empty rectangle lying inside another would pass the position
    // tests.
    return x < other->x + other->width && other->x < x + width && y < other->y + other->height
        && other->y < y + height && width > 0 && height > 0 && other->width > 0 && other->height > 0;
}

std::list<Widget*>::iterator WidgetContainer::Find(const Widget* widget)
{
    return std::find(children.begin(), children.end(), widget);
}

bool WidgetContainer::HasWidget(const Widget* widget) const
{
    return std::find(children.begin(), children.end(), widget) != children.end();
}

std::list<Widget*>::iterator WidgetContainer::ZOrderSlot(const Widget* widget, std::list<Widget*>::iterator from)
{
    using It = std::list<Widget*>::iterator;
    // Tells whether a position is the front of the list once the widget itself is left out.
    auto isFirst = [&](It it) {
        return it == children.begin() || (*children.begin() == widget && std::next(children.begin()) == it);
    };
    // Forwards to the first child at or above the widget's z-order.
    if (from != children.end()) {
        // Take z-orders 0, 5, 5, 9 and a new widget of 5. Searching from the front stops at the
        // first 5 and puts it below its equals; searching from the end falls through to the
        // backward loop, which stops at the second 5 and puts it above them.
        It it = from;
        while (it != children.end() && (*it == widget || (*it)->zOrder < widget->zOrder))
            ++it;
        // A stop at a higher z-order in mid-list is not accepted yet: the children before it may
        // be higher than the widget as well, so the backward loop has to check them.
        if (it != children.end() && (isFirst(it) || (*it)->zOrder == widget->zOrder))
            return it;
        from = it;
    }
    // Backwards to the nearest child at or below it.
    for (It it = from; it != children.begin();) {
        --it;
        if (*it != widget && (*it)->zOrder <= widget->zOrder)
            return std::next(it);
    }
    // No other child before the starting point has an equal or lower z-order, so the widget goes
    // to the front.
    return children.begin();
}

void WidgetContainer::Reinsert(Widget* child, std::list<Widget*>::iterator from)
{
    // Splicing keeps every iterator valid, the update walk's included.
    std::list<Widget*>::iterator at = Find(child);
    // The slot can be the child's present place; the splice then changes nothing, but OrderChanged
    // is still called.
    children.splice(ZOrderSlot(child, from), children, at);
    child->OrderChanged();
}

void WidgetContainer::AddWidget(Widget* widget)
{
    if (!widget || widget == this || HasWidget(widget))
        return;
    // A widget sits in one list only.
    if (widget->parent)
        widget->parent->RemoveWidget(widget);
    children.insert(ZOrderSlot(widget, children.end()), widget);
    // Manager and parent are set before the hook runs, because the hook and the area marking climb
    // through them.
    widget->manager = manager;
    widget->parent = this;
    if (manager) {
        widget->AddedToManager(manager);
        widget->MarkAreaDirty();
        manager->RecheckMouse();
    }
    MarkDirty();
}

void WidgetContainer::ForgetSubtree(Widget* widget)
{
    // Needs a non-null manager, which RemoveWidget checks before calling. Descendants are
    // forgotten before the widget itself.
    for (Widget* child : widget->children)
        ForgetSubtree(child);
    manager->DropReferences(widget);
    manager->ForgetInModalRecords(widget);
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    std::list<Widget*>::iterator at = Find(widget);
    if (at == children.end())
        return;
    if (WidgetManager* owner = widget->manager) {
        if (manager == owner)
            ForgetSubtree(widget);
        widget->RemovedFromManager(owner);
        // Runs while the widget still has its parent and its place in the list: the marking climbs
        // through the one and looks for overlaps from the other.
        widget->MarkAreaDirty();
        widget->manager = nullptr;
    }
    widget->parent = nullptr;
    at = Find(widget); // handlers may have reordered the list
    // A handler may have removed the widget already, which leaves nothing to erase.
    if (at == children.end())
        return;
    // The child being visited by an update walk is leaving. The iterator moves to its successor,
    // and the flag tells the walk not to advance again, which would skip a child.
    if (at == updateIterator) {
        updateIterator = children.erase(at);
        updateIteratorModified = true;
    } else {
        children.erase(at);
    }
}

void WidgetContainer::DropReferences(Widget*)
{
}

void WidgetContainer::RemoveAllWidgets(bool deleteThem, bool recursive)
{
    // Takes the front child afresh each time, since removal and its handlers change the list.
    while (!children.empty()) {
        Widget* child = children.front();
        // Without recursion, a deleted child's own children are only detached by its destructor,
        // not deleted.
        if (recursive)
            child->RemoveAllWidgets(deleteThem, recursive);
        RemoveWidget(child);
        // RemoveWidget has cleared the child's parent, so its destructor does not try to leave the
        // list again.
        if (deleteThem)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*)
{
}

namespace {

// 1: a met first, 2: b met first, 0: neither.
int firstMet(const WidgetContainer* container, const Widget* a, const Widget* b)
{
    // A widget is tested before its descendants, so a parent counts as below its children.
    for (const Widget* child : container->children) {
        if (child == a)
            return 1;
        if (child == b)
            return 2;
        if (int met = firstMet(child, a, b))
            return met;
    }
    return 0;
}

} // namespace

bool WidgetContainer::IsBelow(const Widget* a, const Widget* b) const
{
    // Also true when a is found and b is not in the subtree, or when both are the same widget.
    return firstMet(this, a, b) == 1;
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : children) {
        // With the flag set first, the child's own MarkDirty stops at this container instead of
        // climbing to the root again.
        child->dirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::BringToFront(Widget* child)
{
    // Z-order still limits the move: the child goes above its equals but stays below higher
    // children.
    if (HasWidget(child))
        Reinsert(child, children.end());
}

void WidgetContainer::SendToBack(Widget* child)
{
    if (HasWidget(child))
        Reinsert(child, children.begin());
}

void WidgetContainer::PutBehind(Widget* child, Widget* reference)
{
    std::list<Widget*>::iterator at = Find(reference);
    // The reference is only where the search starts. When the z-orders differ, z-order decides the
    // place.
    if (HasWidget(child) && child != reference && at != children.end())
        Reinsert(child, at);
}

void WidgetContainer::PutInFrontOf(Widget* child, Widget* reference)
{
    std::list<Widget*>::iterator at = Find(reference);
    if (!HasWidget(child) || child == reference || at == children.end())
        return;
    ++at;
    if (at != children.end() && *at == child)
        ++at;
    Reinsert(child, at);
}

Point WidgetContainer::GetAbsolutePosition() const
{
    // A widget at (5, 5) in a panel at (100, 40), under a root at (0, 0), gives (105, 45).
    Point position { x, y };
    if (parent) {
        Point above = parent->GetAbsolutePosition();
        position.x += above.x;
        position.y += above.y;
    }
    return position;
}

void WidgetContainer::MarkDirty()
{
    if (parent)
        parent->MarkDirty(AsChild());
    else
        dirty = true;
}

void WidgetContainer::MarkAreaDirty()
{
    if (parent)
        parent->MarkAreaDirty(AsChild());
    else
        dirty = true;
}

void WidgetContainer::MarkDirty(Widget* child)
{
    // Ends the recursion: for an alpha child, MarkAreaDirty below calls back here for that same
    // child, so its flag must be set before that call.
    if (child->dirty)
        return;
    MarkDirty();
    child->dirty = true;
    // Only the top level, the manager, looks at overlaps.
    if (parent)
        return;
    // What lies beneath shows through an alpha widget and has to be redrawn with it.
    if (child->hasAlpha) {
        MarkAreaDirty(child);
        return;
    }
    std::list<Widget*>::iterator at = Find(child);
    if (at == children.end())
        return;
    // An opaque child hides what is beneath it, so only the widgets drawn after it and overlapping
    // it are marked.
    for (++at; at != children.end(); ++at)
        if ((*at)->visible && (*at)->Intersects(child))
            MarkDirty(*at);
}

void WidgetContainer::MarkAreaDirty(Widget* child)
{
    MarkAreaDirty();
    child->dirty = true;
    if (parent)
        return;
    std::list<Widget*>::iterator at = Find(child);
    if (at == children.end())
        return;
    // Parts outside the container are cut off so that they cannot defeat the cover test: a child
    // at x -20 with width 50 leaves 0 to 29, which a widget starting at 0 can cover.
    Rect area = child->GetRect().Intersection(Rect(0, 0, width, height));
    bool hasArea = area.width > 0 && area.height > 0;
    // Downwards until an opaque widget covers the child's area: nothing
    // under that one can show through.
    for (std::list<Widget*>::iterator below = at; below != children.begin();) {
        Widget* under = *--below;
        if (!under->visible)
            continue;
        // The far corner is one less than the sum because Contains excludes right and bottom
        // edges. Both alpha flags must be off for a widget to count as opaque.
        bool covers = hasArea && !under->hasTransparencies && !under->hasAlpha && under->Contains(area.x, area.y)
            && under->Contains(area.x + area.width - 1, area.y + area.height - 1);
        if (covers) {
            under->MarkDirty();
            break;
        }
        if (under->Intersects(child))
            MarkDirty(under);
    }
    // Starts at the child itself, which is already dirty and returns at once, then goes on to the
    // widgets above.
    for (; at != children.end(); ++at)
        if ((*at)->visible && (*at)->Intersects(child))
            MarkDirty(*at);
}

void WidgetContainer::AddedToManager(WidgetManager* newManager)
{
    for (Widget* child : children) {
        // The pointer is set before the hook, so the hook can already use the manager; removal
        // clears it only after its hook.
        child->manager = newManager;
        child->AddedToManager(newManager);
    }
    MarkDirty();
}

void WidgetContainer::RemovedFromManager(WidgetManager* oldManager)
{
    for (Widget* child : children) {
        oldManager->DropReferences(child);
        child->RemovedFromManager(oldManager);
        child->manager = nullptr;
    }
}

void WidgetContainer::Update()
{
    updateCount++;
}

void WidgetContainer::UpdateFraction(float)
{
}

template <typename Visit>
void WidgetContainer::WalkChildrenForUpdate(ModalFlags& flags, Visit visit)
{
    Widget* baseModal = manager ? manager->GetBaseModal() : nullptr;
    // The position is a member so that RemoveWidget can move it. A container therefore supports
    // one walk at a time.
    updateIterator = children.begin();
    while (updateIterator != children.end()) {
        updateIteratorModified = false;
        Widget* child = *updateIterator;
        if (child == baseModal)
            flags.isOver = true;
        // The child may be removed or even deleted in here, so it is not used afterwards.
        visit(child);
        if (!updateIteratorModified)
            ++updateIterator;
    }
    // Parked at the end, the iterator matches no child that is removed outside a walk.
    updateIterator = children.end();
    updateIteratorModified = true;
}

void WidgetContainer::UpdateAll(ModalFlags& flags)
{
    ModalFlags saved = flags;
    flags.over = flagsMod.Apply(flags.over);
    flags.under = flagsMod.Apply(flags.under);
    int32_t effective = flags.Effective();
    if (effective & kWidgetMarkDirty)
        MarkDirty();
    if (!manager) {
        flags.over = saved.over;
        flags.under = saved.under;
        return;
    }
    // Limits Update to once per manager count, even if a handler moves the widget further along
    // the list and the walk meets it again.
    if ((effective & kWidgetUpdate) && manager->updateCount != lastUpdateCount) {
        lastUpdateCount = manager->updateCount;
        Update();
    }
    // Children are visited even when this container's own update is off; each goes by its own
    // flags.
    WalkChildrenForUpdate(flags, [&](Widget* child) { child->UpdateAll(flags); });
    flags.over = saved.over;
    flags.under = saved.under;
}

void WidgetContainer::UpdateFractionAll(ModalFlags& flags, float fraction)
{
    ModalFlags saved = flags;
    flags.over = flagsMod.Apply(flags.over);
    flags.under = flagsMod.Apply(flags.under);
    if (manager) {
        if (flags.Effective() & kWidgetUpdate)
            UpdateFraction(fraction);
        WalkChildrenForUpdate(flags, [&](Widget* child) { child->UpdateFractionAll(flags, fraction); });
    }
    flags.over = saved.over;
    flags.under = saved.under;
}

void WidgetContainer::Draw(Graphics*)
{
}

void WidgetContainer::DrawAll(ModalFlags& flags, Graphics* graphics)
{
    ModalFlags saved = flags;
    flags.over = flagsMod.Apply(flags.over);
    flags.under = flagsMod.Apply(flags.under);
    int32_t effective = flags.Effective();
    // The clip also applies to the children. It is undone by the PopState of the parent's loop, so
    // whoever calls DrawAll on the root must restore the state itself.
    if (clip && (effective & kWidgetClip))
        graphics->IntersectClip(0, 0, width, height);
    if (children.empty()) {
        if (effective & kWidgetDraw)
            Draw(graphics);
    } else {
        if (effective & kWidgetDraw) {
            // Keeps state changes made by Draw from reaching the children. The childless case
            // above leaves that to the caller.
            graphics->PushState();
            Draw(graphics);
            graphics->PopState();
        }
        Widget* baseModal = manager ? manager->GetBaseModal() : nullptr;
        for (Widget* child : children) {
            // Comes before the modal test, so a hidden base modal does not set isOver here, unlike
            // in the update walk.
            if (!child->visible)
                continue;
            if (child == baseModal)
                flags.isOver = true;
            graphics->PushState();
            graphics->Translate(child->x, child->y);
            child->DrawAll(flags, graphics);
            child->dirty = false;
            graphics->PopState();
        }
    }
    flags.over = saved.over;
    flags.under = saved.under;
}

void WidgetContainer::NotifyAll()
{
    Notify();
    for (Widget* child : children)
        child->NotifyAll();
}

void WidgetContainer::Notify()
{
}

void WidgetContainer::RefreshTexts()
{
    // Only passes the call on, so an override must call this version for its children to be
    // reached.
    for (Widget* child : children)
        child->RefreshTexts();
}

} // namespace Vela
