// The widget tree on its own: z-order, dirty marking, the update walk and
// its flags, colours and geometry.

#include "tests/support/LoggingWidget.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using k3test::CallLog;
using k3test::LoggingWidget;
using Vela::Widget;
using Vela::WidgetManager;

// A manager without an application, holding an 800 by 600 screen, so each test drives the tree by
// direct calls and reads the outcome as a string of widget names. Order and Dirty both walk the
// manager's child list from the bottom up, so position in the string is depth.
struct Tree {
    Tree() { manager.SetScreenRects(Vela::Rect(0, 0, 800, 600), Vela::Rect(0, 0, 800, 600)); }

    // The tree owns the widget; the returned pointer stays valid as the vector grows, because only
    // the unique_ptr moves.
    LoggingWidget* Add(const std::string& widgetName, int left, int top, int w, int h, int z = 0)
    {
        widgets.push_back(std::make_unique<LoggingWidget>(log, widgetName, left, top, w, h));
        // Set before AddWidget, which picks the place in the list from it.
        widgets.back()->zOrder = z;
        manager.AddWidget(widgets.back().get());
        return widgets.back().get();
    }

    std::string Order(const Vela::WidgetContainer& container) const
    {
        std::string names;
        for (const Widget* child : container.children)
            names += child->name;
        return names;
    }

    std::string Dirty() const
    {
        std::string names;
        for (const Widget* child : manager.children)
            if (child->dirty)
                names += child->name;
        return names;
    }

    // Adding a widget leaves dirty marks, so tests call this before the step they measure. It
    // clears the manager and its direct children only; deeper widgets keep their marks.
    void Clean()
    {
        manager.dirty = false;
        for (Widget* child : manager.children)
            child->dirty = false;
    }

    CallLog log;
    WidgetManager manager { nullptr };
    // Declared last and so destroyed first: a dying widget still takes itself out of its parent's
    // list, and the log it refers to is still there.
    std::vector<std::unique_ptr<LoggingWidget>> widgets;
};

TEST(WidgetTree, ChildrenStaySortedByZOrderAndReorderingKeepsEqualOrdersInPlace)
{
    Tree tree;
    tree.Add("a", 0, 0, 1, 1, 1);
    tree.Add("b", 0, 0, 1, 1, 5);
    tree.Add("c", 0, 0, 1, 1, 1);
    tree.Add("d", 0, 0, 1, 1, 0);
    tree.Add("e", 0, 0, 1, 1, 5);
    EXPECT_EQ(tree.Order(tree.manager), "dacbe");

    struct Case {
        const char* what;
        std::function<void(Tree&)> act;
        const char* order;
    };
    // The cases run on one tree, each starting from the order the previous one left. Indices
    // follow the order of adding: 0 is a, 4 is e. Moves stay within equal z-orders: a, with 1,
    // comes to the front of c but stays under b and e, which have 5; c sent to the back stays
    // above d, which has 0.
    const Case cases[] = {
        { "front", [](Tree& t) { t.manager.BringToFront(t.widgets[0].get()); }, "dcabe" },
        { "back", [](Tree& t) { t.manager.SendToBack(t.widgets[2].get()); }, "dcabe" },
        { "behind", [](Tree& t) { t.manager.PutBehind(t.widgets[4].get(), t.widgets[1].get()); }, "dcaeb" },
        { "in front", [](Tree& t) { t.manager.PutInFrontOf(t.widgets[2].get(), t.widgets[0].get()); }, "daceb" },
        // A higher z-order keeps it above whatever it is put behind.
        { "behind lower", [](Tree& t) { t.manager.PutBehind(t.widgets[1].get(), t.widgets[3].get()); }, "dacbe" },
    };
    for (const Case& c : cases) {
        c.act(tree);
        EXPECT_EQ(tree.Order(tree.manager), c.order) << c.what;
    }
}

