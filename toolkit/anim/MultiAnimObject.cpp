/*
 * Runs a list of parts one after another: Update advances the current part, and once it reports
 * finished the listener is told and Advance begins the next. currentPart is a plain pointer to a
 * part held by the list, so it is valid only while that part is kept alive. Draw takes image, row
 * and frame from the current part.
 */
#include "toolkit/anim/MultiAnimObject.h"

#include "framework/media/VelaImage.h"
#include "toolkit/anim/AnimSound.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"
#include "ui/graphics/Graphics.h"

MultiAnimObject::MultiAnimObject()
{
    MultiAnimObject::Reset();
}

void MultiAnimObject::Reset()
{
    AnimPart::Reset();
    currentPart = nullptr;
    started = running = false;
    index = 0;
    image = nullptr;
    row = frame = 0;
    colour = Vela::Color(255, 255, 255, 255);
    parts.clear();
}

void MultiAnimObject::AddPart(counted::ptr<AbstractAnimPart> part)
{
    parts.push_back(part);
}

bool MultiAnimObject::Play()
{
    running = true;
    // The first Play with parts in the list begins the sequence; a later one resumes the current
    // part. With an empty list started stays false, so a Play after AddPart can still begin.
    if (!started && !parts.empty()) {
        started = true;
        Begin();
    }
    return true;
}

void MultiAnimObject::Pause()
{
    running = false;
    if (!soundId.empty())
        animsound::Stop(soundId);
}

void MultiAnimObject::Update(int dtMs)
{
    // A finished sequence keeps its last part only to draw it: resumed by
    // Play, it has no part left to advance.
    if (!running || !started || !currentPart || PastTheEnd())
        return;
    currentPart->Update(dtMs);
    if (!currentPart->IsFinished())
        return;
    // The listener is told while index still names the finished part; Advance moves it afterwards.
    if (listener)
        listener->OnPartFinished(name, parts[static_cast<size_t>(index)]);
    Advance();
}

bool MultiAnimObject::PastTheEnd() const
{
    return index >= static_cast<int>(parts.size());
}

void MultiAnimObject::Advance()
{
    if (parts.empty())
        return;
    if (stopSounds && currentPart && !currentPart->soundId.empty())
        animsound::Stop(currentPart->soundId);
    // Without loop, index stays at the list's size, which PastTheEnd tests: 3 for three parts.
    index++;
    if (index >= static_cast<int>(parts.size())) {
        if (!loop) {
            // The last part stays current: its last frame goes on being drawn.
            Pause();
            // Sent after Pause, so the pause cannot undo a Play made by the listener.
            if (listener)
                listener->OnPartFinished(name, counted::ptr<AbstractAnimPart>());
            return;
        }
        index = 0;
    }
    Begin();
}

void MultiAnimObject::Begin()
{
    // An empty pointer in the list raises here, as every checked use does.
    AbstractAnimPart* part = parts[static_cast<size_t>(index)].operator->();
    // Restart comes first because it sets the frame read next; a held AnimPart takes its start
    // frame there.
    part->Restart();
    frame = part->GetFrame();
    currentHoldTime = part->GetHoldTime();
    currentPart = part;
}

void MultiAnimObject::Draw(Vela::Graphics* graphics)
{
    if (currentPart) {
        image = currentPart->image;
        row = currentPart->row;
        frame = currentPart->GetFrame();
    }
    if (!image || !started || !currentPart)
        return;
    const FrameTiming imageTiming = FrameTiming::Of(image);
    // explicitCount is 0 when the image gives no frame count, and row then has no effect. With 8
    // frames, frame 3 of row 1 is cell 11.
    const int cell = frame + imageTiming.explicitCount * row;
    graphics->PushState();
    graphics->SetTintImages(true);
    graphics->SetColor(colour);
    graphics->SetAlpha(currentPart->GetAlpha());
    float drawX = x;
    float drawY = y;
    // DrawCell centres on its point, so a corner position moves by half a cel: 64 x 32 adds 32 and
    // 16.
    if (!centred) {
        drawX += static_cast<float>(image->GetCelWidth()) / 2;
        drawY += static_cast<float>(image->GetCelHeight()) / 2;
    }
    frametest::DrawCell(graphics, image, cell, drawX, drawY);
    graphics->PopState();
}
