/*
 * Builds the world a board test runs in and takes it down again, puts levels together in memory,
 * and keeps the recording host's results. The constructor registers makers for items and managers
 * before it makes the board; those makers store raw pointers to the fakes in the fixture as they
 * run. A level result is edited in a working copy between BeginLevelResult and CommitLevelResult.
 */
#include "tests/support/BoardFakes.h"

#include <cstdio>
#include <fstream>

namespace k3test {

namespace {

// The bytes go out lowest first whatever the machine's own order: 0x01020304 is written as 04 03
// 02 01.
void PutInt(std::ofstream& out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits & 0xff), static_cast<char>((bits >> 8) & 0xff),
                           static_cast<char>((bits >> 16) & 0xff), static_cast<char>((bits >> 24) & 0xff)};
    out.write(bytes, 4);
}

} // namespace

// Hands out a copy, so nothing the caller writes reaches the stored entry before the commit. The
// index must fit the 44 entries.
LevelResultFields* RecordingHost::BeginLevelResult(int index)
{
    workingIndex = index;
    working = stored[index];
    return &working;
}

// Needs a BeginLevelResult first, since workingIndex starts at -1. A higher state wins whatever
// the score, and the score decides only between equal states: over state 2 with 500 points, state
// 1 with 900 is dropped and state 2 with 600 is kept. The file is rewritten either way.
void RecordingHost::CommitLevelResult()
{
    LevelResultFields& entry = stored[workingIndex];
    if (working.state > entry.state || (working.state == entry.state && working.score > entry.score))
        entry = working;
    // Each entry: six little-endian 32-bit fields, one further byte, three
    // bytes of padding.
    std::ofstream out(profileFile, std::ios::binary | std::ios::trunc);
    // Entry 0 is written too, so level n starts at byte 28 * n: level 2 at 56.
    for (const LevelResultFields& level : stored) {
        for (int32_t field : {level.state, level.score, level.resourcesLeft, level.buildingsFinished,
                              level.artefactsFound, level.playTime})
            PutInt(out, field);
        const char tail[4] = {0, 0, 0, 0};
        out.write(tail, 4);
    }
}

BoardTest::BoardTest()
{
    // The pointer is not kept: Post reaches the manager through Instance(), and the destructor
    // drops it.
    new EventsManager();
    stock = new Resources();
    // The log outlives a single test, so what an earlier one left must go.
    ManagerLog().clear();
    for (const std::string& className : ItemMakerTable::ClassNames())
        ItemMakerTable::Register(className, [] { return counted::ptr<BoardItem>(new FakeItem()); });
    auto plain = [](const char* name) {
        return [name] { return counted::ptr<BaseManager>(new FakeManager(name)); };
    };
    // The counted pointer owns the manager; the fixture's plain pointer is for looking in, and is
    // replaced whenever the maker runs again.
    ManagerMakerTable::Register(ManagerSlot::Interaction, [this] {
        interaction = new FakeInteraction();
        return counted::ptr<BaseManager>(interaction);
    });
    ManagerMakerTable::Register(ManagerSlot::Buildings, [this] {
        buildings = new FakeBuildings();
        return counted::ptr<BaseManager>(buildings);
    });
    ManagerMakerTable::Register(ManagerSlot::Units, [this] {
        units = new FakeUnits();
        return counted::ptr<BaseManager>(units);
    });
    ManagerMakerTable::Register(ManagerSlot::Level, [this] {
        levelClock = new FakeLevelClock();
        return counted::ptr<BaseManager>(levelClock);
    });
    ManagerMakerTable::Register(ManagerSlot::Animals, [this] {
        animals = new FakeAnimals();
        return counted::ptr<BaseManager>(animals);
    });
    ManagerMakerTable::Register(ManagerSlot::Resources, plain("resources"));
    ManagerMakerTable::Register(ManagerSlot::Help, plain("help"));
    ManagerMakerTable::Register(ManagerSlot::Bonus, plain("bonus"));
    ManagerMakerTable::Register(ManagerSlot::Tutorials, plain("tutorials"));
    ManagerMakerTable::Register(ManagerSlot::Broke, plain("broke"));
    ManagerMakerTable::Register(ManagerSlot::Fish, plain("fish"));
    ManagerMakerTable::Register(ManagerSlot::Bird, plain("birds"));
    // The clock reads the fixture's own counter, so board time stands still until a test moves it.
    board = std::make_unique<LevelBoard>([this] { return now; }, &host, &scene);
}

BoardTest::~BoardTest()
{
    // The board goes first, while the stock, the tables and the events manager it was built over
    // still exist. The manager makers hold this fixture's address, so their table must be emptied
    // before it is gone.
    board.reset();
    Resources::ReleaseInstance();
    ManagerMakerTable::Clear();
    ItemMakerTable::Clear();
    testing::DropEventsManager();
}

counted::ptr<LevelDescription> BoardTest::MakeLevel(const std::string& episode)
{
    counted::ptr<LevelDescription> level(new LevelDescription());
    level->episodeSection = episode;
    level->passabilityRows.assign(LevelBoard::kRows, std::string(LevelBoard::kColumns, '1'));
    return level;
}

void BoardTest::AddTemplate(LevelDescription& level, const std::string& name, const std::string& type,
                            const std::string& subtype, std::vector<TileOffset> tiles,
                            std::map<std::string, std::string> values)
{
    counted::ptr<ItemTemplate> entry(new ItemTemplate());
    entry->name = name;
    entry->type = type;
    entry->subtype = subtype;
    entry->tiles = std::move(tiles);
    entry->gameValues = std::move(values);
    // Takes no arguments, so it has to run after the values are in the entry.
    entry->ReadGivesAndNeeds();
    level.templates[name] = entry;
}

void BoardTest::SetSetting(LevelDescription& level, const std::string& name, const std::string& value)
{
    if (!level.levelDocument)
        level.levelDocument = std::make_shared<pugi::xml_document>();
    pugi::xml_node settings = level.levelDocument->child("settings");
    if (!settings)
        settings = level.levelDocument->append_child("settings");
    pugi::xml_attribute attribute = settings.attribute(name.c_str());
    if (!attribute)
        attribute = settings.append_attribute(name.c_str());
    attribute.set_value(value.c_str());
    // A pugi attribute is only a handle into its document, so the level must hold that document as
    // long as the setting is used.
    level.settings[name] = counted::ptr<Vela::XmlAttribute>(new Vela::XmlAttribute(attribute));
}

counted::ptr<ItemTemplate> BoardTest::AddItem(LevelDescription& level, const std::string& name, int column, int row,
                                              const std::string& tag)
{
    counted::ptr<ItemTemplate> record(new ItemTemplate());
    record->name = name;
    record->attributes["x"] = std::to_string(column);
    record->attributes["y"] = std::to_string(row);
    if (!tag.empty())
        record->attributes["tag"] = tag;
    level.items.push_back(record);
    // The same record the level holds, so a test can still add values to it before Init.
    return record;
}

} // namespace k3test