TEST(WidgetTree, AddingAChildTwiceChangesNothingAndAWidgetLivesInOneListOnly)
{
    Tree tree;
    LoggingWidget* panel = tree.Add("p", 0, 0, 100, 100);
    LoggingWidget* item = tree.Add("i", 10, 10, 10, 10);
    tree.Clean();
    tree.manager.AddWidget(item);
    EXPECT_EQ(tree.Order(tree.manager), "pi");
    EXPECT_EQ(tree.Dirty(), "");
    EXPECT_FALSE(tree.manager.dirty);
    // Adding to a second container takes the widget out of the first, with no RemoveWidget call
    // before it.
    panel->AddWidget(item);
    EXPECT_EQ(tree.Order(tree.manager), "p");
    EXPECT_EQ(tree.Order(*panel), "i");
    EXPECT_EQ(item->parent, panel);
    EXPECT_EQ(item->manager, &tree.manager);
    EXPECT_EQ(item->GetAbsolutePosition().x, 10);
    // A parent counts as below its own child.
    EXPECT_TRUE(tree.manager.IsBelow(panel, item));
    EXPECT_FALSE(tree.manager.IsBelow(item, panel));
    // A deleted widget leaves its parent's list.
    tree.widgets.pop_back();
    EXPECT_TRUE(panel->children.empty());
}

TEST(WidgetTree, RemovalDuringTheUpdateWalkSkipsNothingAndNeverTouchesTheRemoved)
{
    Tree tree;
    LoggingWidget* a = tree.Add("a", 0, 0, 1, 1);
    LoggingWidget* b = tree.Add("b", 0, 0, 1, 1);
    LoggingWidget* c = tree.Add("c", 0, 0, 1, 1);
    LoggingWidget* d = tree.Add("d", 0, 0, 1, 1);
    // Runs inside b's update, while the manager is still walking the list that the handler
    // shortens.
    b->onUpdate = [&] {
        tree.manager.RemoveWidget(b); // itself
        tree.manager.RemoveWidget(c); // the next one
    };
    tree.manager.UpdateFrame();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(d->updates, 1);
    EXPECT_EQ(tree.Order(tree.manager), "ad");
    tree.manager.UpdateFrame();
    // Two frames for each of the two widgets that are left.
    EXPECT_EQ(a->updates + d->updates, 4);
}

TEST(WidgetTree, FlagsDecideWhoUpdatesAndModalFlagsApplyBelowTheBaseModalWidget)
{
    Tree tree;
    LoggingWidget* below = tree.Add("b", 0, 0, 1, 1);
    LoggingWidget* dialog = tree.Add("d", 0, 0, 1, 1);
    LoggingWidget* above = tree.Add("a", 0, 0, 1, 1);
    // Not owned by the tree, so the test detaches and deletes it at the end.
    LoggingWidget* child = new LoggingWidget(tree.log, "c", 0, 0, 1, 1);
    below->AddWidget(child);
    // The first member of the pair adds flags and the second takes them away. Here updating is
    // taken from what lies below the dialog, and the child loses it through its parent.
    tree.manager.PushBaseModal(dialog, { 0, Vela::kWidgetUpdate });
    tree.manager.UpdateFrame();
    EXPECT_EQ(below->updates, 0);
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(dialog->updates, 1);
    EXPECT_EQ(above->updates, 1);
    tree.manager.PopBaseModal(dialog);
    above->flagsMod = { Vela::kWidgetMarkDirty, Vela::kWidgetUpdate };
    tree.Clean();
    tree.manager.UpdateFrame();
    EXPECT_EQ(below->updates, 1);
    EXPECT_EQ(child->updates, 1);
    // Still the one update from the first frame: its own flagsMod now takes updating away, yet
    // marking dirty goes on without it.
    EXPECT_EQ(above->updates, 1);
    EXPECT_EQ(tree.Dirty(), "a") << "the mark-dirty bit dirties the widget on every step";
    below->RemoveWidget(child);
    delete child;
}

