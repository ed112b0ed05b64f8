#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vela {

class DialogSignalListener;

// The timed signals a dialog plays for its subclasses: a queue of named
// signals, each after its own delay, after a first wait. The player itself
// is the toolkit's signal generator, which this layer may not include: the
// toolkit installs a factory (DialogSignals::SetFactory) and every dialog
// made afterwards gets a player of its own. Times are milliseconds.
class DialogSignals {
public:
    using Factory = std::function<std::unique_ptr<DialogSignals>()>;

    virtual ~DialogSignals() = default;

    // Names the player, stores the first wait's range and stops it.
    virtual void Init(const std::string& name, int32_t waitMinMs, int32_t waitMaxMs) = 0;
    virtual void AddSignal(const std::string& signalName, int32_t delayMs) = 0;
    virtual void ClearSignals() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual void Update(int32_t dtMs) = 0;
    // Not owned; may be null.
    virtual void SetListener(DialogSignalListener* listener) = 0;

    // An empty factory removes it. Main thread, before dialogs are made.
    static void SetFactory(Factory factory);
    // Null when no factory is installed.
    static std::unique_ptr<DialogSignals> Create();
};

} // namespace Vela
