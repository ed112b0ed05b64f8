#include "tests/support/UnitsRig.h"

#include "game/items/transport/ITransfer.h"

namespace k3test {
namespace {

// A transport that notes what the units ask of it and lets the test put
// the passenger down.
class NotingTransport : public LevelItem, public ITransfer {
public:
    void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override
    {
        carried = unit;
        handOvers.push_back({cell->row, cell->column});
    }
    void ReserveCell(int32_t row, int32_t column) override { reserved.push_back({row, column}); }
    // What a transport does at the far end.
    void PutDown(int32_t row, int32_t column)
    {
        carried->SetInTransfer(false);
        carried->SetDrawn(true);
        carried->SetTransportAnim(-1);
        carried->PlaceAtCell(row, column);
        carried = nullptr;
    }
    ICarriedUnit* carried = nullptr;
    std::vector<NCell> handOvers;
    std::vector<NCell> reserved;
};

// A wall down column 15 with one link across it, from (6, 10) to (6, 20);
// a pile beyond the wall.
class TransportHandOverTest : public UnitsBoardTest {
protected:
    void SetUp() override
    {
        UnitsBoardTest::SetUp();
        for (std::string& row : level->passabilityRows)
            row[15] = '0';
        AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
        AddItem(*level, "pile", 24, 6);
        Begin();
        Link(6, 10, 6, 20);
        Link(6, 20, 6, 10);
        board->RefreshItemsAccess();
    }
    void Link(int row, int column, int farRow, int farColumn)
    {
        counted::ptr<BoardCell> cell = board->GetCellByRowCol(row, column);
        cell->kind = cell->savedKind = BoardCell::kLinkEnd;
        cell->linkedCell = board->GetCellByRowCol(farRow, farColumn);
        cell->linkedRow = farRow;
        cell->linkedColumn = farColumn;
        cell->linkOpen = true;
        cell->secondObject = transportRef;
    }
    // Ticks until the transport holds the worker (at most limit ticks).
    bool UntilHandedOver(int limit = 400)
    {
        for (int i = 0; i < limit && !transport->carried; i++)
            Step();
        return transport->carried != nullptr;
    }

    NotingTransport* transport = new NotingTransport();
    counted::ptr<BoardItem> transportRef{transport};
};

TEST_F(TransportHandOverTest, AWorkerCrossesALinkOnceEachWayAndWaitsWhileCarried)
{
    ASSERT_TRUE(Click(6, 24));
    EXPECT_EQ(transport->reserved, (std::vector<NCell>{{6, 10}})) << "the path's link cell is reserved";
    ASSERT_TRUE(UntilHandedOver());
    EXPECT_EQ(transport->handOvers, (std::vector<NCell>{{6, 10}}));
    EXPECT_EQ(transport->carried, static_cast<ICarriedUnit*>(&Worker()));
    const int x = Worker().x;
    Steps(20);
    EXPECT_EQ(Worker().x, x) << "a carried worker does not walk";
    transport->PutDown(6, 20);
    EXPECT_EQ(Worker().GetCell(), (NCell{6, 20}));
    RunErrand();
    EXPECT_EQ(transport->handOvers, (std::vector<NCell>{{6, 10}, {6, 20}}))
        << "not sent back at the far end, but taken again on the way home";
}

TEST_F(TransportHandOverTest, AWorkerPutDownOnTheFarEndIsNotHandedBackOverTheSameLink)
{
    ASSERT_TRUE(Click(6, 24));
    ASSERT_TRUE(UntilHandedOver());
    transport->PutDown(6, 20);
    // The pick-up at the pile starts the way home from its far side.
    for (int i = 0; i < 200 && Worker().state != UserUnit::kStatePickUp; i++)
        Step();
    EXPECT_EQ(Worker().lastTransferFrom, (NCell{6, 10}));
    EXPECT_EQ(Worker().lastTransferTo, (NCell{6, 20}));
    EXPECT_EQ(transport->handOvers.size(), 1u);
}

} // namespace
} // namespace k3test
