#pragma once

#include "framework/util/Probability.h"
#include "game/items/HelperSurvey.h"
#include "game/items/LevelItem.h"

#include <cstdint>
#include <string>
#include <vector>

// Makes resources appear on its own cell over the level. A "bush" is a
// visible, swaying bush that ripens after a random time and is harvested by
// a worker; a "bonusgen" is an invisible spawner of bonus items that
// produces only while the bonus manager gives it its turn; any other
// subtype drops an item drawn from its weighted "resources" list every few
// seconds whenever its cell is free. The food, wood and gold helpers derive
// from it and produce only when the level would run short.
class ResGenerator : public LevelItem {
public:
    // Which resource a helper looks after.
    enum class HelperResource { kFood, kWood, kGold };

    ResGenerator();
    ~ResGenerator() override;

    std::string GetClassName() const override { return "ResGenerator"; }
    // A list of names and weights of different lengths is fatal content.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    // The generator's visibility is its own: only Init sets it.
    void SetVisible(bool) override {}
    void CompleteAction() override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    GeneratorFacts GetGeneratorFacts() const override;

    // One production attempt; initial only for the attempt Init makes.
    virtual void Generate(bool initial);
    // A new item of a template drawn from the weighted list, not placed; a
    // drawn name without a template is fatal.
    counted::ptr<LevelItem> PickProduct();
    // A worker may be sent: a bush that carries fruit.
    bool IsHarvestable() const { return isBush && ripe; }

    // "resources": the non-empty pieces between commas, in order.
    static std::vector<std::string> ParseNames(const std::string& text);
    // "probabilities": empty text gives none; otherwise every piece between
    // commas is one leading decimal (0 when it has none), empty pieces and a
    // trailing comma included.
    static std::vector<int32_t> ParseWeights(const std::string& text);
    // What a helper counts as available of each resource: the stock, the
    // piles that need nothing and the food of bushes about to ripen, with a
    // working building of another resource counting as plenty.
    static ResourceAmounts HelperSupplies(const HelperSurvey& survey, HelperResource own);
    // The board has a reachable building of that kind whose needs the
    // supplies cover.
    static bool CanBeHad(const ReachableBuilding& building, const ResourceAmounts& supplies);
    static ResourceAmounts Plus(const ResourceAmounts& a, const ResourceAmounts& b);

    std::vector<std::string> productNames;
    std::vector<int32_t> productWeights;
    int32_t genTimeMin = 0;
    int32_t genTimeMax = 0;
    // The current production period and the time run in it (ms); a timer
    // of 0 draws a new period on the next update.
    int32_t period = 0;
    int32_t timer = 0;
    int32_t latencyElapsed = 0;
    int32_t startLatency = 0;
    bool started = false;
    Vela::Probability<std::string> probability;
    bool ripe = false;
    bool isBush = false;
    bool isBonusGen = false;
    // Set and cleared by the bonus manager: a bonus generator may produce.
    bool turnFlag = false;
    bool generatedOnce = false;
    // How many bonuses it still gives; the bonus manager counts it down.
    int32_t bonusCount = 0;

protected:
    // The helpers' shared steps around their own decision; the product
    // gives exactly productGives. Nothing happens for the attempt Init makes.
    void HelperAttempt(bool initial, bool (*decide)(const HelperSurvey&), const ResourceAmounts& productGives);
    bool IsCellPlain() const;
    bool IsCellFreeOfUnits() const;

private:
    void ReadProductLists(const TemplateMap& templates);
    void DrawStartLatency();
    void SetUpBush();
    void Ripen();
    void Drop(bool initial);
    bool RunsOnThisBoard() const;
};
