#include "tests/game/items/transport/TransportBoardTest.h"

#include "tests/support/OffscreenPixelTest.h"
#include "ui/graphics/Graphics.h"

namespace k3test {
namespace {

// The board's top left 384 x 192 pixels, read back as 0xRRGGBB.
using BoardView = OffscreenPicture<384, 192>;

// Four 24 x 32 cels: the parked balloon (blue), and the balloon with its
// passenger (red envelope over a brown basket), with a bag and with water.
std::unique_ptr<Vela::VelaImage> BalloonSheet()
{
    constexpr int kCelW = 24, kCelH = 32;
    const uint32_t envelopes[4] = {0x2040C0, 0xD02020, 0xD06020, 0x20A0D0};
    std::vector<uint32_t> words(static_cast<size_t>(4 * kCelW * kCelH), 0);
    for (int cel = 0; cel < 4; cel++)
        for (int y = 0; y < kCelH; y++)
            for (int x = 0; x < kCelW; x++) {
                const int dx = x - kCelW / 2, dy = y - 11;
                uint32_t rgb = 0;
                if (dx * dx + dy * dy <= 100)
                    rgb = envelopes[cel];
                else if (y >= 25 && y < 31 && x >= 8 && x < 16)
                    rgb = 0x704010;
                if (rgb)
                    words[static_cast<size_t>(y * 4 * kCelW + cel * kCelW + x)] = EngineWord(rgb);
            }
    auto sheet = std::make_unique<Vela::VelaImage>(false, true);
    sheet->SetPurgeBits(false);
    sheet->SetBits(words.data(), 4 * kCelW, kCelH);
    sheet->SetCols(4);
    sheet->SetRows(1);
    return sheet;
}

class BalloonFlightPixelTest : public TransportBoardTest {};

TEST_F(BalloonFlightPixelTest, TheWorkerFliesInItsBalloonAlongTheLineToThePoint)
{
    Lay("balloon_1", {6, 20}, {6, 24}, 15);
    Begin();
    BoardView view;
    ASSERT_TRUE(view.Open());
    const std::unique_ptr<Vela::VelaImage> sheet = BalloonSheet();
    Worker().pictures[UnitMover::kBalloonState] = sheet.get();
    ASSERT_TRUE(Click(6, 24));
    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    // Halfway along from (184, 120) to (328, 104).
    ASSERT_TRUE(Until([&] { return Worker().x >= 256; }));
    const int x = Worker().x, y = Worker().y;
    {
        Vela::Graphics g(view.target.get(), false, true);
        Worker().Draw(&g);
    }
    const std::vector<uint32_t> frame = view.ReadBack("balloon_flight.png");
    ASSERT_FALSE(frame.empty());
    // Drawn 32 px left of and 30 px above the worker's point, centred.
    const int left = x - 32 - 12, top = y - 30 - 16;
    EXPECT_EQ(BoardView::At(frame, left + 12, top + 11), 0xD02020u) << "the envelope of the passenger's cel";
    EXPECT_EQ(BoardView::At(frame, left + 12, top + 27), 0x704010u) << "the basket under it";
    EXPECT_EQ(BoardView::At(frame, left + 12, top + 23), 0u) << "open air between them";
    EXPECT_EQ(BoardView::At(frame, 184 - 32, 120 - 30 - 5), 0u) << "nothing left at the start";
    int coloured = 0;
    for (uint32_t rgb : frame)
        coloured += rgb != 0;
    EXPECT_EQ(coloured, 317 + 48) << "one balloon, nothing else";
}

} // namespace
} // namespace k3test
