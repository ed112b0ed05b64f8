#pragma once

#include "bench/startup/ProbeReport.h"
#include "game/frontend/flow/LoadLevelDlg.h"

// The game's level-loading dialog, its build (where the level file and the
// level's groups are read, synchronously) timed.
class TimedLoadLevelDlg : public LoadLevelDlg {
public:
    // Each build's time goes into the sample's dialog phase; the sample
    // must outlive the dialog.
    TimedLoadLevelDlg(Vela::VelaAppBase* application, int level, LevelLoadSample& sample);

    void OnBeforeShow() override;

private:
    LevelLoadSample& sample;
};
