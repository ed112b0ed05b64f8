#pragma once

#include "game/board/picture/PictureSounds.h"

#include <cstdint>
#include <memory>

class SnapshotSource;

namespace Vela {
class Graphics;
class VelaImage;
}

// Shakes the board for a moment: a snapshot of the board, drawn half
// transparent under the live board with a jittering offset. It advances
// only with the board's updates, so it pauses with the game; its end posts
// game event 65.
class EarthQuake {
public:
    static constexpr int32_t kDurationMs = 1500;
    static constexpr int32_t kSnapshotWidth = 1024;
    static constexpr int32_t kSnapshotHeight = 718;
    static constexpr int32_t kSnapshotAlpha = 128;

    // The sounds outlive the earthquake.
    explicit EarthQuake(PictureSounds& sounds = PictureSounds::Player());
    virtual ~EarthQuake();
    EarthQuake(const EarthQuake&) = delete;
    EarthQuake& operator=(const EarthQuake&) = delete;

    // (Re)starts the shake with a fresh snapshot of the board (not owned; it
    // must outlive the shake) and plays "SND_EARTHQUAKE". Amplitude in pixels.
    void Start(SnapshotSource* board, float amplitude);
    // dtMs: the board's elapsed time. The update after the time is used up
    // ends the shake and posts event 65 (needs the events manager).
    void Update(int32_t dtMs);
    // Draws the shaken snapshot, taking it again first when the device lost
    // it. The board calls it only while the shake is active.
    void Draw(Vela::Graphics& graphics);
    // A new snapshot of the board; a null board leaves it empty.
    void Capture(SnapshotSource* board);
    // Idle, without a snapshot or a board, and no event posted.
    void Reset();

    bool IsActive() const { return active; }
    // Active with time left: the update that ends the shake is still to come.
    bool IsShaking() const { return active && elapsed < duration; }
    float GetOffsetX() const { return offsetX; }
    float GetOffsetY() const { return offsetY; }
    int32_t GetElapsed() const { return elapsed; }
    int32_t GetDuration() const { return duration; }
    Vela::VelaImage* GetSnapshot() const { return snapshot.get(); }

private:
    void Finish();
    void ReleaseSnapshot();

    PictureSounds& sounds;
    std::unique_ptr<Vela::VelaImage> snapshot;
    // Declared after the snapshot: it goes first.
    std::unique_ptr<Vela::Graphics> snapshotContext;
    int32_t duration = 0;
    int32_t elapsed = 0;
    float amplitude = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    SnapshotSource* board = nullptr;
    bool active = false;
};
