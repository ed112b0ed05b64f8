#pragma once

#include "game/items/ResGenerator.h"

// An invisible spawner that drops a wood pile only when the level would
// otherwise run short of wood; it weighs the board once a period.
class WoodHelper : public ResGenerator {
public:
    std::string GetClassName() const override { return "WoodHelper"; }
    // A helper produces only from its period, never while the level is set up.
    void Generate(bool initial) override;
    // Whether the board calls for a pile now.
    static bool Decide(const HelperSurvey& survey);
};
