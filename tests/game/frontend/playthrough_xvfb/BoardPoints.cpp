/*
 * Finds items in the level document and turns them into screen points. Both lookups hand their
 * node to Centre, which joins it by name with its template; counting needs the level alone.
 */
#include "BoardPoints.h"

#include "game/board/board/Game.h"
#include "game/board/levels/ItemTemplate.h"

// The documents are declared before the flag, so they exist when its initialiser fills them; if
// the level fails to load, the templates are not read.
BoardPoints::BoardPoints(const std::string& levelPath, const std::string& templatesPath)
    : loaded(level.load_file(levelPath.c_str()) && templates.load_file(templatesPath.c_str()))
{
}

k3test::ScreenPoint BoardPoints::Centre(const pugi::xml_node& item) const
{
    // A tag lookup that finds nothing arrives here as a null node.
    if (!item)
        return {};
    // The first template of the name is the one the game uses.
    const std::string query = "//template[@name='" + std::string(item.attribute("name").value()) + "']";
    const pugi::xpath_node found = templates.select_node(query.c_str());
    ItemTemplate kind;
    if (!found || !kind.ReadTemplateElement(found.node()))
        return {};
    return { item.attribute("x").as_int() * ItemTemplate::kCellSize + kind.bounds.centerX,
             Game::kHudBarHeight + item.attribute("y").as_int() * ItemTemplate::kCellSize + kind.bounds.centerY };
}

k3test::ScreenPoint BoardPoints::ItemByTag(const std::string& tag) const
{
    return Centre(level.child("root").child("items").find_child_by_attribute("item", "tag", tag.c_str()));
}

k3test::ScreenPoint BoardPoints::ItemByName(const std::string& name, int index) const
{
    // The index drops only on a name match: with index 1 the first match is passed over and the
    // second returned.
    for (const pugi::xml_node item : level.child("root").child("items").children("item"))
        if (name == item.attribute("name").value() && index-- == 0)
            return Centre(item);
    return {};
}

int BoardPoints::CountOf(const std::string& name) const
{
    int count = 0;
    for (const pugi::xml_node item : level.child("root").child("items").children("item"))
        count += name == item.attribute("name").value() ? 1 : 0;
    return count;
}
