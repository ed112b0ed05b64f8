/*
 * Keeps one process-wide factory and calls it for each new player, so replacing the factory
 * affects only later Create calls.
 */
#include "ui/dialogs/DialogSignals.h"

namespace Vela {

namespace {
DialogSignals::Factory& InstalledFactory()
{
    static DialogSignals::Factory factory;
    return factory;
}
} // namespace

void DialogSignals::SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<DialogSignals> DialogSignals::Create()
{
    const Factory& factory = InstalledFactory();
    return factory ? factory() : nullptr;
}

} // namespace Vela
