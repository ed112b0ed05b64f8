/*
 * Replaces the items, managers, scene and drawing context of a board with classes that append a
 * line of text to one shared log when they are asked to draw. The fixture registers the item and
 * manager makers in its constructor, so a level set up afterwards is filled with them. Draw
 * empties the log, runs one frame and returns a copy of what was written. Because all the parts
 * share the log, the order of its lines is the order of the calls across them.
 */
#pragma once

// A board over fake managers whose items, managers, scene and drawing
// context all write into one log, so a test reads the order of a frame.

#include "framework/resources/ResourceAccess.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "ui/graphics/Graphics.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// The static inside an inline function is one object for the whole program, so test files and rig
// classes write to the same log. The reference stays live: clear the log before the step to be
// checked.
inline std::vector<std::string>& DrawLog()
{
    static std::vector<std::string> log;
    return log;
}

// An item that notes each of its drawing slots. Level values: "over" makes
// it an over-item, "mobile" a moving one, "selection_over" draws its ring
// after the rows, "selection" its ring size (0 small ...).
class DrawnItem : public FakeItem {
public:
    // The base class runs first because the flags are read from the values it leaves in the item.
    // A key the level does not give reads as an empty string, which leaves a flag false and the
    // ring size at -1; a selection that is not a number makes std::stoi throw.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& record) override
    {
        FakeItem::Init(templates, record);
        templateType = type;
        templateSubtype = subtype;
        overItem = values["over"] == "1";
        mobile = values["mobile"] == "1";
        selectionOver = values["selection_over"] == "1";
        if (!values["selection"].empty())
            selectionSize = std::stoi(values["selection"]);
        accessible = true;
    }
    void Draw(Vela::Graphics*) override { DrawLog().push_back("draw " + name); }
    void DrawPlain(Vela::Graphics*) override { DrawLog().push_back("plain " + name); }
    void DrawOverlay(Vela::Graphics*) override { DrawLog().push_back("overlay " + name); }
    void DrawAbove(Vela::Graphics*) override { DrawLog().push_back("above " + name); }
    bool IsMobile() const override { return mobile; }
    bool IsSelectionOver() const override { return selectionOver; }
    bool IsActive() const override { return active; }
    int32_t GetSelectionSize() const override { return selectionSize; }
    ItemPoint GetSelectionCentre() const override { return centre; }
    // The point is written even when there is no far end, so only the return value tells whether
    // it counts.
    bool GetSecondSelectionCentre(ItemPoint& point) const override
    {
        point = farEnd;
        return hasFarEnd;
    }

    bool mobile = false;
    bool selectionOver = false;
    bool active = true;
    int32_t selectionSize = -1;
    // The expected ring positions in the tests follow from this default: a cel of 8 x 10 centred
    // on 100,50 starts at 96,45.
    ItemPoint centre{100, 50};
    ItemPoint farEnd;
    bool hasFarEnd = false;
};

class DrawingManager : public FakeManager {
public:
    using FakeManager::FakeManager;
    void Draw(Vela::Graphics*) override { DrawLog().push_back("manager " + name); }
};

// The scene's drawing steps, noted with the context's linear filter where
// the board restores it.
class DrawingScene : public BoardScene {
public:
    void DrawBackground(Vela::Graphics&) override { DrawLog().push_back("background"); }
    void DrawBackgroundPicture(Vela::Graphics&) override { DrawLog().push_back("background picture"); }
    // Leaves linear filtering on, as the pictures of the layers may.
    void DrawEarthquake(Vela::Graphics& g) override
    {
        DrawLog().push_back("earthquake");
        g.SetLinearFilter(true);
    }
    // The shift is handed out even when the scene is not shaking, and the result says whether it
    // applies.
    bool GetEarthquakeShift(int& dx, int& dy) override
    {
        dx = shiftX;
        dy = shiftY;
        return shaking;
    }
    void DrawOverImages(Vela::Graphics&, bool roadLayer) override
    {
        DrawLog().push_back(roadLayer ? "over-images road" : "over-images top");
    }
    // The filter state is part of the entry because DrawEarthquake switched it on earlier in the
    // frame: "off" here shows that the board put it back before the effects.
    void DrawEffects(Vela::Graphics& g) override
    {
        DrawLog().push_back(std::string("effects linear ") + (g.GetLinearFilter() ? "on" : "off"));
    }
    void DrawWeather(Vela::Graphics&) override { DrawLog().push_back("weather"); }
    void DrawMessages(Vela::Graphics&, int width, int height) override
    {
        DrawLog().push_back("messages " + std::to_string(width) + "x" + std::to_string(height));
    }
    void DrawFireworks(Vela::Graphics&) override { DrawLog().push_back("fireworks"); }
    // Takes ownership of the raw pointer and reports that it did, so the caller must not delete
    // the effect. The effects live until the scene is destroyed.
    bool AdoptEffect(Vela::IMoveItem* effect) override
    {
        adopted.emplace_back(effect);
        return true;
    }
    void DrawRibbon(Vela::Graphics&) override { DrawLog().push_back("ribbon"); }

    std::vector<std::unique_ptr<Vela::IMoveItem>> adopted;
    bool shaking = false;
    int shiftX = 0;
    int shiftY = 0;
};

