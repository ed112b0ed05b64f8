// The level file's sections after `settings`, and the tutorial steps.
#include "game/board/levels/LevelDescription.h"

#include "framework/app/FatalError.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"
#include "ui/xml/XmlValues.h"

namespace {

// A row whose text is empty stands for a row of closed cells.
std::string RowText(const pugi::xml_node& row, int32_t columns)
{
    std::string text = row.attribute("tiles").value();
    // ReadFog passes its count unchecked, and a negative one cast to size_t would ask for a
    // gigantic string, so it counts as 0. With 4 columns an empty or missing `tiles` becomes
    // "0000"; any other text is returned as written, neither padded nor cut.
    return text.empty() ? std::string(static_cast<size_t>(columns < 0 ? 0 : columns), '0') : text;
}

// The fallback serves only an absent attribute; one that is present, even with an empty value,
// goes through XmlInt.
int32_t IntOr(const pugi::xml_attribute& attribute, int32_t fallback)
{
    return attribute ? Vela::XmlInt(attribute) : fallback;
}

} // namespace

// Appends to whatever `items` already holds. An item that drew an error is still added when
// ContentError returns, and CheckCoordinates compares the cells with the grid separately.
void LevelDescription::ReadLevelItems(const pugi::xml_node& node)
{
    for (pugi::xml_node element = node.child("item"); element; element = element.next_sibling()) {
        counted::ptr<ItemTemplate> record(new ItemTemplate);
        record->ReadItemElement(element);
        // Built after ReadItemElement, since the messages quote the name the record got from the
        // element.
        const std::string what = "item '" + record->name + "'";
        // Without a cell the item would stand on the corner of the board.
        if (!element.attribute("x") || !element.attribute("y"))
            ContentError(what + " has no x or no y: it stands on no cell");
        ContentErrors(ContentNumberRules::CheckItemElement(element, true, what));
        items.push_back(record);
    }
}

void LevelDescription::ReadTasks(const pugi::xml_node& node)
{
    // Cleared first, so a second read replaces the tasks instead of doubling them.
    tasks.clear();
    for (pugi::xml_node element = node.child("task"); element; element = element.next_sibling()) {
        ContentErrors(ContentNumberRules::CheckAttributes(ContentNumberRules::Place::Task, element, "task"));
        counted::ptr<LevelTask> task(new LevelTask);
        task->Init(Vela::XmlInt(element.attribute("complete_count")), element.attribute("text").value(),
                   element.attribute("complete_tag").value());
        tasks.push_back(task);
    }
}

void LevelDescription::ReadHelp(const pugi::xml_node& node)
{
    helpItemTags.clear();
    // A help element without `item_tag` still adds an entry, an empty string.
    for (pugi::xml_node element = node.child("help"); element; element = element.next_sibling())
        helpItemTags.push_back(element.attribute("item_tag").value());
}

void LevelDescription::ReadAnimals(const pugi::xml_node& node)
{
    ContentErrors(ContentNumberRules::CheckAttributes(ContentNumberRules::Place::Animals, node, "animals"));
    animalName = node.attribute("animal").value();
    animalGenMinMs = Vela::XmlInt(node.attribute("gen_min_ms"));
    animalGenMaxMs = Vela::XmlInt(node.attribute("gen_max_ms"));
    animalTooltip = node.attribute("tooltip").value();
    animalShotsCount = Vela::XmlInt(node.attribute("shots_count"));
    animalLatencyMs = Vela::XmlInt(node.attribute("latency_ms"));
    animalCells.clear();
    // Row goes before column, the order in which Cell is filled. The range is not checked here but
    // in CheckCoordinates.
    for (pugi::xml_node cell = node.child("cell"); cell; cell = cell.next_sibling())
        animalCells.push_back({ Vela::XmlInt(cell.attribute("row")), Vela::XmlInt(cell.attribute("column")) });
}

// Settles the grid size that CheckCoordinates measures against, so it has to run before that
// check. A missing node leaves both counts as they were.
void LevelDescription::ReadPassabilities(const pugi::xml_node& node)
{
    passabilityRows.clear();
    // Without its rows the board would have no grid to build: broken content.
    if (!node) {
        ContentError("no passabilities");
        return;
    }
    passabilityColumnCount = IntOr(node.attribute("columns"), kDefaultColumns);
    passabilityRowCount = IntOr(node.attribute("rows"), kDefaultRows);
    // The board plays no grid larger than its own; larger or negative counts
    // would size the cell grid from content (or fail to) before it can say so.
    if (passabilityColumnCount < 1 || passabilityColumnCount > kDefaultColumns || passabilityRowCount < 1
        || passabilityRowCount > kDefaultRows) {
        // Put together before the counts are overwritten, so that the message quotes the rejected
        // numbers.
        ContentError("passabilities columns=\"" + std::to_string(passabilityColumnCount) + "\" rows=\""
                     + std::to_string(passabilityRowCount) + "\" is outside 1 to " + std::to_string(kDefaultColumns)
                     + " columns by 1 to " + std::to_string(kDefaultRows) + " rows");
        // Both counts fall back together: rows="0" beside a valid `columns` resets the columns
        // too. The size is then in range even when ContentError returns.
        passabilityColumnCount = kDefaultColumns;
        passabilityRowCount = kDefaultRows;
    }
    // Runs after the correction above, so an empty row is filled to the width the grid really
    // gets.
    for (pugi::xml_node row = node.child("row"); row; row = row.next_sibling())
        passabilityRows.push_back(RowText(row, passabilityColumnCount));
}