TEST(WidgetTree, DirtyMarkingReachesOverlappingWidgetsAboveAndSeeThroughOnesBelow)
{
    Tree tree;
    LoggingWidget* ground = tree.Add("g", 0, 0, 800, 600);
    LoggingWidget* low = tree.Add("l", 100, 100, 100, 100);
    LoggingWidget* mid = tree.Add("m", 150, 150, 100, 100);
    tree.Add("t", 180, 180, 20, 20);
    tree.Add("f", 600, 500, 50, 50); // overlaps only the ground
    struct Case {
        const char* what;
        LoggingWidget* marked;
        bool alpha;
        const char* dirty;
    };
    // m spans 150 to 250 both ways, so it meets l (100 to 200) and t (180 to 200) but not f.
    // Opaque, it marks t above it and leaves l alone; f turns dirty only when the ground does.
    const Case cases[] = {
        { "opaque: itself and those above that overlap", mid, false, "mt" },
        { "opaque at the bottom: everything that overlaps it", ground, false, "glmtf" },
        // Seen through: those below as well, down to the ground, which
        // covers it; the ground, marked in turn, takes what overlaps it.
        { "alpha: those below as well", mid, true, "glmtf" },
    };
    for (const Case& c : cases) {
        tree.Clean();
        c.marked->hasAlpha = c.alpha;
        c.marked->MarkDirty();
        EXPECT_EQ(tree.Dirty(), c.dirty) << c.what;
        EXPECT_TRUE(tree.manager.dirty);
        c.marked->hasAlpha = false;
    }
    // A see-through widget that an opaque one covers stops the walk there.
    tree.Clean();
    // Besides uncovering the ground, this makes l cover m completely, which the two walks below
    // depend on.
    low->Resize(0, 0, 400, 400);
    EXPECT_EQ(tree.Dirty(), "glmtf") << "the area it left uncovers the ground";
    tree.Clean();
    // With both l and the ground see-through, the walk down from m passes l and reaches the
    // ground, which then brings in f.
    ground->hasTransparencies = true;
    low->hasAlpha = true;
    mid->hasAlpha = true;
    mid->MarkAreaDirty();
    EXPECT_EQ(tree.Dirty(), "glmtf");
    tree.Clean();
    low->hasAlpha = false;
    mid->MarkAreaDirty();
    EXPECT_EQ(tree.Dirty(), "lmt") << "the opaque widget covering it ends the walk down";
}

TEST(WidgetTree, ResizeKeepsNegativeSizesAndAnUnchangedRectangleMarksNothing)
{
    Tree tree;
    LoggingWidget* w = tree.Add("w", 10, 10, 50, 40);
    tree.Clean();
    w->Resize(10, 10, 50, 40);
    // A negative size means keep the current one, so this is the same rectangle again.
    w->Resize(10, 10, -1, -1);
    EXPECT_EQ(tree.Dirty(), "");
    w->Resize(20, 30, -1, 60);
    EXPECT_EQ(w->GetRect(), Vela::Rect(20, 30, 50, 60));
    EXPECT_EQ(tree.Dirty(), "w");
    w->Move(5, 6);
    EXPECT_EQ(w->GetRect(), Vela::Rect(5, 6, 50, 60));
    w->insetLeft = 4;
    w->insetBottom = 10;
    // The insets shrink the rectangle from its edges: left 5 + 4 = 9, width 50 - 4 = 46, height 60
    // - 10 = 50.
    EXPECT_EQ(w->GetInsetRect(), Vela::Rect(9, 6, 46, 50));
    EXPECT_TRUE(w->Contains(5, 6));
    // The right edge is exclusive: 5 + 50 = 55 is the first column outside.
    EXPECT_FALSE(w->Contains(55, 6));
}

TEST(WidgetTree, ColourTableGrowsWithOpaqueBlackAndAnswersPastItsEnd)
{
    LoggingWidget w(*new CallLog, "w", 0, 0, 1, 1);
    std::unique_ptr<CallLog> owner(&w.log);
    const Vela::Color black(0, 0, 0, 255);
    const Vela::Color red(255, 0, 0, 128);
    // Writing index 3 of an empty table grows it to four entries, the skipped ones filled with
    // opaque black.
    w.SetColor(3, red);
    ASSERT_EQ(w.colors.size(), 4u);
    EXPECT_EQ(w.GetColor(0), black);
    EXPECT_EQ(w.GetColor(2), black);
    EXPECT_EQ(w.GetColor(3), red);
    const int r[] = { 1, 2 }, g[] = { 3, 4 }, b[] = { 5, 6 };
    // One array per channel: entry 1 takes the second value of each, with full alpha.
    w.SetColors(r, g, b, 2);
    EXPECT_EQ(w.GetColor(1), Vela::Color(2, 4, 6, 255));
    // Reading past the end gives the fallback, opaque black unless the caller passes another.
    EXPECT_EQ(w.GetColor(5), black);
    EXPECT_EQ(w.GetColor(5, red), red);
    EXPECT_EQ(w.CountDigits(9), 1);
    EXPECT_EQ(w.CountDigits(10), 2);
    EXPECT_EQ(w.CountDigits(2147483647), 10);
}

} // namespace
