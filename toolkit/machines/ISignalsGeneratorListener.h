#pragma once

#include <string>

// Told of each signal an NSignalsGenerator plays.
class ISignalsGeneratorListener {
public:
    virtual ~ISignalsGeneratorListener() = default;
    virtual void OnSignal(std::string generatorName, std::string signalName) = 0;
};
