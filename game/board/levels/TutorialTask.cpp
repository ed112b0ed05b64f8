/*
 * Fills a tutorial step in one call, replacing its earlier contents.
 */
#include "game/board/levels/TutorialTask.h"

void TutorialTask::Set(const std::string& stepImage, const std::string& stepText, const std::string& stepRoadTag,
                       const Arrow& firstArrow, const std::vector<Arrow>& furtherArrows,
                       const std::vector<counted::ptr<TutorialCondition>>& stepConditions)
{
    image = stepImage;
    text = stepText;
    roadTag = stepRoadTag;
    // Without this a second Set would add to the old arrows; `shown` keeps its value.
    arrows.clear();
    arrows.push_back(firstArrow);
    arrows.insert(arrows.end(), furtherArrows.begin(), furtherArrows.end());
    conditions = stepConditions;
}
