/*
 * Takes wall-clock and processor time around the base dialog's build and stores both in the
 * caller's sample.
 */
#include "bench/startup/TimedLoadLevelDlg.h"

#include <chrono>

TimedLoadLevelDlg::TimedLoadLevelDlg(Vela::VelaAppBase* application, int level, LevelLoadSample& sample)
    : LoadLevelDlg(application, level), sample(sample)
{
}

void TimedLoadLevelDlg::OnBeforeShow()
{
    const auto start = std::chrono::steady_clock::now();
    const int64_t cpuStart = LevelLoadSample::ThreadCpuNs();
    LoadLevelDlg::OnBeforeShow();
    // A repeated build overwrites the earlier figures; it does not add to them.
    sample.phases[LevelLoadSample::Dialog] = {
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count(),
        LevelLoadSample::ThreadCpuNs() - cpuStart
    };
}
