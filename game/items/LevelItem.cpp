/*
 * Builds an item from two records, the level's entry and the template it names, and keeps the
 * values that later code looks up by key. Init sets the cell, lets ReadTemplate merge the two
 * records and derive pictures, amounts and bounds, then has ReadFlags turn text into flags and
 * reset the running state. ReadTemplate can also lay another template over a live item. The draw
 * row and the centre cell follow from the cell and the tiles, so they are worked out again
 * whenever either changes.
 */
#include "game/items/LevelItem.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/levels/ItemFactory.h"
#include "game/items/ItemContentError.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kBlinkSpeed = 4.5f * std::numbers::pi_v<float>;

int32_t Number(const std::string& text)
{
    return Vela::ParseDecimalPrefix(text.c_str());
}

std::string Find(const std::map<std::string, std::string>& map, const std::string& key)
{
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

// The source wins on shared keys and the target's other keys stay: a=1, b=2 written over with b=3,
// c=4 gives a=1, b=3, c=4.
void WriteOver(std::map<std::string, std::string>& target, const std::map<std::string, std::string>& source)
{
    for (const auto& [key, value] : source)
        target[key] = value;
}

bool Contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::unique_ptr<SignEffect> MakeSign(const char* imageId)
{
    auto sign = std::make_unique<SignEffect>(0.0f);
    sign->SetImage(Vela::GetImageById(imageId, false));
    sign->Start();
    return sign;
}

} // namespace

LevelItem::LevelItem()
    : attentionSign(MakeSign("IMAGE_II_SIGN_ATTENTION")), arrowSign(MakeSign("IMAGE_II_SIGN_ARROW"))
{
    blink.SetSpeed(kBlinkSpeed);
    // The rise rate falls between about 5.28 and 7.28 and the fall rate is half of it. The random
    // part gives items different rates, so neighbours do not sway in step.
    swayRiseRate = 2.0f * std::numbers::pi_v<float> + Vela::RandFloat(-1.0f, 1.0f);
    swayFallRate = swayRiseRate / 2.0f;
    swayRate = swayRiseRate;
    effect.listener = this;
}

LevelItem::~LevelItem() = default;

// The order matters. The entry is stored first because ReadTemplate lays its values over the
// template's, and the cell is set first because the bounds are shifted by its pixel position. The
// flags come last, as they read the merged values and the picture's height.
void LevelItem::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    // Set-up has no tick to catch an empty pointer: broken content stops
    // here with a message naming the item.
    if (!entry.IsValid())
        FatalItemContent(*this, "the level gives it no item entry");
    levelEntry = entry;
    const ItemTemplate& record = *entry;
    auto found = templates.find(record.name);
    itemTemplate = found == templates.end() ? counted::ptr<ItemTemplate>() : found->second;
    int32_t column = Number(record.GetAttribute("x"));
    int32_t row = Number(record.GetAttribute("y"));
    // The tiles are not read yet, so the draw row and centre cell worked out here are provisional;
    // ReadTemplate sets them again.
    SetCell(column, row);
    if (!itemTemplate.IsValid())
        FatalItemContent(*this, "template '" + record.name + "' was not found");
    ReadTemplate(true, itemTemplate);
    imageOffset = GetPointTemplateAttr("image_spnt");
    // ReadTemplate fills an empty tag from the template. The entry's own tag is applied after it
    // and so wins.
    if (!record.GetAttribute("tag").empty())
        tag = record.GetAttribute("tag");
    ReadFlags();
}

