// Cold start to the main menu and the load of the largest authored level,
// on the software Direct3D 9 device under SDL's offscreen video driver.
//
// Each run starts this program again as a probe (a fresh process, the game's
// own application class on the shipped content) and takes the moments of
// its start-up from the application's hooks. The start as shipped is mostly
// presentation the content and the design fix: the logo script, the
// loading screen's fades, a pause after every resource the loading thread
// loads (so the bar can be drawn) and the screen fade to the main menu. The
// bar (1 s) is set against the start-up's work: the process start up to
// the logo, the loading thread's own work and the main menu's build and
// first frame. Both totals are printed.
//
// Each probe then loads the largest authored level (most items) through the
// game's level-loading dialog, timing the dialog's build (level file and
// groups), the update that sets up the board and the level's first frame;
// the bar is 300 ms.
//
// Every piece of work is timed both on the wall clock and in processor time
// (the main thread's, the loading thread's, and every thread's up to the
// window); the bars are judged on processor time, which other work on a
// shared machine leaves alone, and the wall-clock figures are printed beside
// them with the machine's load. The exit status is 2 when a bar is missed.
//
// Arguments: runs (5), level loads per run (3), the content folder (the
// game's build folder).

#include "bench/support/BenchArguments.h"
#include "bench/startup/ProbeProcess.h"
#include "bench/startup/StartupProbe.h"
#include "game/board/levels/LevelDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kStartBudgetMs = 1000.0;
constexpr double kLoadBudgetMs = 300.0;
constexpr int kProbeTimeoutSeconds = 180;

struct Level {
    std::string name;
    int number = 0;
    size_t items = 0;
    int cells = 0;
};

