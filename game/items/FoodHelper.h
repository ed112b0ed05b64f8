#pragma once

#include "game/items/ResGenerator.h"

// An invisible spawner that drops a food pile only when the level would
// otherwise run short of food; it weighs the board once a period.
class FoodHelper : public ResGenerator {
public:
    std::string GetClassName() const override { return "FoodHelper"; }
    // A helper produces only from its period, never while the level is set up.
    void Generate(bool initial) override;
    // Whether the board calls for a pile now.
    static bool Decide(const HelperSurvey& survey);
};
