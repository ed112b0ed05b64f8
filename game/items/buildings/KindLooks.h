#pragma once

#include "framework/util/CountedPtr.h"

#include <cstdint>

class AnimObject;
class Building;
class LevelItem;
class WorkerScene;

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// What the building kinds share in how they look while they work.
namespace kindlooks {

// The item's own cel animation: switched on it restarts from cel 0 unless it
// already runs; switched off it rests on cel 0.
void SetItemAnimation(LevelItem& item, bool on);
// A cel of the sheet centred on (x, y), board pixels, halves of the cel
// size truncated; nothing without a sheet.
void DrawCelCentred(Vela::Graphics* graphics, Vela::VelaImage* sheet, int32_t cel, int32_t x, int32_t y);
// The item's animation picture at rest: cel 0 with its top-left corner half
// a cel up and left of the animation centre; nothing without the picture.
void DrawStill(Vela::Graphics* graphics, const LevelItem& item);
// A workshop kind's look: happy, its doors and, while it works, its still
// picture; unhappy, its worker scene while it works, or its still picture
// while it is down (ShowsStillWhileDown).
void DrawSceneOrStill(Vela::Graphics* graphics, Building& building, WorkerScene& scene);
// Normal and producing.
bool IsWorking(const Building& building);
// Normal, with no work running.
bool IsIdle(const Building& building);
// Building, upgrading or repairing with a level above 0, or broken with no
// work running: when the support kinds show their still picture.
bool ShowsStillWhileDown(const Building& building);
// The building's bonus carrying the production period as its bonus time.
// An empty product raises counted::NullPointerException*.
counted::ptr<LevelItem> MakeTimedBonus(Building& building);
// A worker strip that holds its first cels for a while each round: it
// starts unpaused and holds pauseFrame 1500 ms whenever it comes back to it.
void TakeWorkerStrip(AnimObject& worker, Vela::VelaImage* strip, int32_t pauseFrame);
// The worker strip and the item's animation run while the building works;
// stopped, the worker keeps its frame.
void RunWorkerStrip(AnimObject& worker, LevelItem& item, bool working, int32_t ms);

} // namespace kindlooks
