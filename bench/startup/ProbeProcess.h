#pragma once

#include "bench/startup/ProbeReport.h"

#include <cstdint>
#include <string>
#include <vector>

// One cold start: this program started again as the probe, with a fresh
// player data folder (a settings file naming a player, so no name is asked
// for), SDL's offscreen video and dummy audio. Its report is read from its
// standard output.
class ProbeProcess {
public:
    // probeArguments: what the probe is started with after the program's
    // path.
    ProbeProcess(std::string program, std::vector<std::string> probeArguments);

    // Runs the probe to its end, killing it after timeoutSeconds. spawnNs
    // is the steady clock just before the start. False, with the reason in
    // the report's error, when it could not start, timed out or failed.
    bool Run(int timeoutSeconds, ProbeReport& report, int64_t& spawnNs) const;

private:
    std::vector<std::string> Environment(const std::string& home, const std::string& runtime) const;

    std::string program;
    std::vector<std::string> arguments;
};
