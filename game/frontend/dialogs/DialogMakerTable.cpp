/*
 * Keeps one maker per dialog id in a process-wide array and calls it on request. An id outside the
 * array is ignored when registering and yields null when making.
 */
#include "game/frontend/dialogs/DialogMakerTable.h"

#include <array>

namespace {

// The array is created on first use, so a maker can be registered even while other files' statics
// are still being initialised.
std::array<DialogMakerTable::Maker, static_cast<size_t>(DialogId::Count)>& Makers()
{
    static std::array<DialogMakerTable::Maker, static_cast<size_t>(DialogId::Count)> makers;
    return makers;
}

size_t IndexOf(DialogId id)
{
    // A negative id becomes a huge size_t, so the upper bound tests catch it as well.
    return static_cast<size_t>(id);
}

} // namespace

void DialogMakerTable::Register(DialogId id, Maker maker)
{
    if (IndexOf(id) < Makers().size())
        Makers()[IndexOf(id)] = std::move(maker);
}

Vela::NDialog* DialogMakerTable::Make(DialogId id, const DialogArgs& args)
{
    if (!Has(id))
        return nullptr;
    return Makers()[IndexOf(id)](args);
}

bool DialogMakerTable::Has(DialogId id)
{
    return IndexOf(id) < Makers().size() && static_cast<bool>(Makers()[IndexOf(id)]);
}

void DialogMakerTable::Clear()
{
    for (Maker& maker : Makers())
        maker = nullptr;
}

const char* DialogMakerTable::Name(DialogId id)
{
    static const char* const names[] = { "MainMenu",   "Map",      "Valleys",    "LoadLevel",  "Comics",
                                         "GameMenu",   "Options",  "Exit",       "ValleyTutorial", "Tutorial",
                                         "YesNo",      "ChangeMode", "TimeOut",  "Statistics", "Highscores",
                                         "Profiles",   "ItemInfo", "EnterName",  "EnterFirstName", "Msg" };
    // The names follow the order of DialogId. The assertion compares the counts only, so a new id
    // needs its name at the same position.
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(DialogId::Count));
    return IndexOf(id) < static_cast<size_t>(DialogId::Count) ? names[IndexOf(id)] : "?";
}
