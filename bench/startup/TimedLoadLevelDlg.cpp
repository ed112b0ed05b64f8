#include "bench/startup/TimedLoadLevelDlg.h"

#include <chrono>

TimedLoadLevelDlg::TimedLoadLevelDlg(Vela::VelaAppBase* application, int level, int64_t& buildNs)
    : LoadLevelDlg(application, level), buildNs(buildNs)
{
}

void TimedLoadLevelDlg::OnBeforeShow()
{
    const auto start = std::chrono::steady_clock::now();
    LoadLevelDlg::OnBeforeShow();
    buildNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}
