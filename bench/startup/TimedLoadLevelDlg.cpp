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
    sample.dialogNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    sample.cpuNs += LevelLoadSample::ThreadCpuNs() - cpuStart;
}
