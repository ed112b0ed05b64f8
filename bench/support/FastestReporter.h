#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace k3bench {

// A console reporter that keeps the fastest real time per iteration of each
// benchmark's repetitions, so that other work on the machine weighs on no
// side of a ratio.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double perIteration = run.real_accumulated_time / double(run.iterations);
            auto [entry, added] = seconds.emplace(run.run_name.function_name, perIteration);
            if (!added && perIteration < entry->second)
                entry->second = perIteration;
            const double processorPerIteration = run.cpu_accumulated_time / double(run.iterations);
            auto [cpu, cpuAdded] = processorSeconds.emplace(run.run_name.function_name, processorPerIteration);
            if (!cpuAdded && processorPerIteration < cpu->second)
                cpu->second = processorPerIteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Whether the named benchmark ran (a filter may leave it out).
    bool ran(const std::string& name) const { return seconds.count(name) != 0; }

    // Seconds per iteration of the named benchmark; 0 when it did not run.
    double fastest(const std::string& name) const
    {
        auto found = seconds.find(name);
        return found == seconds.end() ? 0.0 : found->second;
    }

    // The same for the processor time: on a shared machine the fair measure
    // of work done on one thread, since waiting for a core is no one's cost.
    double fastestProcessor(const std::string& name) const
    {
        auto found = processorSeconds.find(name);
        return found == processorSeconds.end() ? 0.0 : found->second;
    }

    // "<label>: <ratio> (<bar>)" of the two benchmarks' fastest times, or
    // "<label>: not measured" when a filter left either out (a ratio of
    // nothing must not read as one that met its bar); whether it printed a
    // ratio.
    bool printRatio(const char* label, const std::string& numerator, const std::string& denominator, const char* bar,
                    bool processorTime = false) const
    {
        if (!ran(numerator) || !ran(denominator)) {
            std::printf("%s: not measured (the filter left out %s or %s)\n", label, numerator.c_str(),
                        denominator.c_str());
            return false;
        }
        const double ratio = processorTime ? fastestProcessor(numerator) / fastestProcessor(denominator)
                                           : fastest(numerator) / fastest(denominator);
        std::printf("%s: %.2f (%s)\n", label, ratio, bar);
        return true;
    }

private:
    std::map<std::string, double> seconds;
    std::map<std::string, double> processorSeconds;
};

} // namespace k3bench
