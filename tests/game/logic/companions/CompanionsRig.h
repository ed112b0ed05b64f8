#pragma once

// The companions of a level on a real board: real buildings, trees and the
// castle's worker (the units board of the units tests), the manager under
// test registered in its slot, the tutorial arrows' and birds' pictures in
// the resource manager, and a scene and host that record what the managers
// ask of them.

#include "framework/app/GlobalValues.h"
#include "game/items/buildings/Building.h"
#include "game/logic/companions/BirdManager.h"
#include "game/logic/companions/BrokeManager.h"
#include "game/logic/companions/FishManager.h"
#include "game/logic/companions/HelpManager.h"
#include "game/logic/companions/TutorialsManager.h"
#include "tests/support/UnitsRig.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/graphics/Graphics.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace k3test {

inline std::string FixturePath(const std::string& name)
{
    return std::string(K3_SOURCE_ROOT) + "/tests/game/logic/companions/fixtures/" + name;
}

// Buildings that break into a broken template of their kind and level.
inline const char* kCompanionTemplates = R"(
<template name="hut" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1"/></template>
<template name="hut_broken" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="broken" level="1" build_time_ms="300" next_level="hut"/></template>
<template name="oak" type="tree" subtype="">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues time_for_action_ms="2000" gives_wood="2"/></template>
)";

// The host and scene of the units board, also noting the tutorial dialog,
// the earthquake and which board pixels an over-image covers.
class CompanionsHost : public UnitsHost {
public:
    void OpenTutorial(const std::string& image, const std::string& text, const Vela::Rect& keepClear) override
    {
        calls.push_back("tutorial " + image + " " + text);
        tutorials.push_back(image + " " + text);
        keptClear.push_back(keepClear);
    }
    std::vector<std::string> tutorials;
    std::vector<Vela::Rect> keptClear;
};

class CompanionsScene : public RecordingScene {
public:
    void StartEarthquake(SnapshotSource&, float amplitude) override
    {
        calls.push_back("quake " + std::to_string(amplitude));
        quakes++;
    }
    bool IsPointCovered(int x, int y) override { return covered && covered(x, y); }
    void HideTooltip() override { tooltipsHidden++; }
    int quakes = 0;
    int tooltipsHidden = 0;
    std::function<bool(int, int)> covered;
};

// The cels drawn through the transform, in order.
class DrawRecorder : public Vela::Graphics {
public:
    struct Cel {
        Vela::VelaImage* image;
        int row;
        int column;
        float x;
        float y;
    };
    void DrawImageTransformCell(Vela::VelaImage* image, Vela::Transform&, int row, int column, float x,
                                float y) override
    {
        cels.push_back({image, row, column, x, y});
    }
    std::vector<Cel> cels;
};

class CompanionsBoardTest : public UnitsBoardTest {
protected:
    // Arrow pictures 24 x 32 (left, right) and 32 x 20 (bottom); a bird
    // sheet of 4 x 4 cels of 40 x 30 and its shadow; the help sign.
    CompanionsBoardTest()
    {
        std::vector<ManifestEntry> manifest;
        auto picture = [&](const std::string& id, int width, int height, int cols = 1, int rows = 1) {
            content.writeNumbered(id + ".png", width, height);
            manifest.push_back(
                {"Image", id, id + ".png", "cols=\"" + std::to_string(cols) + "\" rows=\"" + std::to_string(rows) + "\""});
        };
        picture("TUT_ARROW_LEFT", 24, 32);
        picture("TUT_ARROW_RIGHT", 24, 32);
        picture("TUT_ARROW_BOTTOM", 32, 20);
        picture("IMG_BIRD", 160, 120, 4, 4);
        picture("IMG_BIRD_SHADOW", 160, 120, 4, 4);
        picture("IMAGE_II_SIGN_ARROW_2", 20, 24);
        content.writeManifest("companions.xml", "C", manifest);
        media.resources->ParseResourcesFile(L"companions.xml");
        media.resources->LoadResources(L"C");
    }

    void SetUp() override
    {
        UnitsBoardTest::SetUp();
        board->SetHost(&companionsHost);
        board->SetScene(&companionsScene);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<section>") + kCompanionTemplates + "</section>").c_str()));
        level->AddTemplatesOfSection(document.child("section"));
    }
    // The board and its managers go before the host and scene they use.
    void TearDown() override
    {
        board.reset();
        UnitsBoardTest::TearDown();
    }

    // The board item with the tag, as a level item.
    LevelItem& Tagged(const std::string& tag)
    {
        return dynamic_cast<LevelItem&>(*BrokeManager::FindItemByTag(*board, tag));
    }
    Building& TaggedBuilding(const std::string& tag) { return dynamic_cast<Building&>(Tagged(tag)); }
    void PostTagged(int32_t id, const std::string& tag)
    {
        EventsManager::Instance()->PostTagEvent(id, nullptr, tag, 0);
        EventsManager::Instance()->ProcessEvents();
    }
    void PostCompleted(int32_t id, const std::string& text)
    {
        EventsManager::Instance()->PostCompleteEvent(id, nullptr, text, 0);
        EventsManager::Instance()->ProcessEvents();
    }
    void Deliver() { EventsManager::Instance()->ProcessEvents(); }
    void PostPlain(int32_t id, int32_t value = 0)
    {
        EventsManager::Instance()->PostEvent(id, nullptr, value);
        EventsManager::Instance()->ProcessEvents();
    }

    CompanionsHost companionsHost;
    CompanionsScene companionsScene;
};

} // namespace k3test