// Names pictures by the ids they were looked up with.
class RecordingGraphics : public Vela::Graphics {
public:
    void DrawImage(Vela::VelaImage* image, int x, int y) override
    {
        DrawLog().push_back(Name(image) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
    // Writes the position as it was passed, without adding the current translation. "tint" appears
    // only when tinting is on, so a ring drawn with it by mistake no longer matches the expected
    // text.
    void DrawImageCell(Vela::VelaImage* image, int x, int y, int cel) override
    {
        DrawLog().push_back(Name(image) + " cel " + std::to_string(cel) + " at " + std::to_string(x) + ","
                            + std::to_string(y) + (GetTintImages() ? " tint" : "") + " a"
                            + std::to_string(GetAlpha()));
    }
    void FillRect(int x, int y, int width, int height) override
    {
        DrawLog().push_back("fill " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + ","
                            + std::to_string(height) + " a" + std::to_string(GetColor().alpha));
    }
    void DrawRect(int x, int y, int width, int height) override
    {
        DrawLog().push_back("rect " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + ","
                            + std::to_string(height) + " red " + std::to_string(GetColor().red));
    }
    // Logs the call and still passes it on, so the context's own state keeps following what the
    // board does; SetDrawMode works the same way.
    void Translate(int dx, int dy) override
    {
        DrawLog().push_back("translate " + std::to_string(dx) + "," + std::to_string(dy));
        Vela::Graphics::Translate(dx, dy);
    }
    void SetDrawMode(int mode) override
    {
        DrawLog().push_back("mode " + std::to_string(mode));
        Vela::Graphics::SetDrawMode(mode);
    }

    std::map<Vela::VelaImage*, std::string> names;

private:
    std::string Name(Vela::VelaImage* image) const
    {
        auto it = names.find(image);
        // A picture that was not registered in names is still logged, as "picture", so an
        // unexpected drawing call shows up in the comparison.
        return it == names.end() ? "picture" : it->second;
    }
};

class BoardDrawTest : public BoardTest {
protected:
    BoardDrawTest()
    {
        DrawLog().clear();
        // Every class name gets the same maker, so whatever type a template has, its item is a
        // DrawnItem. The casts in Item and in the tests rely on this.
        for (const std::string& className : ItemMakerTable::ClassNames())
            ItemMakerTable::Register(className, [] { return counted::ptr<BoardItem>(new DrawnItem()); });
        for (auto [slot, name] : {std::pair{ManagerSlot::Fish, "fish"}, {ManagerSlot::Bird, "birds"},
                                  {ManagerSlot::Help, "help"}, {ManagerSlot::Tutorials, "tutorials"},
                                  {ManagerSlot::Buildings, "buildings"}})
            ManagerMakerTable::Register(slot, [name] { return counted::ptr<BaseManager>(new DrawingManager(name)); });
        board->SetScene(&drawScene);
        // This size returns in the log as the veil's "fill 0,0,1024,714" and as "messages
        // 1024x714".
        board->Resize(0, 0, 1024, 714);
        graphics.SetLinearFilter(false);
    }
    // The board goes before the scene and the pictures it draws with.
    ~BoardDrawTest() override { board.reset(); }

    // Ring sheets of four cels and the tile pictures, loaded by id.
    void LoadPictures()
    {
        std::vector<ManifestEntry> manifest;
        for (auto [id, width, height] : {std::tuple{"IMAGE_II_SEL_SMALL", 32, 10}, {"IMAGE_II_SEL_MIDDLE", 48, 14},
                                         {"IMAGE_II_SEL_BIG", 64, 20}, {"IMG_SH_TILE16", 16, 16},
                                         {"IMG_SH_TILE16RED", 16, 16}}) {
            // Pictures wider than 16 pixels are ring sheets, cut into four columns, so their cels
            // are 8, 12 and 16 pixels wide. The ring positions in the tests are half a cel left of
            // and above the item's centre.
            const bool sheet = width > 16;
            content.writeImage(std::string(id) + ".png", width, height,
                               std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF808080u));
            manifest.push_back({"Image", id, std::string(id) + ".png", sheet ? R"(cols="4" rows="1")" : ""});
        }
        content.writeManifest("resources.xml", "P", manifest);
        // A failed ASSERT leaves only this method; the test that called it goes on with unnamed
        // pictures.
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"P"));
        // Names are keyed by pointer, so they can be filled in only once the pictures are loaded.
        for (const char* id : {"IMAGE_II_SEL_SMALL", "IMAGE_II_SEL_MIDDLE", "IMAGE_II_SEL_BIG", "IMG_SH_TILE16",
                               "IMG_SH_TILE16RED"})
            graphics.names[Vela::GetImageById(id, true)] = id;
    }
    // The level's item by template name.
    DrawnItem& Item(const std::string& name)
    {
        // Takes the first item with that template name among those on the board, so an item that
        // was removed is no longer found and the call throws.
        for (const LevelBoard::ItemPtr& item : board->GetItems())
            if (item->GetTemplateName() == name)
                return static_cast<DrawnItem&>(*item);
        throw std::runtime_error("no item " + name);
    }
    LevelBoard::ItemPtr Ref(const std::string& name) { return board->FindItemRef(&Item(name)); }
    std::vector<std::string> Draw()
    {
        DrawLog().clear();
        board->Draw(&graphics);
        return DrawLog();
    }

    // The board is a member of a base class and would outlive these, which is why the destructor
    // resets it first.
    TestHost media;
    ContentFolder content;
    DrawingScene drawScene;
    RecordingGraphics graphics;
};

} // namespace k3test
