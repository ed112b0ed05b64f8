/*
 * Draws trees, piles and bridges into a graphics object that writes text lines in place of pixels,
 * then compares those lines with the expected picture. Items reach a chosen moment through Update
 * or by setting fields directly, and Draw adds its lines in the order of painting, so what lies
 * underneath comes first. Each line ends with the drawing state at that moment, which also catches
 * a wrong colour, alpha or mode.
 */
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/items/Bridge.h"
#include "game/items/Tree.h"
#include "tests/support/ItemRig.h"
#include "ui/graphics/Graphics.h"

#include <cstdio>

namespace k3test {
namespace {

// Every image draw as one line: what, where, and the colour, alpha, tint
// and draw mode it was drawn with.
class RecordingGraphics : public Vela::Graphics {
public:
    void DrawImageCell(Vela::VelaImage* image, int x, int y, int cel) override
    {
        Note(Name(image) + " cel " + std::to_string(cel) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawImage(Vela::VelaImage* image, int x, int y) override
    {
        Note(Name(image) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawImageTransformCell(Vela::VelaImage* image, Vela::Transform& transform, int row, int column, float x,
                                float y) override
    {
        // Notes the four turning and scaling terms of the matrix and leaves out its shift, m[2]
        // and m[5]. The cel is written column first, the reverse of the parameter order.
        const Vela::Matrix3& m = transform.GetMatrix();
        char text[120];
        std::snprintf(text, sizeof text, " cel %d,%d through %.3g %.3g %.3g %.3g at %g,%g", column, row, m.m[0],
                      m.m[1], m.m[3], m.m[4], x, y);
        Note(Name(image) + text);
    }
    void DrawTexturedTriangles(Vela::VelaImage* image, const Vela::VelaTriVertex* v, int count) override
    {
        std::string line = Name(image) + " triangles";
        // The vertices lie in one flat run, three to a triangle, so two triangles give six groups
        // of position, texture point and colour.
        for (int i = 0; i < 3 * count; i++) {
            char text[80];
            std::snprintf(text, sizeof text, " (%.2f %.2f %.2f %.2f %08X)", v[i].x, v[i].y, v[i].u, v[i].v,
                          v[i].color);
            line += text;
        }
        Note(line);
    }

    std::map<const Vela::VelaImage*, std::string> names;
    std::vector<std::string> lines;

private:
    // An image without a name still leaves a line, under "?", so an unexpected draw is not lost.
    std::string Name(Vela::VelaImage* image) { return names.count(image) ? names[image] : "?"; }
    void Note(const std::string& what)
    {
        // The state is read during the draw call because the item may change it before its next
        // draw.
        Vela::Color c = GetColor();
        char state[64];
        std::snprintf(state, sizeof state, " | %d,%d,%d a%d%s mode %d", c.red, c.green, c.blue, c.alpha,
                      GetTintImages() ? " tint" : "", GetDrawMode());
        lines.push_back(what + state);
    }
};

class ItemDrawingTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        for (const char* id : { "IMG_TREE", "IMG_STUMP", "IMG_PILE", "IMG_BRIDGE" })
            graphics.names[Vela::GetImageById(id, false)] = id;
        AddTemplates(R"(<template name="tree" type="tree" image="IMG_TREE" image2="IMG_STUMP" image_spnt="0;-4">
                          <gamevalues time_for_action_ms="1000"/></template>
                        <template name="pile" type="resource" subtype="wood" image="IMG_PILE" frame="0"/>
                        <template name="bridge" type="bridge" image="IMG_BRIDGE" frame="0">
                          <gamevalues r_need_wood="9"/></template>)");
    }
    std::vector<std::string> Drawn()
    {
        std::vector<std::string> lines;
        // The swap empties the record, so a later call returns just the draws made since this one.
        lines.swap(graphics.lines);
        return lines;
    }

    RecordingGraphics graphics;
};

TEST_F(ItemDrawingTest, ASwayingTreeShearsAboutItsPivotAndIsHighlightedWhenSelected)
{
    counted::ptr<Tree> tree = Make<Tree>(R"(<item name="tree" x="1" y="2"/>)");
    // The top edge moves by the full 4 pixels, from x 16 to 20, while the bottom edge 16 pixels
    // lower moves by 3.27, to 19.27. The pivot, where the shift would be 0, thus lies about 88
    // pixels below the top.
    tree->swayValue = 4.0f;
    world.selected = tree.operator->();
    tree->Draw(&graphics);
    tree->DrawPlain(&graphics);
    // The first two lines come from Draw, the last two from DrawPlain, which ignores the sway.
    // Both lay a highlight of alpha 70 over the picture: in the triangles it sits in the vertex
    // colour, as hex 46, and in the plain draw it is in the state, as a70.
    EXPECT_EQ(Drawn(), (std::vector<std::string> {
                           "IMG_TREE triangles (20.00 28.00 0.00 0.00 FFFFFFFF) "
                           "(28.00 28.00 1.00 0.00 FFFFFFFF) "
                           "(19.27 44.00 0.00 0.50 FFFFFFFF) "
                           "(28.00 28.00 1.00 0.00 FFFFFFFF) "
                           "(27.27 44.00 1.00 0.50 FFFFFFFF) "
                           "(19.27 44.00 0.00 0.50 FFFFFFFF) | 255,255,255 a255 tint mode 1",
                           "IMG_TREE triangles (20.00 28.00 0.00 0.00 46FFFFFF) "
                           "(28.00 28.00 1.00 0.00 46FFFFFF) "
                           "(19.27 44.00 0.00 0.50 46FFFFFF) "
                           "(28.00 28.00 1.00 0.00 46FFFFFF) "
                           "(27.27 44.00 1.00 0.50 46FFFFFF) "
                           "(19.27 44.00 0.00 0.50 46FFFFFF) | 255,255,255 a255 tint mode 0",
                           "IMG_TREE cel 0 at 16,28 | 0,0,0 a255 mode 1",
                           "IMG_TREE cel 0 at 16,28 | 255,255,255 a70 tint mode 0",
                       }));
}

TEST_F(ItemDrawingTest, ABlinkingItemGlowsAdditivelyOverItsPicture)
{
    counted::ptr<LevelItem> pile = Make(R"(<item name="pile" x="2" y="2"/>)");
    pile->Update(150);
    pile->Draw(&graphics);
    EXPECT_EQ(Drawn(), (std::vector<std::string> {
                           "IMG_PILE cel 0 at 32,32 | 0,0,0 a255 mode 1",
                           "IMG_PILE cel 0 at 32,32 | 255,255,255 a122 tint mode 0",
                       }));
}

TEST_F(ItemDrawingTest, AFallingTreeTurnsAboutItsFootOverItsStumpAndFades)
{
    counted::ptr<Tree> tree = Make<Tree>(R"(<item name="tree" x="1" y="2"/>)");
    // Without sway, the fall alone moves the vertices.
    tree->swayValue = 0.0f;
    tree->StartAction();
    // The fall is due at 1000 - 700 = 300 ms, and 29 steps stop at 290.
    for (int i = 0; i < 29; i++)
        tree->Update(10);
    EXPECT_FALSE(tree->FallStarted());
    tree->Update(10);
    EXPECT_TRUE(tree->FallStarted()) << "the 700 ms fall ends with the 1000 ms action";
    // The script's first step starts its tween; 350 ms later the fall is
    // half done (quad in: a quarter of 90 degrees and of the fade).
    for (int i = 0; i < 36; i++)
        tree->Update(10);
    // The expected numbers match 360 ms of the 700: 0.514 squared is 0.264, which turns the tree
    // by about 23.8 degrees and leaves alpha 187, or hex BB. The turn is about 20,44, the middle
    // of the picture's bottom edge.
    tree->Draw(&graphics);
    // No time passes between the two draws, so the second is the mirror image of the first about x
    // 20: the corner at 9.88 reappears at 30.12.
    tree->fallToTheRight = true;
    tree->Draw(&graphics);
    EXPECT_EQ(Drawn(), (std::vector<std::string> {
                           "IMG_STUMP cel 0 at 16,28 | 0,0,0 a255 mode 1",
                           "IMG_TREE triangles (9.88 30.98 0.00 0.00 BBFFFFFF) "
                           "(17.20 27.75 1.00 0.00 BBFFFFFF) "
                           "(16.34 45.61 0.00 0.50 BBFFFFFF) "
                           "(17.20 27.75 1.00 0.00 BBFFFFFF) "
                           "(23.66 42.39 1.00 0.50 BBFFFFFF) "
                           "(16.34 45.61 0.00 0.50 BBFFFFFF) | 255,255,255 a255 tint mode 1",
                           "IMG_STUMP cel 0 at 16,28 | 0,0,0 a255 mode 1",
                           "IMG_TREE triangles (22.80 27.75 0.00 0.00 BBFFFFFF) "
                           "(30.12 30.98 1.00 0.00 BBFFFFFF) "
                           "(16.34 42.39 0.00 0.50 BBFFFFFF) "
                           "(30.12 30.98 1.00 0.00 BBFFFFFF) "
                           "(23.66 45.61 1.00 0.50 BBFFFFFF) "
                           "(16.34 42.39 0.00 0.50 BBFFFFFF) | 255,255,255 a255 tint mode 1",
                       }));
}

TEST_F(ItemDrawingTest, ABridgeShowsItsUnbuiltBrokenAndBuiltCels)
{
    counted::ptr<Bridge> fresh = Make<Bridge>(R"(<item name="bridge" x="0" y="1"/>)");
    counted::ptr<Bridge> broken
        = Make<Bridge>(R"(<item name="bridge" x="2" y="1"><gamevalues broken_at_start="true"/></item>)");
    EXPECT_EQ(broken->needs.wood, 9);
    // The unbuilt bridge shows cel 0 and the broken one cel 2; completing the work moves the
    // broken one to cel 1.
    fresh->Draw(&graphics);
    broken->Draw(&graphics);
    broken->StartAction();
    broken->CompleteAction();
    broken->Draw(&graphics);
    EXPECT_EQ(Drawn(), (std::vector<std::string> {
                           "IMG_BRIDGE cel 0 at 0,16 | 0,0,0 a255 mode 1",
                           "IMG_BRIDGE cel 2 at 32,16 | 0,0,0 a255 mode 1",
                           "IMG_BRIDGE cel 1 at 32,16 | 0,0,0 a255 mode 1",
                       }));
    EXPECT_FALSE(broken->active);
    ASSERT_EQ(world.adopted.size(), 1u) << "the board takes the sparkle once the bridge is built";
    // The world keeps ownership of the sparkle; this pointer is borrowed, and the cast gives null
    // if another kind of particle was adopted.
    auto* sparkle = dynamic_cast<FakeParticle*>(world.adopted[0].get());
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->GetName(), "BuildProgress");
    EXPECT_FALSE(sparkle->emitting) << "the build sparkle stops with the build";
}

} // namespace
} // namespace k3test
