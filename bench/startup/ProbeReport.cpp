/*
 * Carries a probe's measurements between two processes as lines of text, each opening with the
 * same prefix so they can be told from other output. Write prints the report and Read parses one
 * line back into the same fields, so a change to one format needs the same change in the other.
 * Complete then decides whether the gathered figures can be used.
 */
#include "bench/startup/ProbeReport.h"

#include <cinttypes>
#include <ctime>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* kPrefix = "@probe ";

int64_t ClockNs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

TimedWork LevelLoadSample::Total() const
{
    TimedWork total;
    for (const TimedWork& phase : phases) {
        total.wallNs += phase.wallNs;
        total.cpuNs += phase.cpuNs;
    }
    return total;
}

int64_t LevelLoadSample::ThreadCpuNs()
{
    return ClockNs(CLOCK_THREAD_CPUTIME_ID);
}

int64_t LevelLoadSample::ProcessCpuNs()
{
    return ClockNs(CLOCK_PROCESS_CPUTIME_ID);
}

const char* ProbeReport::MarkName(int mark)
{
    // The order must follow the Mark enum, because the index is the mark. Write and Read both go
    // through these names, so renaming one keeps them in step.
    static const char* const names[MarkCount] = { "window",      "setup",        "loading_screen", "loading_start",
                                                  "loading_end", "loading_done", "menu_open",      "menu_shown" };
    return mark >= 0 && mark < MarkCount ? names[mark] : "?";
}

const char* ProbeReport::SpanName(int span)
{
    static const char* const names[SpanCount] = { "launch",    "set_up",    "loading_work",
                                                  "menu_made", "menu_push", "menu_frame" };
    return span >= 0 && span < SpanCount ? names[span] : "?";
}

void ProbeReport::Write(std::FILE* out) const
{
    for (int mark = 0; mark < MarkCount; mark++)
        std::fprintf(out, "%smark %s %" PRId64 "\n", kPrefix, MarkName(mark), marks[mark]);
    for (int span = 0; span < SpanCount; span++)
        std::fprintf(out, "%sspan %s %" PRId64 " %" PRId64 "\n", kPrefix, SpanName(span), spans[span].wallNs,
                     spans[span].cpuNs);
    std::fprintf(out, "%sresources %d\n", kPrefix, resources);
    // The figure comes before the id, the order in which Read extracts them.
    for (const auto& [id, cpuNs] : resourceCpuNs)
        std::fprintf(out, "%sresource %" PRId64 " %s\n", kPrefix, cpuNs, id.c_str());
    for (const LevelLoadSample& load : loads) {
        std::fprintf(out, "%sload", kPrefix);
        for (const TimedWork& phase : load.phases)
            std::fprintf(out, " %" PRId64 " %" PRId64, phase.wallNs, phase.cpuNs);
        std::fprintf(out, "\n");
    }
    if (!error.empty())
        std::fprintf(out, "%serror %s\n", kPrefix, error.c_str());
    // Pushes the buffered lines out at once, so they don't depend on how the process ends.
    std::fflush(out);
}

bool ProbeReport::Read(const std::string& line)
{
    if (line.compare(0, std::strlen(kPrefix), kPrefix) != 0)
        return false;
    std::istringstream in(line.substr(std::strlen(kPrefix)));
    std::string kind;
    in >> kind;
    if (kind == "mark") {
        std::string name;
        int64_t at = 0;
        in >> name >> at;
        // A name that matches no mark changes nothing, yet the line still counts as the report's.
        for (int mark = 0; mark < MarkCount; mark++)
            if (name == MarkName(mark))
                marks[mark] = at;
    } else if (kind == "span") {
        std::string name;
        TimedWork work;
        in >> name >> work.wallNs >> work.cpuNs;
        for (int span = 0; span < SpanCount; span++)
            if (name == SpanName(span))
                spans[span] = work;
    } else if (kind == "resources") {
        in >> resources;
    } else if (kind == "resource") {
        int64_t cpuNs = 0;
        std::string id;
        in >> cpuNs >> id;
        resourceCpuNs.emplace_back(id, cpuNs);
    } else if (kind == "load") {
        LevelLoadSample load;
        // Phases carry no names, just wall and processor time in enum order, as Write prints them.
        for (TimedWork& phase : load.phases)
            in >> phase.wallNs >> phase.cpuNs;
        loads.push_back(load);
    } else if (kind == "error") {
        // Skips the space after the kind and takes the rest of the line, so a message keeps its
        // inner spaces.
        std::getline(in >> std::ws, error);
    } else {
        return false;
    }
    return true;
}

bool ProbeReport::Complete(size_t loadsAsked) const
{
    // Marks start at zero, so zero means that the moment was not reported.
    for (int64_t at : marks)
        if (at == 0)
            return false;
    // The launch's wall time is the benchmark's to take: it started the process.
    for (int span = 0; span < SpanCount; span++)
        if ((span != Launch && spans[span].wallNs <= 0) || spans[span].cpuNs <= 0)
            return false;
    return error.empty() && loads.size() == loadsAsked;
}
