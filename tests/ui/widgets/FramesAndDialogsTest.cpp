// Frames, drawing and dialogs: what DrawScreen draws (counted through
// recording widgets and a drawing context that notes its fills), the tween
// step, and showing and closing dialogs through the delete queue.

#include "framework/app/VelaAppBase.h"
#include "tests/support/LoggingWidget.h"
#include "ui/graphics/Graphics.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using k3test::CallLog;
using k3test::LoggingWidget;

// Notes the rectangles filled and the colour they were filled with.
class FillRecorder : public Vela::Graphics {
public:
    void FillRect(int fx, int fy, int w, int h) override
    {
        // Both lists grow together, so one index means the same fill in each. The colour is read
        // now because the context only holds the current one.
        fills.push_back({ fx, fy, w, h });
        colors.push_back(GetColor());
    }
    std::vector<Vela::Rect> fills;
    std::vector<Vela::Color> colors;
};

// A widget that defers an overlay of the given priority from its draw.
class OverlayWidget : public LoggingWidget {
public:
    using LoggingWidget::LoggingWidget;
    void Draw(Vela::Graphics* graphics) override
    {
        LoggingWidget::Draw(graphics);
        manager->DeferOverlay(this, priority);
    }
    void DrawOverlay(Vela::Graphics*, int drawnPriority) override
    {
        log.push_back(name + " overlay " + std::to_string(drawnPriority));
    }
    int priority = 0;
};

// Members are destroyed in reverse order: the widgets in owned go first, then the manager, then
// the app it was given, and last the log that widgets write to. Keep that order when adding a
// member.
struct Screen {
    Screen() { manager.SetScreenRects(Vela::AppRect { 0, 0, 1024, 768 }, Vela::AppRect { 0, 0, 1024, 768 }); }

    template <typename W = LoggingWidget>
    W* Add(const std::string& widgetName, int left, int top, int w, int h)
    {
        auto* widget = new W(log, widgetName, left, top, w, h);
        owned.emplace_back(widget);
        manager.AddWidget(widget);
        return widget;
    }

    // A dialog that the delete queue owns once it is killed.
    LoggingWidget* NewDialog(const std::string& dialogName, int w, bool modal = false)
    {
        // A width of 0 also gives a height of 0, which leaves the size to AddDialog. The dialog is
        // not put in owned, since a second owner would delete it twice.
        auto* dialog = new LoggingWidget(log, dialogName, 0, 0, w, w ? 100 : 0);
        dialog->modal = modal;
        return dialog;
    }

    CallLog log;
    Vela::VelaAppBase app;
    Vela::WidgetManager manager { &app };
    std::vector<std::unique_ptr<LoggingWidget>> owned;
};

