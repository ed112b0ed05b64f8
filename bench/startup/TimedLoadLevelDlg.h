#pragma once

#include "game/frontend/flow/LoadLevelDlg.h"

#include <cstdint>

// The game's level-loading dialog, its build (where the level file and the
// level's groups are read, synchronously) timed.
class TimedLoadLevelDlg : public LoadLevelDlg {
public:
    // buildNs: where the time of each build is written, in nanoseconds; it
    // must outlive the dialog.
    TimedLoadLevelDlg(Vela::VelaAppBase* application, int level, int64_t& buildNs);

    void OnBeforeShow() override;

private:
    int64_t& buildNs;
};
