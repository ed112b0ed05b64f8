#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/levels/OverImageRecord.h"
#include "game/board/levels/TemplateCache.h"
#include "game/board/levels/TutorialTask.h"
#include "ui/xml/XmlAttribute.h"

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

class LevelBoard;

// Everything known about one level before its board exists: settings, the
// templates of its episode, the items to place, tasks, help tags, the animal
// generator, passability and fog rows, over-images and tutorial steps. Read
// from "res/xml/levels/<name>.xml" with "templates.xml" and "tutorial.xml".
class LevelDescription {
public:
    static constexpr int32_t kDefaultColumns = 64;
    static constexpr int32_t kDefaultRows = 44;
    // Campaign levels are numbered 1 to 43: the profile keeps one result per
    // number and no more.
    static constexpr int32_t kFirstLevel = 1;
    static constexpr int32_t kLastLevel = 43;
    // How content errors of the template file begin ("templates.xml: ...").
    static constexpr const char* kTemplatesFileName = "templates.xml";

    struct Cell {
        int32_t row = 0;
        int32_t column = 0;
    };

    LevelDescription();

    // Reads "level" + name (normally the number as "%02d") and the level's
    // tutorial steps. False, with an empty description, when either content
    // file cannot be read or index lies outside the campaign's numbers.
    bool LoadLevel(int index, const std::string& name);
    // Reads "res/xml/levels/<name>.xml" and the template file; false (empty
    // description) when one cannot be read or the name is not a plain file
    // name. Broken level content is fatal.
    bool LoadLevelFile(const std::string& name);
    // For the episode map: registers the `different` templates of the
    // groups for every episode and for "EP01", keeping what is registered.
    bool LoadTemplates();
    // Appends the level's steps from "tutorial.xml"; a missing file gives none.
    void LoadTutorials(int level);

    // Empty pointer when the name is not registered.
    counted::ptr<ItemTemplate> GetTemplate(const std::string& name) const;
    // The item made from the registered template of that name; a name that
    // is not registered is fatal. Empty when the template's type makes no item.
    counted::ptr<BoardItem> CreateItem(LevelBoard* board, bool onLevelBoard, const std::string& name) const;
    // The task list the level-loading dialog shows.
    std::wstring FormatTasksText() const;

    // Tutorial steps that point at the level clock are left out when the
    // player plays without the clock; set before LoadLevel.
    void SetRelaxedMode(bool relaxed) { relaxedMode = relaxed; }
    // For the content checker: broken content is appended to errors (not
    // owned; null restores the fatal errors) and the load goes on.
    void CollectContentErrors(std::vector<std::string>* errors) { contentErrors = errors; }
    // "levelNN.xml" for messages, "level_valley.xml" and so on.
    std::string FileName() const { return fileName; }

    std::map<std::string, counted::ptr<Vela::XmlAttribute>> settings;
    TemplateMap templates;
    std::vector<counted::ptr<ItemTemplate>> items;
    std::shared_ptr<pugi::xml_document> levelDocument;
    std::shared_ptr<pugi::xml_document> templatesDocument;
    std::string resSection;
    std::string episodeSection;
    std::string bgImageId;
    std::string bgAlphaImageId;
    std::vector<std::string> passabilityRows;
    int32_t passabilityColumnCount = kDefaultColumns;
    int32_t passabilityRowCount = kDefaultRows;
    std::vector<std::string> fogRows;
    std::vector<counted::ptr<OverImageRecord>> overImages;
    std::vector<counted::ptr<LevelTask>> tasks;
    std::vector<std::string> helpItemTags;
    std::vector<Cell> animalCells;
    std::string animalName;
    int32_t animalGenMinMs = 0;
    int32_t animalGenMaxMs = 0;
    int32_t animalLatencyMs = 0;
    std::string animalTooltip;
    int32_t animalShotsCount = 0;
    std::vector<counted::ptr<TutorialTask>> tutorialSteps;
    int32_t levelIndex = -1;

    // Steps of the loader.
    void Clear();
    void LoadLevelTemplates(const pugi::xml_node& templateRoot, const std::string& episode);
    void AddTemplatesOfSection(const pugi::xml_node& section);
    // Takes an episode's templates as read, their problems reported as the
    // template file's.
    void UseTemplates(const TemplateCache::Episode& read);

private:
    void ReadSettings(const pugi::xml_node& node);
    void ReadLevelItems(const pugi::xml_node& node);
    void ReadTasks(const pugi::xml_node& node);
    void ReadHelp(const pugi::xml_node& node);
    void ReadAnimals(const pugi::xml_node& node);
    void ReadPassabilities(const pugi::xml_node& node);
    void ReadFog(const pugi::xml_node& node);
    void ReadOverImages(const pugi::xml_node& node);
    void CheckCoordinates() const;
    void ReadTutorialStep(const pugi::xml_node& step);
    // Fatal, unless a collector was set.
    void ContentError(const std::string& problem) const;
    void ContentErrors(const std::vector<std::string>& problems) const;
    void TemplateError(const std::string& problem) const;
    void ContentErrorIn(const std::string& file, const std::string& problem) const;

    std::string fileName;
    bool relaxedMode = false;
    std::vector<std::string>* contentErrors = nullptr;
};