TEST(DrawScreen, DrawsOnlyDirtyVisibleTopLevelWidgetsAndNothingWhenAllAreClean)
{
    Screen screen;
    LoggingWidget* back = screen.Add("back", 0, 0, 1024, 768);
    LoggingWidget* panel = screen.Add("panel", 100, 100, 200, 200);
    LoggingWidget* hidden = screen.Add("hidden", 600, 600, 10, 10);
    LoggingWidget* inner = new LoggingWidget(screen.log, "inner", 10, 10, 20, 20);
    panel->AddWidget(inner);
    hidden->SetVisible(false);
    screen.manager.screenDim = 128;
    FillRecorder graphics;

    EXPECT_TRUE(screen.manager.DrawScreen(&graphics));
    EXPECT_EQ(back->draws, 1);
    EXPECT_EQ(panel->draws, 1);
    EXPECT_EQ(inner->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    ASSERT_EQ(graphics.fills.size(), 1u);
    EXPECT_EQ(graphics.fills[0], Vela::Rect(0, 0, 1024, 768));
    // The dim becomes the alpha of one black fill over the whole screen: 128 in, alpha 128 out.
    EXPECT_EQ(graphics.colors[0], Vela::Color(0, 0, 0, 128));

    // Nothing dirty: nothing drawn, not even the dim.
    EXPECT_FALSE(screen.manager.DrawScreen(&graphics));
    EXPECT_EQ(back->draws + panel->draws + inner->draws, 3);
    EXPECT_EQ(graphics.fills.size(), 1u);

    // A change inside the panel redraws the panel only.
    inner->MarkDirty();
    // Marking the child dirty must reach its top-level parent, since DrawScreen picks what to draw
    // among top-level widgets. The panel then draws itself and inner again, while back is left as
    // it was.
    EXPECT_TRUE(screen.manager.DrawScreen(&graphics));
    EXPECT_EQ(back->draws, 1);
    EXPECT_EQ(panel->draws, 2);
    EXPECT_EQ(inner->draws, 2);
    panel->RemoveWidget(inner);
    delete inner;
}

TEST(DrawScreen, AWidgetShownAgainRedrawsTheWidgetsAboveIt)
{
    Screen screen;
    // The two rectangles overlap from (30, 30) to (60, 60), so drawing the lower one alone would
    // cover part of the upper one.
    LoggingWidget* hidden = screen.Add("hidden", 10, 10, 50, 50);
    LoggingWidget* top = screen.Add("top", 30, 30, 50, 50);
    hidden->SetVisible(false);
    FillRecorder graphics;
    EXPECT_TRUE(screen.manager.DrawScreen(&graphics));
    EXPECT_FALSE(screen.manager.DrawScreen(&graphics));
    hidden->SetVisible(true);
    EXPECT_TRUE(screen.manager.DrawScreen(&graphics));
    EXPECT_EQ(hidden->draws, 1);
    EXPECT_EQ(top->draws, 2) << "the shown widget was drawn over the one above it";
}

TEST(DrawScreen, DimBelowOneDrawsNoRectangleAndOverlaysComeLastByPriority)
{
    Screen screen;
    auto* high = screen.Add<OverlayWidget>("high", 0, 0, 10, 10);
    auto* low = screen.Add<OverlayWidget>("low", 20, 0, 10, 10);
    // The widget added first gets the higher number, so the expected order, low then high, can't
    // come from the order of adding.
    high->priority = 2;
    low->priority = 1;
    // Cut to a whole number this alpha would be 0, so the fill is left out.
    screen.manager.screenDim = 0.9f;
    FillRecorder graphics;
    EXPECT_TRUE(screen.manager.DrawScreen(&graphics));
    EXPECT_TRUE(graphics.fills.empty());
    EXPECT_EQ(screen.log, (CallLog { "low overlay 1", "high overlay 2" }));
    // Outside a draw an overlay request is dropped.
    screen.manager.DeferOverlay(high, 0);
    // Only high is dirty, so low isn't drawn and defers nothing. Had the request above been kept,
    // "high overlay 0" would be in the log as well.
    high->MarkDirty();
    screen.log.clear();
    screen.manager.DrawScreen(&graphics);
    EXPECT_EQ(screen.log, (CallLog { "high overlay 2" }));
}

TEST(Frames, UpdateStepsCountAndTheFractionalStepRunsTheTweensInWholeMilliseconds)
{
    Screen screen;
    LoggingWidget* w = screen.Add("w", 0, 0, 10, 10);
    screen.manager.UpdateFrame();
    screen.manager.UpdateFrame();
    EXPECT_EQ(screen.manager.updateCount, 2);
    EXPECT_EQ(w->updates, 2);

    TweenTrack dim("dim", 100, 0, 0);
    dim.AddTarget(&screen.manager.screenDim, 200);
    screen.manager.tweens.AddTween(dim);
    // A 60 Hz frame is 1.667 steps: three frames are 50 ms, not 3 x 16.
    for (int frame = 0; frame < 3; frame++)
        screen.manager.UpdateFrameF(1.6666666f);
    // One step is 10 ms, so the fraction of each 16.67 ms frame has to be carried over. Cut off on
    // each frame, it would give 48 ms and a dim of 96, outside the tolerance of 2.
    EXPECT_NEAR(screen.manager.screenDim, 100.0f, 2.0f);
    for (int frame = 0; frame < 4; frame++)
        screen.manager.UpdateFrameF(1.6666666f);
    // Seven frames make about 116 ms, past the track's 100, so the value stops at 200. The eighth
    // frame then completes it.
    EXPECT_EQ(screen.manager.screenDim, 200.0f);
    EXPECT_TRUE(screen.manager.tweens.HasTweens()) << "completes one step after writing the end value";
    screen.manager.UpdateFrameF(1.6666666f);
    EXPECT_FALSE(screen.manager.tweens.HasTweens());
}

TEST(Dialogs, AutoSizedWhenWidthIsZeroAndKeptOtherwise)
{
    Screen screen;
    LoggingWidget* sized = screen.NewDialog("sized", 0);
    screen.manager.AddDialog(sized);
    EXPECT_EQ(sized->GetRect(), Vela::Rect(256, 153, 512, 128));
    LoggingWidget* placed = screen.NewDialog("placed", 300);
    placed->Move(7, 8);
    screen.manager.AddDialog(placed);
    EXPECT_EQ(placed->GetRect(), Vela::Rect(7, 8, 300, 100));
    EXPECT_EQ(screen.manager.GetDialog("placed"), placed);
    EXPECT_EQ(screen.manager.children.back(), placed);
    screen.manager.RemoveAllWidgets();
    EXPECT_TRUE(screen.manager.children.empty());
    EXPECT_EQ(screen.manager.GetDialog("sized"), nullptr);
}

TEST(Dialogs, UnknownNamesChangeNothing)
{
    Screen screen;
    EXPECT_FALSE(screen.manager.KillDialog("none"));
    EXPECT_FALSE(screen.manager.RemoveDialog("none", true, true));
    EXPECT_EQ(screen.manager.GetDialog("none"), nullptr);
}

TEST(Dialogs, AddingTheShownDialogAgainKeepsItAliveAndAtTheFront)
{
    Screen screen;
    LoggingWidget* dialog = screen.NewDialog("D", 100, true);
    screen.manager.AddDialog(dialog);
    screen.Add("later", 0, 0, 10, 10);
    // The dialog already holds its own name, so treating this call as a replacement would queue it
    // for deletion. Running the queue before the checks would expose that.
    screen.manager.AddDialog(dialog);
    screen.app.ProcessDeleteQueue();
    EXPECT_EQ(screen.manager.GetDialog("D"), dialog);
    EXPECT_EQ(screen.manager.children.back(), dialog) << "not brought to the front";
    EXPECT_EQ(dialog->manager, &screen.manager);
    // One modal record only: closing it ends the modality.
    EXPECT_TRUE(screen.manager.KillDialog(dialog));
    EXPECT_EQ(screen.manager.GetBaseModal(), nullptr);
    screen.app.ProcessDeleteQueue();
}

TEST(Dialogs, AnotherDialogOfTheSameNameReplacesTheFirst)
{
    Screen screen;
    int deleted = 0;
    struct Counted : LoggingWidget {
        Counted(CallLog& log, int& deleted) : LoggingWidget(log, "D", 0, 0, 10, 10), deleted(deleted) {}
        ~Counted() override { deleted++; }
        int& deleted;
    };
    auto* first = new Counted(screen.log, deleted);
    auto* second = new Counted(screen.log, deleted);
    screen.manager.AddDialog(first);
    // The newcomer takes the name and the first dialog leaves the widget list at once, but its
    // object lives on until the queue runs, so code still working with it can finish.
    screen.manager.AddDialog(second);
    EXPECT_FALSE(screen.manager.HasWidget(first));
    EXPECT_EQ(deleted, 0) << "deleted before the frame ended";
    screen.app.ProcessDeleteQueue();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(screen.manager.GetDialog("D"), second);
    // No queue run follows, so this call itself deletes the dialog. It must happen within the
    // test: the counter is declared after screen and is gone by the time screen is destroyed.
    screen.manager.RemoveAllWidgets();
    EXPECT_EQ(deleted, 2);
}

// The dialog sits between two widgets so that both sides of the walk are checked: removing the
// current entry must neither skip the next widget nor update it twice.
TEST(Dialogs, KillingADialogDuringItsOwnUpdateIsSafe)
{
    Screen screen;
    LoggingWidget* before = screen.Add("before", 0, 0, 10, 10);
    LoggingWidget* dialog = screen.NewDialog("D", 100);
    screen.manager.AddDialog(dialog);
    LoggingWidget* after = screen.Add("after", 0, 0, 10, 10);
    // This handler is a member of the dialog it kills, so the dialog has to outlive the call; that
    // is why its deletion waits for the queue.
    dialog->onUpdate = [&] { screen.manager.KillDialog("D"); };
    screen.manager.UpdateFrame();
    EXPECT_FALSE(screen.manager.HasWidget(dialog));
    EXPECT_EQ(before->updates, 1);
    EXPECT_EQ(after->updates, 1);
    screen.app.ProcessDeleteQueue();
    screen.manager.UpdateFrame();
    EXPECT_EQ(after->updates, 2);
}

} // namespace
