/*
 * Runs a timed shake of a board snapshot. Start captures the board into an offscreen image, Update
 * turns elapsed time into a sine offset on each axis, and Draw paints the image at that offset.
 * Finish zeroes the motion but keeps the image and the board, which Reset drops. The board pointer
 * stays set during the shake because Draw may need to capture again.
 */
#include "game/board/picture/EarthQuake.h"

#include "framework/media/VelaImage.h"
#include "game/board/picture/SnapshotSource.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/graphics/Graphics.h"

#include <cmath>

EarthQuake::EarthQuake(PictureSounds& sounds) : sounds(sounds) {}

EarthQuake::~EarthQuake()
{
    ReleaseSnapshot();
}

void EarthQuake::ReleaseSnapshot()
{
    // The context draws into the snapshot, so it is released first.
    snapshotContext.reset();
    snapshot.reset();
}

void EarthQuake::Start(SnapshotSource* newBoard, float newAmplitude)
{
    Finish();
    board = newBoard;
    Capture(board);
    amplitude = newAmplitude;
    duration = kDurationMs;
    active = true;
    sounds.Play("SND_EARTHQUAKE");
}

void EarthQuake::Capture(SnapshotSource* source)
{
    ReleaseSnapshot();
    if (!source)
        return;
    snapshot = std::make_unique<Vela::VelaImage>(false, true);
    snapshot->Create(kSnapshotWidth, kSnapshotHeight);
    snapshotContext = std::make_unique<Vela::Graphics>(snapshot.get(), true, true);
    source->DrawSnapshot(*snapshotContext);
    Vela::Graphics::EndRenderTarget();
}

void EarthQuake::Reset()
{
    Finish();
    ReleaseSnapshot();
    board = nullptr;
}

void EarthQuake::Finish()
{
    offsetX = offsetY = 0.0f;
    duration = elapsed = 0;
    amplitude = 0.0f;
    active = false;
}

void EarthQuake::Update(int32_t dtMs)
{
    if (!active)
        return;
    // With 500 ms updates the third reaches 1500 and still sets an offset; the fourth ends the
    // shake.
    if (elapsed >= duration) {
        Finish();
        EventsManager::Instance()->PostEvent(GameEventId::kEarthquakeEnded, this, 0);
        return;
    }
    elapsed += dtMs;
    // Whole milliseconds taken as radians: a fast, irregular jitter.
    offsetX = amplitude * std::sin(static_cast<float>(elapsed * 80));
    offsetY = amplitude * std::sin(static_cast<float>(elapsed * 45));
}

void EarthQuake::Draw(Vela::Graphics& graphics)
{
    if (snapshot && snapshot->IsLost())
        Capture(board);
    // Capture leaves no snapshot when the board is null, hence this second test.
    if (!snapshot)
        return;
    graphics.PushState();
    graphics.SetTintImages(true);
    graphics.SetColor(Vela::Color(255, 255, 255, kSnapshotAlpha));
    graphics.DrawImageF(snapshot.get(), offsetX, offsetY);
    graphics.PopState();
}