// Init's flag steps: a flag is set only by the exact text "true".
void LevelItem::ReadFlags()
{
    hidden = GetGameValue("hidden") == "true";
    selectionOver = GetTemplateAttr("selection_over") == "true";
    // The reverse of the other flags: only the exact text "false" acts, and a missing value leaves
    // the visibility as it was.
    if (GetGameValue("visible") == "false")
        SetVisible(false);
    effectPoint = GetPointTemplateAttr("effect_pnt");
    animateImage = GetTemplateAttr("animate_image") == "true";
    // ReadTemplate has just switched this off, so the animation is turned on here. A later
    // template change runs ReadTemplate without this step and leaves it off.
    animateImageRunning = animateImage;
    noActionSound = GetGameValue("no_action_sound") == "true";
    overTag = GetGameValue("over_tag");
    fireSpotTag = GetGameValue("firespot_tag");
    checkPoint = GetPointTemplateAttr("check_pnt");
    checkImage = GetTemplateAttr("has_check") == "true" ? Vela::GetImageById("IMAGE_II_RES_CHECK", false) : nullptr;
    progressBar.kind = kRingNone;
    completed = GetGameValue("action_complete") == "true";
    animationClock = 0;
    animationCel = 0;
    invisible = GetGameValue("is_invisible") == "true";
    // Uses completed, so it must be read after that flag: a finished item does not blink on
    // access.
    blinkOnAccess = GetGameValue("blink_on_access") == "true" && !completed;
    overItem = GetGameValue("over_item") == "true";
    actionRunning = false;
    progressHidden = false;
    breakPending = false;
    sway = false;
    swayPivotHeight = image ? static_cast<float>(image->GetCelHeight()) : 0.0f;
    swayLimit = kSwayLimit;
    // A random starting value puts items at different points of the sway as well as at different
    // rates.
    swayValue = Vela::RandFloat(0.0f, kSwayLimit);
    swayRate = swayRiseRate;
    blinkReminder = 0;
    taskReported = false;
    shaded = GetGameValue("shaded") == "true";
    roadObject = GetGameValue("road_object") == "true";
    std::string method = GetGameValue("remove_method");
    removeMethod = method == "bottom" ? kRemoveBottom : method == "visible" ? kRemoveVisible : kRemoveNone;
    brokenAtStart = GetGameValue("broken_at_start") == "true";
}

// With initial set, the maps are filled from the template and the level's entry is written over
// them. Otherwise the new template is written over what the item has, so it beats even the entry,
// and keys it lacks survive. Say the template has need_wood 5 and the entry 3: the item starts
// with 3. A later template with need_wood 8 makes it 8, while one without the key leaves 3.
void LevelItem::ReadTemplate(bool initial, const counted::ptr<ItemTemplate>& newTemplate)
{
    if (!newTemplate.IsValid())
        FatalItemContent(*this, "it has no template to read");
    const ItemTemplate& source = *newTemplate;
    templateName = source.name;
    // Taken from the template record and not from the merged map, so a level entry cannot change
    // an item's type or subtype.
    templateType = source.GetAttribute("type").empty() ? source.type : source.GetAttribute("type");
    templateSubtype = source.GetAttribute("subtype").empty() ? source.subtype : source.GetAttribute("subtype");
    if (initial && tag.empty())
        tag = source.GetAttribute("tag");
    if (initial) {
        gameValues = source.gameValues;
        templateAttributes = source.attributes;
        if (levelEntry.IsValid()) {
            WriteOver(gameValues, levelEntry->gameValues);
            WriteOver(templateAttributes, levelEntry->attributes);
        }
    } else {
        WriteOver(gameValues, source.gameValues);
        WriteOver(templateAttributes, source.attributes);
    }
    // Must come before ReadDrawRow and the centre cell below, which both go through the tiles.
    // ReadDrawRow also needs the type and the merged attributes set above.
    tiles = source.tiles;
    ReadDrawRow();
    ReadImages();
    const TemplateBounds& bounds = source.bounds;
    // The template's centre is relative to the anchor cell, so the pixel position is added. The
    // left and top bounds below stay relative.
    centerX = bounds.centerX + pixelX;
    centerY = bounds.centerY + pixelY;
    halfWidth = bounds.halfWidth;
    halfHeight = bounds.halfHeight;
    halfWidthSquared = bounds.halfWidthSq;
    halfHeightSquared = bounds.halfHeightSq;
    boundsLeft = bounds.left;
    boundsTop = bounds.top;
    // A template without this point keeps the earlier one, whereas reading a missing key would
    // overwrite it.
    if (HasTemplateAttr("sel_pnt"))
        selectionPoint = GetPointTemplateAttr("sel_pnt");
    ReadAmounts();
    std::string size = GetTemplateAttr("selection");
    selectionSize = size == "middle" ? kSelectionMiddle
        : size == "big"             ? kSelectionBig
        : size == "none"            ? kSelectionNone
                                    : kSelectionSmall;
    frameSequence = GetIntTemplateAttr("frames_seq");
    frame = GetIntTemplateAttr("frame");
    frame2 = GetIntTemplateAttr("frame2");
    animationClock = 0;
    animationCel = 0;
    animateImageRunning = false;
    // GetCenterCell can be overridden, as the ladder does to name its foot, so the stored centre
    // is taken through it and not straight from the tiles.
    NCell centre = GetCenterCell();
    SetCenterCell(centre.column, centre.row);
}

