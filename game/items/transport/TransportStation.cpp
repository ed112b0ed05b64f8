/*
 * Joins a station's start cell to the cell of its destination point and keeps that link shut until
 * the building is in working order. LinkToBoard finds the far end, ties the two cells together and
 * has the subclass place its vehicles. It has to run before ApplyNextLevel can open anything,
 * because that tests destCell. OpenLink then turns both cells into link ends, while the
 * linkBlocked marks set by ReserveCell are taken off again by FreeReservations.
 */
#include "game/items/transport/TransportStation.h"

#include "framework/app/FatalError.h"
#include "game/board/board/LevelBoard.h"
#include "game/items/DestPoint.h"
#include "game/items/ItemWorld.h"
#include "ui/graphics/Graphics.h"

namespace {

// Offsets below this are no offsets: the value names a cell of its own.
constexpr int32_t kRelativeLimit = -1000;

} // namespace

TransportStation::TransportStation(std::string name, std::string signalsName)
    : stationName(std::move(name)), generatorName(std::move(signalsName))
{
    signals.listener = this;
    stationVehicle.listener = this;
    destVehicle.listener = this;
}

TransportStation::~TransportStation() = default;

void TransportStation::Init(const TemplateMap& levelTemplates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(levelTemplates, entry);
    signals.ClearSignals();
    signals.Init(generatorName, 0, 0);
    stationVehicle.Reset();
    destVehicle.Reset();
    destTag = GetTemplateAttr("dest_tag");
    // A station makes no products, so it shows no product spot.
    spotImage = nullptr;
}

void TransportStation::LinkError(const std::string& problem) const
{
    Vela::FatalError(stationName + ": " + problem);
}

DestPoint& TransportStation::FindDestination()
{
    // Without a board the lookup gives an empty reference and ends in the same fatal error as an
    // unknown tag. LinkError does not return, so the code after each check can rely on what was
    // checked.
    const counted::ptr<BoardItem> found = board ? board->FindItemByTag(destTag) : counted::ptr<BoardItem>();
    if (!found.IsValid())
        LinkError("'Dest'-item was not found");
    auto* point = dynamic_cast<DestPoint*>(RawPtr(found));
    if (!point)
        LinkError("'Dest'-item '" + destTag + "' is not a destination point");
    destItem = counted::PtrCopyChecked<LevelItem>(found);
    return *point;
}

counted::ptr<BoardItem> TransportStation::SelfRef() const
{
    return board ? board->FindItemRef(this) : counted::ptr<BoardItem>();
}

void TransportStation::LinkToBoard()
{
    // With no tag nothing is linked, and while destCell is empty ApplyNextLevel opens nothing.
    if (destTag.empty())
        return;
    DestPoint& point = FindDestination();
    if (NeedsTransportCell() && !HasGameValue("transport_cell"))
        LinkError("no 'transport_cell' to start and end the rides at");
    // Both ends and the transport cell are checked before any cell is written, so bad content
    // stops with the board's cells unchanged.
    const counted::ptr<BoardCell> stationEnd = board->GetCellByRowCol(startCell.row, startCell.column);
    const counted::ptr<BoardCell> pointEnd = board->GetCellByRowCol(point.cell.row, point.cell.column);
    if (!stationEnd.IsValid() || !pointEnd.IsValid())
        LinkError("an end of the link to '" + destTag + "' lies outside the board");
    if (NeedsTransportCell() && !board->GetCellByRowCol(TransportCell().row, TransportCell().column).IsValid())
        LinkError("the 'transport_cell' lies outside the board");
    destCell = pointEnd;
    stationEnd->linkedCell = pointEnd;
    stationEnd->linkedRow = point.cell.row;
    stationEnd->linkedColumn = point.cell.column;
    pointEnd->linkedCell = stationEnd;
    pointEnd->linkedRow = startCell.row;
    pointEnd->linkedColumn = startCell.column;
    // Until the link opens, the station end counts as free and the far end as occupied. savedKind
    // already says kLinkEnd on both, the kind OpenLink gives them later.
    stationEnd->kind = BoardCell::kFree;
    stationEnd->savedKind = BoardCell::kLinkEnd;
    stationEnd->secondObject = SelfRef();
    stationEnd->linkOpen = false;
    pointEnd->kind = BoardCell::kOccupied;
    pointEnd->savedKind = BoardCell::kLinkEnd;
    pointEnd->secondObject = counted::ptr<BoardItem>(destItem);
    pointEnd->linkOpen = false;
    point.SetStation(SelfRef());
    PlaceVehicles(point, GetCellGameValue("transport_cell"));
    // A level may start with the station built: its link is open from the start.
    if (status == BuildingStatus::Normal) {
        OpenLink();
        OnLinkOpened(false);
    }
}

void TransportStation::ReleaseLinks()
{
    // From here on ApplyNextLevel opens nothing, since it finds destCell empty.
    destItem.Release();
    destCell.Release();
}

