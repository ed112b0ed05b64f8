#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/board/stock/BaseManager.h"
#include "toolkit/drawn/SignEffect.h"

#include <string>
#include <vector>

// Points the player at the items a level wants noticed first: a bobbing
// sign over each item of the level's help list until that item is clicked
// (event 21). Items added to the board later are never collected.
class HelpManager : public BaseManager, public ILevelDataUser {
public:
    static constexpr float kSignAmplitude = 5.0f;
    static constexpr const char* kSignImage = "IMAGE_II_SIGN_ARROW_2";

    HelpManager();
    ~HelpManager() override;

    // Keeps the board, gives the sign its picture (none when the id is not
    // loaded: nothing is drawn) and starts listening.
    void Init(LevelBoard* owner) override;
    void Draw(Vela::Graphics* graphics) override;
    void Update(int dt) override;
    void OnEvent(Event* event) override;
    // The level's help list.
    void TakeLevelData(const LevelDescription& description) override;

    // Replaces the help list; for each tag in order the first board item
    // with it gets a sign (a tag naming no item is skipped).
    void SetHelpKinds(const std::vector<std::string>& tags);

    const std::vector<std::string>& GetHelpTags() const { return helpTags; }
    const std::vector<counted::ptr<BoardItem>>& GetHelpItems() const { return helpItems; }
    const SignEffect& GetSign() const { return sign; }

private:
    std::vector<std::string> helpTags;
    SignEffect sign;
    std::vector<counted::ptr<BoardItem>> helpItems;
    bool listening = false;
};