// An id that names no image keeps the picture the item had.
void LevelItem::ReadImages()
{
    auto replace = [this](const char* key, Vela::VelaImage*& target) {
        std::string id = GetTemplateAttr(key);
        if (id.empty())
            return;
        if (Vela::VelaImage* found = Vela::GetImageById(id, false))
            target = found;
    };
    replace("image", image);
    replace("image2", image2);
    replace("animation", animationImage);
    replace("unit_animation", unitAnimationImage);
}

void LevelItem::ReadAmounts()
{
    auto value = [this](const char* key) { return GetIntGameValue(key); };
    gives = { value("gives_food"), value("gives_wood"), value("gives_stones"), value("gives_gold"),
              value("gives_water") };
    needs = { value("need_food"), value("need_wood"), value("need_stones"), value("need_gold"),
              value("need_water") };
    // Kept apart because ApplyStateNeeds changes needs and has to start again from the template's
    // amounts.
    templateNeeds = needs;
    // A negative time means "no limit" to the state machines: content asks
    // for a length, so the least it gets is none.
    timeForAction = std::max(value("time_for_action_ms"), 0);
}

// The rows below the anchor the pattern reaches; buildings, obstacles,
// caves and wrecks may name their floor row instead.
void LevelItem::ReadDrawRow()
{
    // Starting at 0 means tiles above the anchor never raise the draw row. With the anchor in row
    // 4 and tiles in rows 0 to 2 below it the result is 6; a building with floor_y 1 gets 5.
    int32_t lowest = 0;
    for (const TileOffset& tile : tiles)
        lowest = std::max(lowest, tile.row);
    drawCell.row = cell.row + lowest;
    bool floored = IsType("building") || IsType("obstacle") || IsSubtype("cave") || IsType("wreck");
    if (floored && HasTemplateAttr("floor_y"))
        drawCell.row = cell.row + GetIntTemplateAttr("floor_y");
}

void LevelItem::SetCell(int32_t column, int32_t row)
{
    // The old pixel position is taken out and the new one added, which keeps the centre's offset
    // within the item. If cells were 10 wide, a centre at 25 in column 2 would move to 45 in
    // column 4.
    centerX -= pixelX;
    centerY -= pixelY;
    cell = { row, column };
    pixelX = column * ItemTemplate::kCellSize;
    pixelY = row * ItemTemplate::kCellSize;
    centerX += pixelX;
    centerY += pixelY;
    ReadDrawRow();
    NCell centre = GetCenterCell();
    SetCenterCell(centre.column, centre.row);
}

// The column is truncated and the row rounded: units stand on the lower of
// two middle rows and the left of two middle columns.
NCell LevelItem::GetCenterCell() const
{
    NCell offset;
    // A single tile is taken exactly, as the rounding below would turn row -1 into 0. Without
    // tiles the offset stays at the anchor.
    if (tiles.size() == 1) {
        offset = { tiles.front().row, tiles.front().column };
    } else if (tiles.size() > 1) {
        float columns = 0;
        float rows = 0;
        for (const TileOffset& tile : tiles) {
            columns += static_cast<float>(tile.column);
            rows += static_cast<float>(tile.row);
        }
        float count = static_cast<float>(tiles.size());
        // Tiles in columns 0 and 1 average 0.5 and give 0, while rows 0 and 1 give 0.5 + 0.5 = 1.
        // The cast cuts toward zero, so a mean of -0.5 gives 0 too.
        offset.column = static_cast<int32_t>(columns / count);
        offset.row = static_cast<int32_t>(rows / count + 0.5f);
    }
    return { cell.row + offset.row, cell.column + offset.column };
}

