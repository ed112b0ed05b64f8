/*
 * Adapts a signal generator to the dialog layer's interface. Signals come back through OnSignal,
 * which hands them to the dialog's listener or drops them when there is none.
 */
#include "toolkit/machines/DialogSignalsGenerator.h"

#include "ui/dialogs/DialogSignalListener.h"

#include <memory>
#include <utility>

void DialogSignalsGenerator::Install()
{
    Vela::DialogSignals::SetFactory([] { return std::make_unique<DialogSignalsGenerator>(); });
}

void DialogSignalsGenerator::Init(const std::string& name, int32_t waitMinMs, int32_t waitMaxMs)
{
    generator.Init(name, waitMinMs, waitMaxMs);
}

void DialogSignalsGenerator::AddSignal(const std::string& signalName, int32_t delayMs)
{
    generator.AddSignal(signalName, delayMs);
}

void DialogSignalsGenerator::OnSignal(std::string generatorName, std::string signalName)
{
    // Both strings arrive by value, so they can be moved on.
    if (listener)
        listener->OnSignal(std::move(generatorName), std::move(signalName));
}
