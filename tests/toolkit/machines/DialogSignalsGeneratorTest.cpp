/*
 * Checks that installing DialogSignalsGenerator makes Vela::DialogSignals::Create return working
 * players, and that such a player passes its signals, under its own name, to the dialog's listener
 * in order and on time.
 */
#include "toolkit/machines/DialogSignalsGenerator.h"
#include "ui/dialogs/DialogSignalListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DialogSignalLog : Vela::DialogSignalListener {
    void OnSignal(std::string generator, std::string signal) override { heard.push_back(generator + " " + signal); }
    std::vector<std::string> heard;
};

// What a dialog does with its player: installed once, made per dialog,
// named, given signals and stepped by 10 ms per update.
TEST(DialogSignalsGenerator, InstalledPlayersPassTheGeneratorsSignalsToTheDialog)
{
    // With no factory set, Create gives null.
    EXPECT_EQ(Vela::DialogSignals::Create(), nullptr);
    DialogSignalsGenerator::Install();
    std::unique_ptr<Vela::DialogSignals> player = Vela::DialogSignals::Create();
    // The factory is shared by the whole program, so it is reset at once for other tests. The
    // player already made keeps working.
    Vela::DialogSignals::SetFactory({});
    ASSERT_NE(player, nullptr);
    DialogSignalLog log;
    player->Init("dialog_signals", 0, 0);
    player->SetListener(&log);
    player->AddSignal("show", 30);
    player->AddSignal("hide", 20);
    player->Start();
    EXPECT_TRUE(player->IsRunning());
    std::vector<int> heardAt;
    for (int update = 1; update <= 10; update++) {
        const size_t before = log.heard.size();
        player->Update(10);
        if (log.heard.size() != before)
            heardAt.push_back(update);
    }
    EXPECT_EQ(log.heard, (std::vector<std::string> { "dialog_signals show", "dialog_signals hide" }));
    ASSERT_EQ(heardAt.size(), 2u);
    // Compared as a difference, which leaves out the initial wait: 20 ms at 10 ms per update is
    // two updates.
    EXPECT_EQ(heardAt[1] - heardAt[0], 2) << "the second signal 20 ms after the first";
    EXPECT_FALSE(player->IsRunning()) << "played out";
}

} // namespace
