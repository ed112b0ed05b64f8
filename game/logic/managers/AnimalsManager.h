#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/board/stock/BaseManager.h"
#include "toolkit/flood/NCell.h"
#include "toolkit/machines/IGenerateListener.h"
#include "toolkit/machines/NGenerateTimer.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelItem;

// Lets the level's animal appear now and then on one of the level's animal
// cells that the road network reaches, keeps one animal under its control,
// updates it (the board does not) and takes it off the board when it has
// gone. The first animal comes the first delay plus one period after the
// level starts running, each later one a period after the previous left.
class AnimalsManager : public BaseManager,
                       public IGenerateListener,
                       public IAnimalsSource,
                       public ILevelDataUser {
public:
    ~AnimalsManager() override;

    std::string GetName() const override { return "AnimalsManager"; }
    // Stores the level's animal data and sets the spawn timer up, stopped.
    void SetParams(const std::string& animalTemplate, const std::string& tooltip, int32_t periodMin,
                   int32_t periodMax, int32_t shots, int32_t firstDelay, const std::vector<NCell>& cells,
                   const LevelDescription& level);
    // SetParams from the level's "animals" section.
    void TakeLevelData(const LevelDescription& description) override;
    // Registers with the events manager; reads "shaded_animals".
    void Init(LevelBoard* owner) override;
    void Update(int dt) override;
    void OnEvent(Event* event) override;
    // The spawn timer fired.
    void OnGenerate() override;

    bool HasActiveAnimal() override;
    int32_t GetShots() const override { return shots; }
    std::string GetTooltipId() const override { return tooltip; }

    // Empty when no animal is on the board; the tutorial's arrow asks it too.
    counted::ptr<BoardItem> GetCurrentAnimal() override;
    const NGenerateTimer& GetSpawnTimer() const { return spawnTimer; }
    const std::vector<NCell>& GetAllowedCells() const { return allowedCells; }

private:
    std::vector<NCell> ReachableCells() const;
    counted::ptr<LevelItem> MakeAnimal(const NCell& cell);

    std::vector<NCell> allowedCells;
    std::string animalTemplate;
    int32_t firstDelay = 0;
    int32_t periodMin = 0;
    int32_t periodMax = 0;
    std::string tooltip;
    int32_t shots = 0;
    NGenerateTimer spawnTimer;
    counted::ptr<LevelItem> currentAnimal;
    bool shaded = false;
    TemplateMap templates;
    bool levelOver = false;
    bool listening = false;
};