// Picks the price for the item's state, starting from the template's needs so that repeated calls
// do not add up. A fence pays the repair amounts whether or not it began broken, so it is tested
// first. Other items that began whole pay everything but water, a broken bridge pays the repair
// amounts, and anything else broken pays water alone. With needs of 3 wood and 2 water, a whole
// building costs 3 wood and a broken one 2 water.
void LevelItem::ApplyStateNeeds()
{
    needs = templateNeeds;
    auto repair = [this] {
        return ResourceAmounts { GetIntGameValue("r_need_food"), GetIntGameValue("r_need_wood"),
                                 GetIntGameValue("r_need_stones"), GetIntGameValue("r_need_gold"),
                                 GetIntGameValue("r_need_water") };
    };
    if (IsFence()) {
        needs = repair();
    } else if (!brokenAtStart) {
        needs.water = 0;
    } else if (IsType("bridge")) {
        needs = repair();
    } else {
        needs = { 0, 0, 0, 0, needs.water };
    }
}

void LevelItem::RestartBlink()
{
    blink.Reset();
    blinkPeriodsDone = 0;
    blinkReminder = 0;
}

// Leaving the map look sets full scale and turns interaction on, whatever the two were before.
void LevelItem::SetMapLook(bool flag)
{
    mapLook = flag;
    imageScale = flag ? 0.5f : 1.0f;
    interactive = !flag;
}

// The half width is a whole number, so a cel 51 wide adds 25. The image scale plays no part, and
// without a picture the result is the offset point itself.
int32_t LevelItem::GetImageCentreX() const
{
    return pixelX + imageOffset.x + (image ? image->GetCelWidth() / 2 : 0);
}

int32_t LevelItem::GetImageCentreY() const
{
    return pixelY + imageOffset.y + (image ? image->GetCelHeight() / 2 : 0);
}

// A missing key and an empty value look the same here. Where that matters, ReadTemplate and
// ReadDrawRow ask HasTemplateAttr first.
std::string LevelItem::GetTemplateAttr(const std::string& key) const
{
    return Find(templateAttributes, key);
}

int32_t LevelItem::GetIntTemplateAttr(const std::string& key) const
{
    return Number(GetTemplateAttr(key));
}

ItemPoint LevelItem::GetPointTemplateAttr(const std::string& key) const
{
    return ParsePoint(GetTemplateAttr(key));
}

std::string LevelItem::GetGameValue(const std::string& key) const
{
    return Find(gameValues, key);
}

int32_t LevelItem::GetIntGameValue(const std::string& key) const
{
    return Number(GetGameValue(key));
}

NCell LevelItem::GetCellGameValue(const std::string& key) const
{
    auto found = gameValues.find(key);
    if (found == gameValues.end())
        return { kNoCell, kNoCell };
    ItemPoint point = ParsePoint(found->second);
    // A point holds x and y but a cell holds row and column, so the two are swapped: x 3, y 5
    // becomes row 5, column 3.
    return { point.y, point.x };
}

bool LevelItem::ContainsItemType(const std::vector<std::string>& list) const
{
    return Contains(list, templateType);
}

bool LevelItem::ContainsSubtype(const std::vector<std::string>& list) const
{
    return Contains(list, templateSubtype);
}

// Compares the kind that the class sets in its constructor, such as "KEY", and not the type that
// comes from the template.
bool LevelItem::ContainsItemKind(const std::vector<std::string>& list) const
{
    return Contains(list, kindTag);
}

bool LevelItem::ContainsItemSubKind(const std::vector<std::string>& list) const
{
    return Contains(list, subKind);
}
