#include "bench/startup/ProbeReport.h"

#include <cinttypes>
#include <ctime>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* kPrefix = "@probe ";

} // namespace

int64_t LevelLoadSample::ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const char* ProbeReport::MarkName(int mark)
{
    static const char* const names[MarkCount] = { "window",      "setup",        "loading_screen", "loading_start",
                                                  "loading_end", "loading_done", "menu_open",      "menu_shown" };
    return mark >= 0 && mark < MarkCount ? names[mark] : "?";
}

const char* ProbeReport::SpanName(int span)
{
    static const char* const names[SpanCount] = { "loading_work", "menu_made", "menu_push", "menu_frame" };
    return span >= 0 && span < SpanCount ? names[span] : "?";
}

void ProbeReport::Write(std::FILE* out) const
{
    for (int mark = 0; mark < MarkCount; mark++)
        std::fprintf(out, "%smark %s %" PRId64 "\n", kPrefix, MarkName(mark), marks[mark]);
    for (int span = 0; span < SpanCount; span++)
        std::fprintf(out, "%sspan %s %" PRId64 "\n", kPrefix, SpanName(span), spans[span]);
    std::fprintf(out, "%sresources %d\n", kPrefix, resources);
    for (const LevelLoadSample& load : loads)
        std::fprintf(out, "%sload %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n", kPrefix, load.dialogNs,
                     load.screenNs, load.frameNs, load.cpuNs);
    if (!error.empty())
        std::fprintf(out, "%serror %s\n", kPrefix, error.c_str());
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
        for (int mark = 0; mark < MarkCount; mark++)
            if (name == MarkName(mark))
                marks[mark] = at;
    } else if (kind == "span") {
        std::string name;
        int64_t length = 0;
        in >> name >> length;
        for (int span = 0; span < SpanCount; span++)
            if (name == SpanName(span))
                spans[span] = length;
    } else if (kind == "resources") {
        in >> resources;
    } else if (kind == "load") {
        LevelLoadSample load;
        in >> load.dialogNs >> load.screenNs >> load.frameNs >> load.cpuNs;
        loads.push_back(load);
    } else if (kind == "error") {
        std::getline(in >> std::ws, error);
    } else {
        return false;
    }
    return true;
}

bool ProbeReport::Complete(size_t loadsAsked) const
{
    for (int64_t at : marks)
        if (at == 0)
            return false;
    for (int64_t length : spans)
        if (length <= 0)
            return false;
    return error.empty() && loads.size() == loadsAsked;
}
