/*
 * Holds the shared workings of an item that joins two board cells. Init reads the offsets of the
 * ends, LinkToBoard points the end cells at each other, and OccupyCells claims them with the link
 * shut. CompleteAction opens the link, and TransferUnit sends a unit from one end to the other.
 * MarkEnd, OpenEnd, ShowBuilt and Carry are the steps a subclass such as Rope shapes for itself.
 */
#include "game/items/TwoEndPassage.h"

#include "game/board/board/BoardCell.h"
#include "game/board/levels/ItemFactory.h"
#include "game/items/ItemContentError.h"
#include "game/items/ItemWorld.h"

namespace {

// "column;row" of the template's own values: (0, 0) when absent.
NCell TemplateOffset(const counted::ptr<ItemTemplate>& record, const std::string& key)
{
    const ItemPoint point = ParsePoint(record.IsValid() ? record->GetGameValue(key) : std::string());
    // The text has the column first while a cell takes the row first, hence the swap: "3;1"
    // becomes row 1, column 3.
    return { point.y, point.x };
}

} // namespace

TwoEndPassage::TwoEndPassage() = default;

TwoEndPassage::~TwoEndPassage() = default;

// The ends come from the template the level entry names, not from the
// entry: a level cannot move them. They are read first because the cell the
// item is placed on asks where its centre (an end) lies.
void TwoEndPassage::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    // An invalid entry or an unknown template name leaves this empty, and both offsets then become
    // (0, 0).
    counted::ptr<ItemTemplate> record;
    if (entry.IsValid()) {
        auto found = templates.find(entry->name);
        if (found != templates.end())
            record = found->second;
    }
    startOffset = TemplateOffset(record, "start_cell");
    topOffset = TemplateOffset(record, "top_cell");
    LevelItem::Init(templates, entry);
}

counted::ptr<BoardCell> TwoEndPassage::EndCell(const NCell& end, const char* which)
{
    // No board is a normal case and gives an empty reference, which the callers skip; a cell
    // outside an existing board is a fatal content error.
    if (!board)
        return counted::ptr<BoardCell>();
    counted::ptr<BoardCell> found = GetItemWorld().GetCell(board, end.row, end.column);
    if (!found.IsValid())
        FatalItemContent(*this, std::string("its ") + which + " cell (row " + std::to_string(end.row) + ", column "
                                    + std::to_string(end.column) + ") lies outside the board");
    return found;
}

void TwoEndPassage::LinkToBoard()
{
    counted::ptr<BoardCell> start = EndCell(GetStartCell(), "start");
    counted::ptr<BoardCell> top = EndCell(GetTopCell(), "top");
    if (!start.IsValid() || !top.IsValid())
        return;
    top->linkedCell = start;
    top->linkedRow = start->row;
    top->linkedColumn = start->column;
    start->linkedCell = top;
    start->linkedRow = top->row;
    start->linkedColumn = top->column;
}

void TwoEndPassage::OccupyCells(const counted::ptr<BoardItem>& self)
{
    for (const NCell& end : { GetTopCell(), GetStartCell() }) {
        counted::ptr<BoardCell> endCell = EndCell(end, end == GetTopCell() ? "top" : "start");
        if (!endCell.IsValid())
            continue;
        endCell->secondObject = self;
        // The link starts shut even for an item placed already built. The completed branch below
        // opens it, once MarkEnd has set the kinds that OpenEnd works on.
        endCell->linkOpen = false;
        MarkEnd(*endCell);
    }
    LevelItem::OccupyCells(self);
    // A level may place the item already built.
    if (completed) {
        ShowBuilt();
        OpenLink();
    }
}

void TwoEndPassage::Update(int32_t ms)
{
    mover.Update(ms);
}

void TwoEndPassage::CompleteAction()
{
    LevelItem::CompleteAction();
    // The link is opened before the access refresh, so that the refresh counts the new way across.
    // The notice goes out last, when the board is up to date.
    ShowBuilt();
    OpenLink();
    GetItemWorld().RefreshItemsAccess(board);
    NotifyActionComplete();
}

void TwoEndPassage::OpenLink()
{
    // Cleared here and not in CompleteAction, so that a passage placed already built becomes
    // inactive too.
    active = false;
    for (const NCell& end : { GetTopCell(), GetStartCell() }) {
        counted::ptr<BoardCell> endCell = board ? GetItemWorld().GetCell(board, end.row, end.column)
                                                : counted::ptr<BoardCell>();
        if (endCell.IsValid())
            OpenEnd(*endCell);
    }
}

void TwoEndPassage::OpenEnd(BoardCell& end)
{
    end.linkOpen = true;
}

void TwoEndPassage::TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& from)
{
    const NCell here { from->row, from->column };
    NCell far;
    // The unit's cell decides the direction: start leads to top and top to start. From another
    // cell nothing is carried.
    if (here == GetStartCell())
        far = GetTopCell();
    else if (here == GetTopCell())
        far = GetStartCell();
    else
        return;
    counted::ptr<BoardCell> to = EndCell(far, "far");
    if (to.IsValid())
        Carry(unit, from, to);
}

void TwoEndPassage::MarkLinkEndKinds(BoardCell& end)
{
    // An impassable cell becomes a link end at once and remembers that it was impassable. A cell
    // with an occupant stays occupied, and the link kind waits in savedKind. Any other cell
    // becomes a link end with free as its saved kind.
    if (end.kind == BoardCell::kImpassable) {
        end.kind = BoardCell::kLinkEnd;
        end.savedKind = BoardCell::kImpassable;
    } else if (end.kind == BoardCell::kOccupied && end.occupant.IsValid()) {
        end.savedKind = BoardCell::kLinkEnd;
    } else {
        end.kind = BoardCell::kLinkEnd;
        end.savedKind = BoardCell::kFree;
    }
}