void TransportStation::OpenLink()
{
    const counted::ptr<BoardItem> self = SelfRef();
    // The footprint is given up and taken again as kStation before the loop below. The start cell
    // may be part of it, so in the other order it could lose its kLinkEnd.
    if (self.IsValid()) {
        board->ReleaseItemCells(self);
        board->OccupyItemCells(true, BoardCell::kStation, self);
    }
    // destCell is used unchecked: LinkToBoard has just set it, and ApplyNextLevel tests it before
    // calling.
    for (const counted::ptr<BoardCell>& end : { BoardCellAt(startCell), destCell }) {
        end->linkOpen = true;
        end->kind = BoardCell::kLinkEnd;
    }
    linkOpen = true;
}

void TransportStation::ApplyNextLevel()
{
    Building::ApplyNextLevel();
    // Tested after the base call, so the status the building has just reached is the one that
    // counts. A station that was never linked stops here too.
    if (status != BuildingStatus::Normal || !destCell.IsValid())
        return;
    OpenLink();
    // The kinds of the cells have just changed, so access is refreshed before the subclass hears
    // of the open link.
    board->RefreshItemsAccess();
    OnLinkOpened(true);
}

void TransportStation::ReserveCell(int32_t row, int32_t column)
{
    BoardCellAt({ row, column })->linkBlocked = true;
}

void TransportStation::OnSignal(std::string, std::string) {}

counted::ptr<BoardCell> TransportStation::BoardCellAt(NCell at) const
{
    // The exception is thrown as a pointer, so a handler that catches by reference would miss it.
    if (!board)
        throw new counted::NullPointerException();
    const counted::ptr<BoardCell> found = board->GetCellByRowCol(at.row, at.column);
    if (!found.IsValid())
        throw new counted::NullPointerException();
    return found;
}

bool TransportStation::IsTransportCellRelative() const
{
    const NCell offset = GetCellGameValue("transport_cell");
    // Both parts have to lie above the limit: (2, -1) is a pair of offsets, while a single part of
    // -1000 or less makes TransportCell return the value unchanged.
    return offset.row > kRelativeLimit && offset.column > kRelativeLimit;
}

NCell TransportStation::TransportCell() const
{
    const NCell offset = GetCellGameValue("transport_cell");
    // A station at row 5, column 7 with the offsets (2, -1) is boarded at row 7, column 6.
    if (IsTransportCellRelative())
        return { cell.row + offset.row, cell.column + offset.column };
    return offset;
}

void TransportStation::FreeReservations(bool bothEnds)
{
    if (destCell.IsValid())
        destCell->linkBlocked = false;
    if (!bothEnds)
        return;
    // The far cell is reached here through the station end's own link, which LinkToBoard pointed
    // at the same cell as destCell.
    const counted::ptr<BoardCell> stationEnd = BoardCellAt(startCell);
    stationEnd->linkBlocked = false;
    if (stationEnd->linkedCell.IsValid())
        stationEnd->linkedCell->linkBlocked = false;
    board->RefreshItemsAccess();
}

void TransportStation::DrawVehicle(Vela::Graphics* graphics, MultiAnimObject& vehicle, bool isShaded)
{
    graphics->PushState();
    const Vela::Color shade = isShaded ? BoardShade() : Vela::Color(255, 255, 255, 255);
    // The colour stays on the vehicle after the draw, so it is written each time, full white when
    // unshaded; otherwise an earlier shade would linger.
    vehicle.colour = shade;
    graphics->SetTintImages(isShaded);
    vehicle.Draw(graphics);
    graphics->PopState();
}

void TransportStation::DrawBuildingEffects(Vela::Graphics* graphics)
{
    if (!visible)
        return;
    // Effects that do not exist are skipped. The rest are rendered in list order, the broken ones
    // after fire and build progress.
    for (ItemParticle* effect : { fireEffect.get(), buildProgressEffect.get(), brokenEffects[0].get(),
                                  brokenEffects[1].get() })
        if (effect)
            effect->Render(graphics);
}

void TransportStation::LaunchFlagComet(const std::string& flagTag)
{
    ItemWorld& world = GetItemWorld();
    if (!board || world.IsValleyBoard(board) || flagTag.empty())
        return;
    const counted::ptr<BoardItem> flag = board->FindItemByTag(flagTag);
    if (!flag.IsValid())
        return;
    const NCell from = GetCenterCell();
    const NCell to = flag->GetCenterCell();
    // Cells become the pixels of their centres, x from the column and y from the row: with
    // 16-pixel cells column 3 gives 3 x 16 + 8 = 56.
    board->LaunchTeleportComet(flagTag, static_cast<float>(from.column * kCellPixels + kHalfCellPixels),
                               static_cast<float>(from.row * kCellPixels + kHalfCellPixels),
                               static_cast<float>(to.column * kCellPixels + kHalfCellPixels),
                               static_cast<float>(to.row * kCellPixels + kHalfCellPixels));
}

void TransportStation::PlaySound(const std::string& soundId)
{
    GetItemWorld().PlaySound(soundId);
}