// The campaign level with the most items, the most cells between equals.
Level LargestLevel()
{
    Level best;
    const std::regex campaign("level([0-9][0-9])");
    for (const auto& entry : std::filesystem::directory_iterator("res/xml/levels")) {
        const std::string stem = entry.path().stem().string();
        std::smatch number;
        if (entry.path().extension() != ".xml" || !std::regex_match(stem, number, campaign))
            continue;
        LevelDescription level;
        if (!level.LoadLevelFile(stem))
            continue;
        const Level seen { stem, std::stoi(number[1]), level.items.size(),
                           level.passabilityColumnCount * level.passabilityRowCount };
        if (seen.items > best.items || (seen.items == best.items && seen.cells > best.cells))
            best = seen;
    }
    return best;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double Ms(int64_t ns)
{
    return static_cast<double>(ns) / 1e6;
}

int RunProbe(char** argv)
{
    auto* app = new StartupProbe(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    app->ParseCommandLine("");
    if (app->Init())
        app->Start();
    ProbeReport report = app->Report();
    delete app;
    if (report.marks[ProbeReport::Window] == 0 && report.error.empty())
        report.error = "the game window did not open";
    report.Write(stdout);
    return 0;
}

// One phase of the start: from one moment to the next, median over the runs,
// beside the work done in it.
struct Phase {
    const char* what;
    int from; // a mark, or -1 for the probe's start
    int to;
    std::vector<int> work; // spans
};

// The work's wall-clock and processor time in milliseconds; the launch's
// wall time is the whole phase.
std::pair<double, double> PhaseWorkMs(const Phase& phase, const ProbeReport& run, double measuredMs)
{
    double wall = 0.0, cpu = 0.0;
    for (int span : phase.work) {
        wall += span == ProbeReport::Launch ? measuredMs : Ms(run.spans[span].wallNs);
        cpu += Ms(run.spans[span].cpuNs);
    }
    return { wall, cpu };
}

struct StartFigures {
    double workWallMs;
    double workCpuMs;
};

// Prints the phases and the totals; gives the medians of the start's work,
// what the bar is set against.
StartFigures PrintStart(const std::vector<ProbeReport>& runs, const std::vector<int64_t>& spawns)
{
    const std::string loading = "loading thread (" + std::to_string(runs.front().resources) + " resources, "
                                + std::to_string(GameApp::kLoadingPauseMs) + " ms pause after each)";
    const Phase phases[] = {
        { "process start to the window open", -1, ProbeReport::Window, { ProbeReport::Launch } },
        { "set-up: INIT, LOADING_SCREEN, profiles, logo", ProbeReport::Window, ProbeReport::SetUp,
          { ProbeReport::SetUpWork } },
        { "logo screen (its script)", ProbeReport::SetUp, ProbeReport::LoadingScreen, {} },
        { "loading screen fade-in", ProbeReport::LoadingScreen, ProbeReport::LoadingStart, {} },
        { loading.c_str(), ProbeReport::LoadingStart, ProbeReport::LoadingEnd, { ProbeReport::LoadingWork } },
        { "fade-out, screen fade; menu made, shown, first frame", ProbeReport::LoadingEnd, ProbeReport::MenuShown,
          { ProbeReport::MenuMade, ProbeReport::MenuPush, ProbeReport::MenuFrame } },
    };
    std::printf("cold start to the main menu fully shown, median of %zu runs:\n", runs.size());
    std::printf("  %-58s %9s %9s %9s\n", "phase", "measured", "work", "work cpu");
    std::vector<double> totals(runs.size(), 0.0), workWall(runs.size(), 0.0), workCpu(runs.size(), 0.0);
    for (const Phase& phase : phases) {
        std::vector<double> spans, phaseWall, phaseCpu;
        for (size_t run = 0; run < runs.size(); run++) {
            const int64_t from = phase.from < 0 ? spawns[run] : runs[run].marks[phase.from];
            spans.push_back(Ms(runs[run].marks[phase.to] - from));
            const auto [wall, cpu] = PhaseWorkMs(phase, runs[run], spans.back());
            phaseWall.push_back(wall);
            phaseCpu.push_back(cpu);
            totals[run] += spans.back();
            workWall[run] += wall;
            workCpu[run] += cpu;
        }
        std::printf("  %-58s %6.0f ms %6.0f ms %6.0f ms\n", phase.what, Median(spans), Median(phaseWall),
                    Median(phaseCpu));
    }
    const StartFigures figures { Median(workWall), Median(workCpu) };
    const double total = Median(totals);
    std::printf("  %-58s %6.0f ms %6.0f ms %6.0f ms\n", "total", total, figures.workWallMs, figures.workCpuMs);
    std::vector<double> onScreen;
    for (size_t run = 0; run < runs.size(); run++)
        onScreen.push_back(Ms(runs[run].marks[ProbeReport::MenuOpen] - spawns[run]));
    std::printf("  (the main menu is first drawn, under the fade, at %.0f ms)\n", Median(onScreen));
    std::printf("cold start as shipped:            %7.0f ms = %.3f of the %.0f ms bar\n", total,
                total / kStartBudgetMs, kStartBudgetMs);
    std::printf("cold start's work, wall clock:    %7.0f ms = %.3f of the %.0f ms bar\n", figures.workWallMs,
                figures.workWallMs / kStartBudgetMs, kStartBudgetMs);
    std::printf("cold start's work, processor:     %7.0f ms = %.3f of the %.0f ms bar\n", figures.workCpuMs,
                figures.workCpuMs / kStartBudgetMs, kStartBudgetMs);
    return figures;
}

// The loading thread's heaviest resources, by their median processor time
// over the runs: where its work goes.
void PrintHeaviestResources(const std::vector<ProbeReport>& runs, size_t count)
{
    std::map<std::string, std::vector<double>> byId;
    for (const ProbeReport& run : runs)
        for (const auto& [id, cpuNs] : run.resourceCpuNs)
            byId[id].push_back(Ms(cpuNs));
    std::vector<std::pair<double, std::string>> heaviest;
    double total = 0.0;
    for (const auto& [id, times] : byId) {
        heaviest.emplace_back(Median(times), id);
        total += heaviest.back().first;
    }
    std::sort(heaviest.rbegin(), heaviest.rend());
    std::printf("  the loading thread's resources: %.0f ms of processor time; the heaviest:\n", total);
    for (size_t i = 0; i < std::min(count, heaviest.size()); i++)
        std::printf("    %6.1f ms  %s\n", heaviest[i].first, heaviest[i].second.c_str());
}

// Prints the phases of the level loads; gives the median load's processor
// time, what the bar is set against.
double PrintLoads(const std::vector<ProbeReport>& runs, const Level& level)
{
    static const char* const what[LevelLoadSample::PhaseCount] = {
        "loading dialog's build: level file, groups, texts",
        "game screen and board set-up",
        "first frame of the level, presented",
    };
    std::vector<double> wall[LevelLoadSample::PhaseCount], cpu[LevelLoadSample::PhaseCount], totalWall, totalCpu;
    for (const ProbeReport& run : runs)
        for (const LevelLoadSample& load : run.loads) {
            for (int phase = 0; phase < LevelLoadSample::PhaseCount; phase++) {
                wall[phase].push_back(Ms(load.phases[phase].wallNs));
                cpu[phase].push_back(Ms(load.phases[phase].cpuNs));
            }
            totalWall.push_back(Ms(load.Total().wallNs));
            totalCpu.push_back(Ms(load.Total().cpuNs));
        }
    std::printf("load of %s (%zu items, %d cells), median of %zu loads (main thread):\n", level.name.c_str(),
                level.items, level.cells, totalWall.size());
    std::printf("  %-58s %9s %9s\n", "phase", "measured", "cpu");
    for (int phase = 0; phase < LevelLoadSample::PhaseCount; phase++)
        std::printf("  %-58s %6.1f ms %6.1f ms\n", what[phase], Median(wall[phase]), Median(cpu[phase]));
    const double medianWall = Median(totalWall), medianCpu = Median(totalCpu);
    std::printf("level load, wall clock: %.1f ms (fastest %.1f, slowest %.1f) = %.3f of the %.0f ms bar\n",
                medianWall, *std::min_element(totalWall.begin(), totalWall.end()),
                *std::max_element(totalWall.begin(), totalWall.end()), medianWall / kLoadBudgetMs, kLoadBudgetMs);
    std::printf("level load, processor:  %.1f ms (fastest %.1f, slowest %.1f) = %.3f of the %.0f ms bar\n",
                medianCpu, *std::min_element(totalCpu.begin(), totalCpu.end()),
                *std::max_element(totalCpu.begin(), totalCpu.end()), medianCpu / kLoadBudgetMs, kLoadBudgetMs);
    return medianCpu;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--probe")
        return RunProbe(argv);
    constexpr const char* kUsage = "[runs (5)] [level loads per run (3)] [content folder (the built game's)]";
    if (argc > 4)
        k3bench::RefuseArgument(argv[0], "too many arguments", kUsage);
    const int runs = argc > 1 ? k3bench::CountArgument(argv[0], argv[1], 1, "the runs", kUsage) : 5;
    const int loads = argc > 2 ? k3bench::CountArgument(argv[0], argv[2], 1, "the level loads", kUsage) : 3;
    const std::string content = std::filesystem::absolute(argc > 3 ? argv[3] : K3_PROGRAM_FOLDER).string();
    k3bench::EnterFolderArgument(argv[0], content.c_str(), "the content folder", kUsage);
    k3bench::PrintSimdWidth(argv[0]);
    const Level level = LargestLevel();
    if (level.name.empty()) {
        std::fprintf(stderr, "no campaign level under %s/res/xml/levels\n", content.c_str());
        return 1;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const ProbeProcess probe(self, { "--probe", content, std::to_string(level.number), std::to_string(loads) });
    std::vector<ProbeReport> reports;
    std::vector<int64_t> spawns;
    for (int run = 0; run < runs; run++) {
        ProbeReport report;
        int64_t spawn = 0;
        if (!probe.Run(kProbeTimeoutSeconds, report, spawn) || !report.Complete(static_cast<size_t>(loads))) {
            std::fprintf(stderr, "run %d failed: %s\n", run + 1,
                         report.error.empty() ? "the report is incomplete" : report.error.c_str());
            return 1;
        }
        reports.push_back(report);
        spawns.push_back(spawn);
    }
    std::printf("software Direct3D 9 device, SDL offscreen video, dummy audio; content %s\n", content.c_str());
    double load[3] = {};
    if (getloadavg(load, 1) == 1)
        std::printf("machine load (1 min) after the runs: %.1f on %u processors\n", load[0],
                    std::thread::hardware_concurrency());
    // The start's bar is on its work: its presentation alone is over it.
    const StartFigures start = PrintStart(reports, spawns);
    PrintHeaviestResources(reports, 12);
    const double loadMs = PrintLoads(reports, level);
    return start.workCpuMs <= kStartBudgetMs && loadMs <= kLoadBudgetMs ? 0 : 2;
}