// Fog is optional: a missing node leaves no rows and raises no error. The column count is not
// stored; it only sizes the rows that have no text.
void LevelDescription::ReadFog(const pugi::xml_node& node)
{
    fogRows.clear();
    if (!node)
        return;
    int32_t columns = IntOr(node.attribute("columns"), kDefaultColumns);
    for (pugi::xml_node row = node.child("row"); row; row = row.next_sibling())
        fogRows.push_back(RowText(row, columns));
}

void LevelDescription::ReadOverImages(const pugi::xml_node& node)
{
    overImages.clear();
    // The next sibling is asked for by name, so other elements between the images are passed over.
    for (pugi::xml_node element = node.child("img"); element; element = element.next_sibling("img")) {
        counted::ptr<OverImageRecord> image(new OverImageRecord);
        image->imageId = element.attribute("image_id").value();
        image->x = Vela::XmlInt(element.attribute("x"));
        image->y = Vela::XmlInt(element.attribute("y"));
        image->tag = element.attribute("tag").value();
        image->overRoad = Vela::XmlBool(element.attribute("over_road"));
        image->selectable = Vela::XmlBool(element.attribute("selectable"));
        overImages.push_back(image);
    }
}

// Negative or out-of-grid anchors would address cells that do not exist (or
// those of a neighbouring row) once the board places the item.
void LevelDescription::CheckCoordinates() const
{
    // Valid indexes end one below the counts: with 10 columns, column 9 is inside and column 10 is
    // outside.
    auto outside = [this](int32_t column, int32_t row) {
        return column < 0 || row < 0 || column >= passabilityColumnCount || row >= passabilityRowCount;
    };
    for (const counted::ptr<ItemTemplate>& item : items) {
        // An item's x is its column and its y its row, in cells rather than pixels. Both are
        // parsed again from the attribute text the record keeps.
        int32_t column = Vela::ParseDecimalPrefix(item->GetAttribute("x").c_str());
        int32_t row = Vela::ParseDecimalPrefix(item->GetAttribute("y").c_str());
        if (outside(column, row))
            ContentError("item '" + item->name + "' at column " + std::to_string(column) + ", row "
                         + std::to_string(row) + " lies outside the grid");
    }
    for (const Cell& cell : animalCells)
        if (outside(cell.column, cell.row))
            ContentError("animal cell at column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row)
                         + " lies outside the grid");
}

// Adds the level's steps to tutorialSteps in file order. A file that cannot be loaded adds none
// and raises no content error.
void LevelDescription::LoadTutorials(int level)
{
    pugi::xml_document document;
    if (Vela::LoadXmlFile(document, "res/xml/tutorial.xml").status != pugi::status_ok)
        return;
    // Compared as text: "05" never serves level 5.
    std::string index = std::to_string(level);
    for (pugi::xml_node entry = document.child("tutorials").child("level"); entry; entry = entry.next_sibling()) {
        // A match does not end the loop: two `level` entries with the same index both add their
        // steps.
        if (index != entry.attribute("index").value())
            continue;
        for (pugi::xml_node step = entry.child("t"); step; step = step.next_sibling())
            ReadTutorialStep(step);
    }
}

void LevelDescription::ReadTutorialStep(const pugi::xml_node& step)
{
    TutorialTask::Arrow first(step.attribute("arrow_tag").value(), step.attribute("arrow_side").value());
    // relaxedMode has to be set before the tutorials are loaded. Only the first arrow decides, and
    // the step is dropped whole, its conditions included.
    if (first.first == "time_bar" && relaxedMode)
        return;
    std::vector<TutorialTask::Arrow> further;
    // The first missing or empty tag ends the list: with arrow_tag2 and arrow_tag4 but no
    // arrow_tag3, only the second arrow is taken.
    for (int number = 2; number <= 9; number++) {
        std::string tag = step.attribute(("arrow_tag" + std::to_string(number)).c_str()).value();
        if (tag.empty())
            break;
        further.emplace_back(tag, step.attribute(("arrow_side" + std::to_string(number)).c_str()).value());
    }
    std::vector<counted::ptr<TutorialCondition>> conditions;
    for (pugi::xml_node element = step.child("condition"); element; element = element.next_sibling()) {
        conditions.push_back(counted::ptr<TutorialCondition>(new TutorialCondition {
            element.attribute("type").value(), element.attribute("tag").value(), element.attribute("value").value() }));
    }
    counted::ptr<TutorialTask> task(new TutorialTask);
    // The first arrow is handed over even when its tag is empty, so a stored step has at least one
    // arrow.
    task->Set(step.attribute("image").value(), step.attribute("text").value(), step.attribute("road_tag").value(), first,
              further, conditions);
    tutorialSteps.push_back(task);
}
