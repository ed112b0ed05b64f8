#pragma once

#include <string>

namespace Vela {

// Told of each timed signal a dialog's signal source plays.
class DialogSignalListener {
public:
    virtual ~DialogSignalListener() = default;

    virtual void OnSignal(std::string generatorName, std::string signalName) = 0;
};

} // namespace Vela
