#pragma once

#include "engine/system/KObjectBase.h"
#include "ui/graphics/Rect.h"
#include "ui/widgets/WidgetFlags.h"

#include <cstdint>
#include <list>

namespace Vela {

class Graphics;
class Widget;
class WidgetManager;

// The tree part of every widget and of the widget manager: children in
// drawing order (front drawn first, back on top), kept sorted by z-order;
// dirty marking so that only changed top-level widgets are redrawn; and
// the update and draw walks. Children are not owned. Main thread only.
class WidgetContainer : public KObjectBase {
public:
    WidgetContainer() = default;
    ~WidgetContainer() override;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Every Update() is one fixed step of this many milliseconds.
    static constexpr int kUpdateStepMs = 10;

    virtual Rect GetRect() const;
    // The two rectangles overlap with a positive area.
    virtual bool Intersects(const WidgetContainer* other) const;
    // Adds the widget on top of those of its z-order; nothing when it
    // already is a child of this container.
    virtual void AddWidget(Widget* widget);
    // Takes the child (not deleted) and its subtree out of the manager;
    // nothing when it is not a direct child.
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(const Widget* widget) const;
    // The manager forgets every reference to the widget (nothing here).
    virtual void DropReferences(Widget* widget);
    virtual void RemoveAllWidgets(bool deleteThem, bool recursive);
    virtual void SetFocus(Widget* widget);
    // True when a comes before b in a depth-first walk of this subtree.
    virtual bool IsBelow(const Widget* a, const Widget* b) const;
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* child);
    virtual void SendToBack(Widget* child);
    virtual void PutBehind(Widget* child, Widget* reference);
    virtual void PutInFrontOf(Widget* child, Widget* reference);
    // Position in the manager's (screen) coordinates.
    virtual Point GetAbsolutePosition() const;
    virtual void MarkDirty(Widget* child);
    virtual void MarkDirty();
    // Marks the child dirty together with what it uncovers when it changes
    // place or shape.
    virtual void MarkAreaDirty(Widget* child);
    virtual void MarkAreaDirty();
    virtual void AddedToManager(WidgetManager* newManager);
    virtual void RemovedFromManager(WidgetManager* oldManager);
    virtual void Update();
    virtual void UpdateAll(ModalFlags& flags);
    // fraction: the elapsed part (0..1) of a 10 ms update step.
    virtual void UpdateFraction(float fraction);
    virtual void UpdateFractionAll(ModalFlags& flags, float fraction);
    // Draws with (0, 0) at the container's top-left corner.
    virtual void Draw(Graphics* graphics);
    virtual void DrawAll(ModalFlags& flags, Graphics* graphics);
    virtual void NotifyAll();
    virtual void Notify();
    // After a language change: text-showing widgets reload their texts.
    virtual void RefreshTexts();

    std::list<Widget*> children;
    WidgetManager* manager = nullptr;
    WidgetContainer* parent = nullptr;
    bool updateIteratorModified = false;
    std::list<Widget*>::iterator updateIterator = children.end();
    int32_t lastUpdateCount = 0;
    int32_t updateCount = 0;
    bool dirty = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    bool clip = true;
    FlagsMod flagsMod;
    int32_t overlayPriority = 0;
    int32_t zOrder = 0;

protected:
    // The list position before which the widget goes by z-order when the
    // search starts at from; the widget itself, if listed, is skipped.
    std::list<Widget*>::iterator ZOrderSlot(const Widget* widget, std::list<Widget*>::iterator from);
    std::list<Widget*>::iterator Find(const Widget* widget);
    // Moves a child to its z-order place searched from `from`.
    void Reinsert(Widget* child, std::list<Widget*>::iterator from);
    // Manager bookkeeping for a child and its subtree leaving the tree.
    void ForgetSubtree(Widget* widget);
    // The walk over the children shared by both update walks; a removal
    // during the walk moves the iterator past the removed child.
    template <typename Visit>
    void WalkChildrenForUpdate(ModalFlags& flags, Visit visit);

private:
    // A container that has a parent is one of its children: a widget.
    Widget* AsChild();
    void DetachChildren();
};

} // namespace Vela
