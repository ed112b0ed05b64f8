#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/stock/BaseManager.h"

#include <array>
#include <cstddef>
#include <functional>

// The twelve per-level managers, in the order the board keeps them.
enum class ManagerSlot : int {
    Interaction,
    Buildings,
    Units,
    Level,
    Resources,
    Animals,
    Help,
    Bonus,
    Tutorials,
    Broke,
    Fish,
    Bird,
};
inline constexpr size_t kManagerSlotCount = 12;

// The managers live above the board, so the board makes them through makers
// the level logic registers once when the game is assembled (tests register
// small fakes). A slot without a maker stays empty; calls that need that
// manager then raise counted::NullPointerException, as for a missing one.
class ManagerMakerTable {
public:
    using Maker = std::function<counted::ptr<BaseManager>()>;

    static void Register(ManagerSlot slot, Maker maker);
    // Empty pointer when nothing is registered for the slot.
    static counted::ptr<BaseManager> Make(ManagerSlot slot);
    static bool Has(ManagerSlot slot);
    static const char* SlotName(ManagerSlot slot);
    static void Clear();
};
