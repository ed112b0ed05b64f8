/*
 * Prepares an edited level in a scratch content folder, starts a LevelBoard on it with its real
 * scene, and turns drawn frames into pixels the tests can compare. SetUp builds in dependency
 * order: screen, content, resources, global tables, item world, board. TearDown releases the board
 * before what it relies on. Time stands still unless Run moves it, so two frames differ only
 * through what a test did between them.
 */
#include "tests/game/board/picture/LevelPictureRig.h"

#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "tests/support/XvfbDisplay.h"
#include "tests/support/DrawingRig.h"
#include "toolkit/events/EventsManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace k3test {

namespace {

namespace fs = std::filesystem;

// Fog over the cells of rows 6-9, columns 50-57; the over-image (the
// tutorial's road sign) over columns 36-43 of rows 10-15; tiles shown; no
// weather spell in the first ten minutes.
std::string AuthoredLevelWithExtras()
{
    std::ifstream in(fs::path(K3_SOURCE_ROOT) / "res/xml/levels/level02.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    // The layers are read against the plain meadow with its pond, whatever
    // ground the shipped level is painted with.
    const std::string ground = "bgimage_id=\"IMG_BG_LEVEL02\"";
    // The searched text must be present: if find fails, replace gets npos and throws
    // std::out_of_range, so a level file that no longer fits stops the set-up instead of being
    // tested unedited.
    level.replace(level.find(ground), ground.size(), "bgimage_id=\"IMG_BG_MEADOW_POND\"");
    // The shipped level's own over-images (its forest canopy) belong to its
    // ground, not the meadow's.
    if (const size_t images = level.find("<over_images>"); images != std::string::npos) {
        const std::string closing = "</over_images>\n";
        level.erase(images, level.find(closing, images) + closing.size() - images);
    }
    const std::string settings = "<settings ";
    // Puts the found text back with the extra attributes behind it, which inserts them at the
    // front of the settings tag.
    level.replace(level.find(settings), settings.size(),
                  settings + "show_tiles=\"true\" weather_latency_ms=\"600000\" weather_pause_min_ms=\"600000\" "
                                 "weather_pause_max_ms=\"600000\" ");
    std::string fog = "  <fog_tiles columns=\"64\">\n";
    for (int row = 0; row < 44; row++) {
        std::string line(64, '0');
        // Overwrites characters 50 to 57 of the 64 zeros. Both 1 and 2 are above zero, so all
        // eight columns become fogged.
        if (row >= 6 && row <= 9)
            line.replace(50, 8, "11112222");
        fog += "    <row tiles=\"" + line + "\"/>\n";
    }
    fog += "  </fog_tiles>\n  <over_images>\n"
           "    <img image_id=\"IMG_TUT_ROADS\" x=\"640\" y=\"208\" tag=\"sign\" over_road=\"0\" selectable=\"1\"/>\n"
           "  </over_images>\n";
    level.insert(level.find("</root>"), fog);
    return level;
}

// res/ of the source tree with its own xml/ folder, so the test's level
// sits beside the authored ones without touching them.
void MakeContent()
{
    const fs::path source = fs::path(K3_SOURCE_ROOT) / "res";
    fs::create_directories("res");
    for (const char* folder : {"images", "animations", "fx", "sounds"})
        fs::create_directory_symlink(source / folder, fs::path("res") / folder);
    // The xml folder is a real copy, unlike the linked folders above: writing level90.xml through
    // a link would put it into the source tree.
    fs::copy(source / "xml", "res/xml", fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream("res/xml/levels/level90.xml") << AuthoredLevelWithExtras();
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// LevelBoardWorld, and destroying a unique_ptr needs the complete type.
LevelPicture::LevelPicture() = default;

LevelPicture::~LevelPicture() = default;

void LevelPicture::SetUp()
{
    if (GetParam() == kRendererOpenGL) {
        K3_USE_XVFB_DISPLAY(display);
    }
    mainThread();
    ASSERT_TRUE(screen.Open(GetParam(), kBoardWidth, kBoardHeight));
    // Has to come before MakeContent, which writes to paths relative to the working directory.
    content = std::make_unique<ContentFolder>();
    MakeContent();
    ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
    for (const wchar_t* group : {L"LEVELS_SHARED", L"EP01", L"LEVELS_MEADOW", L"INGAME_INTERFACE"})
        ASSERT_TRUE(media.resources->LoadResources(group));

    new EventsManager();
    new Resources();
    RegisterItemMakers();
    // Fills every slot with a plain BaseManager. The two registrations after the loop replace
    // their slots' makers, so they must stay behind it.
    for (size_t slot = 0; slot < kManagerSlotCount; slot++)
        ManagerMakerTable::Register(static_cast<ManagerSlot>(slot),
                                    [] { return counted::ptr<BaseManager>(new BaseManager()); });
    ManagerMakerTable::Register(ManagerSlot::Interaction,
                                [] { return counted::ptr<BaseManager>(new FakeInteraction()); });
    // Runs when the board asks for its units manager, so units stays null until then. The counted
    // pointer owns the object; units is only a plain view of it for the tests.
    ManagerMakerTable::Register(ManagerSlot::Units, [this] {
        units = new FakeUnits();
        units->castle = {21, 6};
        units->freeCount = 1;
        return counted::ptr<BaseManager>(units);
    });
    world = std::make_unique<LevelBoardWorld>();
    // Items reach the world through this global pointer, so TearDown clears it before the world is
    // destroyed.
    SetItemWorld(world.get());

    // The board's clock reads now, which Run advances, so no real time enters a test.
    board = std::make_unique<LevelBoard>([this] { return now; }, &boardHost);
    auto levelScene = std::make_unique<LevelScene>(90, sounds);
    // Taken before the move below, after which the board owns the scene. The pointer is no longer
    // valid once TearDown resets the board.
    scene = levelScene.get();
    board->AdoptScene(std::move(levelScene));
    board->Resize(0, 0, kBoardWidth, kBoardHeight);
    counted::ptr<LevelDescription> level(new LevelDescription());
    ASSERT_TRUE(level->LoadLevelFile("level90"));
    // Level 43 covers its fog with acid haze whatever its episode.
    board->InitLevel(43, level);
}

void LevelPicture::TearDown()
{
    board.reset();
    SetItemWorld(nullptr);
    world.reset();
    ItemMakerTable::Clear();
    ManagerMakerTable::Clear();
    Resources::ReleaseInstance();
    testing::DropEventsManager();
    screen.Close();
    content.reset();
}

std::vector<uint32_t> LevelPicture::Frame(const std::string& name)
{
    const std::string prefix = GetParam() == kRendererOpenGL ? "gl_" : "sw_";
    return screen.Frame(prefix + name, [this](Vela::Graphics& g) { board->Draw(&g); });
}

// Counts a differing pixel once, however many channels differ. The right and bottom edges are
// exclusive, and the box must lie inside the frame, since At throws for an index past its end.
int LevelPicture::Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Box box, int tolerance)
{
    int changed = 0;
    for (int y = box.y; y < box.y + box.height; y++)
        for (int x = box.x; x < box.x + box.width; x++)
            if (!Near(At(a, x, y), At(b, x, y), tolerance))
                changed++;
    return changed;
}

void LevelPicture::Run(int ms)
{
    // Run(500) ticks with 200, 200 and 100 ms: the last step takes what is left, and ms then falls
    // below zero and ends the loop. The clock moves before each Update, so the board sees the new
    // time.
    for (; ms > 0; ms -= 200) {
        now += static_cast<uint32_t>(std::min(ms, 200));
        board->Update();
    }
}

} // namespace k3test
