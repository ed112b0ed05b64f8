#pragma once

#include "toolkit/machines/ISignalsGeneratorListener.h"
#include "toolkit/machines/NSignalsGenerator.h"
#include "ui/dialogs/DialogSignals.h"

// The signal player of the XML dialogs: a signal generator behind the
// interface the dialog layer can reach, passing each signal on to the
// dialog.
class DialogSignalsGenerator : public Vela::DialogSignals, private ISignalsGeneratorListener {
public:
    DialogSignalsGenerator() { generator.listener = this; }

    // Every dialog made afterwards gets a generator of its own.
    static void Install();

    void Init(const std::string& name, int32_t waitMinMs, int32_t waitMaxMs) override;
    void AddSignal(const std::string& signalName, int32_t delayMs) override;
    void ClearSignals() override { generator.ClearSignals(); }
    void Start() override { generator.Start(); }
    void Stop() override { generator.Stop(); }
    bool IsRunning() const override { return generator.IsRunning(); }
    void Update(int32_t dtMs) override { generator.Update(dtMs); }
    void SetListener(Vela::DialogSignalListener* newListener) override { listener = newListener; }

    const NSignalsGenerator& Generator() const { return generator; }

private:
    void OnSignal(std::string generatorName, std::string signalName) override;

    NSignalsGenerator generator;
    Vela::DialogSignalListener* listener = nullptr;
};
