#include "toolkit/flood/IWaveBoard.h"
#include "toolkit/flood/IWaveItem.h"
#include "toolkit/flood/WaveChecker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// An item that counts how often it was told it is accessible.
struct CountingItem : IWaveItem {
    void SetAccessible(bool accessible) override { told += accessible ? 1 : 0; }
    int told = 0;
};

// A board drawn as text: '.' passable ground, 'S' the passable start cell,
// '#' blocked ground, a capital letter a blocked cell of the item of that
// letter (one item may cover several cells), a digit one end of a usable
// link to the other cell with the same digit, with an item of its own.
class FixtureBoard : public IWaveBoard {
public:
    explicit FixtureBoard(Picture rows) : map(std::move(rows))
    {
        for (int r = 0; r < Rows(); r++)
            for (int c = 0; c < Columns(); c++)
                Note(r, c, map[r][c]);
    }

    int Rows() const { return static_cast<int>(map.size()); }
    int Columns() const { return static_cast<int>(map[0].size()); }
    CountingItem& Item(const std::string& name) { return *items.at(name); }
    // Points the link of the cell elsewhere (off the grid, or nowhere).
    void Relink(int row, int column, NCell far) { links[{ row, column }] = far; }

    void GetStartCell(NCell* out) override { *out = start; }
    bool IsCellPassable(int32_t row, int32_t column) override
    {
        return map.at(row).at(column) == '.' || map[row][column] == 'S';
    }
    bool IsCellNotPassable(int32_t row, int32_t column) override { return !IsCellPassable(row, column); }
    bool IsLinkUsable(int32_t row, int32_t column) override { return std::isdigit(map.at(row).at(column)) != 0; }
    void GetLinkedCell(NCell* out, int32_t row, int32_t column) override
    {
        auto found = links.find({ row, column });
        *out = found == links.end() ? NCell { -10000, -10000 } : found->second;
    }
    IWaveItem* GetWaveItemAt(int32_t row, int32_t column) override
    {
        auto found = itemAt.find({ row, column });
        return found == itemAt.end() ? nullptr : found->second;
    }

    NCell start;

private:
    using Key = std::pair<int, int>;

    void Note(int r, int c, char mark)
    {
        if (mark == 'S')
            start = { r, c };
        if (std::isupper(mark))
            itemAt[{ r, c }] = ItemNamed(std::string(1, mark));
        if (std::isdigit(mark)) {
            const std::string name = std::string(1, mark) + (ends.count(mark) ? "b" : "a");
            itemAt[{ r, c }] = ItemNamed(name);
            if (ends.count(mark)) {
                links[{ r, c }] = ends[mark];
                links[{ ends[mark].row, ends[mark].column }] = { r, c };
            }
            ends[mark] = { r, c };
        }
    }
    CountingItem* ItemNamed(const std::string& name)
    {
        auto& item = items[name];
        if (!item)
            item = std::make_unique<CountingItem>();
        return item.get();
    }

    Picture map;
    std::map<std::string, std::unique_ptr<CountingItem>> items;
    std::map<Key, IWaveItem*> itemAt;
    std::map<Key, NCell> links;
    std::map<char, NCell> ends;
};

// The reached cells as 'o', the others as '.'.
Picture reached(const WaveChecker& checker, const FixtureBoard& board)
{
    Picture out;
    for (int r = 0; r < board.Rows(); r++) {
        out.emplace_back();
        for (int c = 0; c < board.Columns(); c++)
            out.back() += checker.IsReached(r, c) ? 'o' : '.';
    }
    return out;
}

TEST(WaveChecker, FloodsThroughLinksAndTellsTheBorderingItems)
{
    FixtureBoard board({
        "S..A#....",
        "..BA#.1..",
        "1.B.#..C.",
        "#####..C.",
        "D...#####",
    });
    WaveChecker checker;
    checker.Init(board.Rows(), board.Columns(), &board);
    checker.Run();
    EXPECT_EQ(reached(checker, board), (Picture {
                                           "ooo..oooo",
                                           "oo...oooo",
                                           "oo...oo.o",
                                           ".....oo.o",
                                           ".........",
                                       }));
    // Each blocked cell the flood touches tells its item once, however many
    // reached cells it borders: C's upper cell borders three.
    EXPECT_EQ(board.Item("A").told, 1) << "its lower cell borders nothing reached";
    EXPECT_EQ(board.Item("B").told, 2);
    EXPECT_EQ(board.Item("C").told, 2);
    EXPECT_EQ(board.Item("1a").told, 1) << "both ends of a used link are told";
    EXPECT_EQ(board.Item("1b").told, 1);
    EXPECT_EQ(board.Item("D").told, 0) << "behind a wall";

    // A second run over an unchanged board gives the same grid.
    const Picture first = reached(checker, board);
    checker.Run();
    EXPECT_EQ(reached(checker, board), first);
}

TEST(WaveChecker, ABlockedStartCellIsAllThatIsVisited)
{
    FixtureBoard board({
        "...",
        ".A.",
        "..B",
    });
    board.start = { 1, 1 };
    WaveChecker checker;
    checker.Init(board.Rows(), board.Columns(), &board);
    checker.Run();
    EXPECT_EQ(reached(checker, board), (Picture { "...", "...", "..." }));
    EXPECT_EQ(board.Item("A").told, 1);
    EXPECT_EQ(board.Item("B").told, 0);
}

TEST(WaveChecker, LinksLeadingNowhereOrOffTheGridAreDeadEnds)
{
    // Both 1-ends lead off the grid; the 2-ends lead nowhere.
    FixtureBoard board({
        "S1#..",
        "#2#..",
        "#1#.2",
    });
    board.Relink(0, 1, { 50, 3 });
    board.Relink(2, 1, { 2, -1 });
    board.Relink(1, 1, { -10000, -10000 });
    WaveChecker checker;
    checker.Init(board.Rows(), board.Columns(), &board);
    checker.Run();
    EXPECT_EQ(reached(checker, board), (Picture { "oo...", ".o...", ".o..." }));
    EXPECT_EQ(board.Item("1a").told, 0);
    EXPECT_EQ(board.Item("1b").told, 0);
    EXPECT_EQ(board.Item("2a").told, 0);
    EXPECT_EQ(board.Item("2b").told, 0);
    EXPECT_FALSE(checker.IsReached(50, 3));
    EXPECT_FALSE(checker.IsReached(-1, 0));

    // A start cell off the grid reaches nothing.
    board.start = { 3, 0 };
    checker.Run();
    EXPECT_EQ(reached(checker, board), (Picture { ".....", ".....", "....." }));
}

TEST(WaveChecker, IsSafeBeforeItIsSized)
{
    WaveChecker checker;
    checker.Run();
    checker.Clear();
    EXPECT_FALSE(checker.IsReached(0, 0));
}

} // namespace
