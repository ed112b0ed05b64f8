/*
 * Scripts the reveal as a queue of named, timed signals and carries out each one as it arrives.
 * QueueSequence chooses the signals from sculptureIndex, the pending lists and the sculpture's
 * current frame, so these must be set up before it runs. The board listens to two generators, and
 * OnSignal tells them apart by name: one drives the script, the other sends workers to the items
 * that OnEvent has put in workerTasks.
 */
#include "game/board/valley/NValleyField.h"

#include "toolkit/events/Event.h"

#include <algorithm>

namespace {

constexpr int kEventProduced = 90;
constexpr int kEventResourceAvailable = 91;

} // namespace

void NValleyField::QueueSequence()
{
    sequence.Init("default", 0, 0);
    sequence.listener = this;
    sequence.ClearSignals();
    // This one condition guards both "hide_btn" and "complete", so a sequence that hides the
    // button also shows it again.
    const bool somethingNew = sculptureIndex >= 0 || !newPlaces.empty() || !changedPlaces.empty();
    if (interactive && somethingNew)
        sequence.AddSignal("hide_btn", 1);
    sequence.AddSignal("show_dlg", 1);
    const bool sculpting = interactive && expert && sculptureIndex >= 0;
    bool finalPart = false;
    if (sculpting) {
        // Frame 10 before the sequence means that the part about to be added brings the sculpture
        // to 11, the finished frame.
        finalPart = GetSculptureStage(sculptureIndex) == kStages;
        sequence.AddSignal("pre_sculpture", 1500);
        sequence.AddSignal("sculpture", 200);
        if (finalPart)
            sequence.AddSignal("sculpture_final", 100);
    }
    // The first reveal after the sculpture waits longest when the final part was added: 2500,
    // against 500 for an ordinary part and 300 without sculpting. If "new" is queued it takes this
    // wait and "update" follows with 500; otherwise "update" takes it.
    const int afterSculpture = finalPart ? 2500 : sculpting ? 500 : 300;
    const bool anyNew = interactive && !newValleyItems.empty();
    if (anyNew)
        sequence.AddSignal("new", afterSculpture);
    if (interactive && !changedItems.empty())
        sequence.AddSignal("update", anyNew ? 500 : afterSculpture);
    if (interactive && somethingNew)
        sequence.AddSignal("complete", 100);
    if (interactive && sculptureIndex >= 0)
        sequence.AddSignal("back_to_work", 3000);
    sequence.Start();
    if (interactive) {
        statueEffect = std::make_unique<NSprayEffect>();
        statueEffect->SetEffect("StatueBorn", 0, 0);
    }
}

void NValleyField::OnEvent(Event* event)
{
    if (!event || (event->GetId() != kEventProduced && event->GetId() != kEventResourceAvailable))
        return;
    // A sender that is not among the board's items gives an empty pointer and is ignored.
    ItemPtr sender = FindEventSender(*event);
    if (sender.IsValid())
        workerTasks.push_back(sender);
}

// Items post themselves held by their counted pointer, or as a plain
// pointer when no board held them yet; either way the board's own copy is
// what goes on the list.
NValleyField::ItemPtr NValleyField::FindEventSender(const Event& event) const
{
    if (ItemPtr held = event.GetHeldSender<BoardItem>(); held.IsValid())
        return FindItemRef(RawPtr(held));
    const void* raw = event.GetSender();
    if (!raw)
        return {};
    // The plain pointer has lost its type, so it may be the address of the BoardItem part or of
    // the whole object. These can differ under multiple inheritance, so both are compared.
    for (const ItemPtr& item : GetItems())
        if (static_cast<const void*>(RawPtr(item)) == raw || dynamic_cast<const void*>(RawPtr(item)) == raw)
            return item;
    return {};
}

void NValleyField::OnSignal(std::string generatorName, std::string signalName)
{
    if (generatorName == workerGenerator.GetName())
        OnWorkerSignal();
    else if (generatorName == sequence.GetName())
        OnSequenceSignal(signalName);
}

// Takes one task per signal, oldest first: three waiting items are served by three signals, 700 ms
// apart.
void NValleyField::OnWorkerSignal()
{
    if (!workerTasks.empty()) {
        // This copy keeps a hold on the item after its list entry is erased.
        ItemPtr task = workerTasks.front();
        workerTasks.erase(workerTasks.begin());
        valleyHost.SendWorker(*this, task);
    }
    // Queued again even when there was no task, because nothing else here would wake the workers
    // for later ones.
    workerGenerator.AddSignal("bush", kWorkerPeriodMs);
}

void NValleyField::OnSequenceSignal(const std::string& signal)
{
    if (signal == "hide_btn") {
        SetNextVisible(false);
    } else if (signal == "complete") {
        SetNextVisible(true);
    } else if (signal == "show_dlg") {
        // While the tutorial is open UpdateFraction does not advance the sequence, so the signals
        // behind this one wait until it closes.
        if (!valleyHost.IsValleyTutorialShown()) {
            valleyHost.OpenValleyTutorial();
            valleyHost.SetValleyTutorialShown();
        }
    } else if (signal == "pre_sculpture") {
        StartPartEffect();
    } else if (signal == "sculpture") {
        AddSculpturePart();
    } else if (signal == "sculpture_final") {
        PlayValleySound("SND_VALLEY_S_FINAL");
    } else if (signal == "new") {
        PlayValleySound("SND_VALLEY_ITEM_NEW");
        ApplyNewItems();
    } else if (signal == "update") {
        PlayValleySound("SND_VALLEY_ITEM_NEW");
        ApplyUpdatedItems();
    } else if (signal == "back_to_work") {
        SendBackToWork();
    }
}

// Runs before the part is added, so the effect stands at the point of the current frame: frame 5
// uses index 4. Frames 0 and 11 and a missing sculpture (-1) have no effect.
void NValleyField::StartPartEffect()
{
    const int stage = GetSculptureStage(sculptureIndex);
    if (stage < 1 || stage > kStages)
        return;
    const ItemPoint origin = SculptureOrigin(sculptureIndex);
    const ItemPoint offset = StagePoint(sculptureIndex, stage - 1);
    const float x = static_cast<float>(origin.x + offset.x);
    const float y = static_cast<float>(origin.y + offset.y);
    if (statueEffect) {
        statueEffect->SetPosition(x, y);
        statueEffect->Start();
    }
    if (progress.timedMode)
        ShowRibbon(x, static_cast<float>(origin.y + 84), Text("VALLEY_EXPERT_RIBBON"));
}

void NValleyField::AddSculpturePart()
{
    ItemPtr sculpture = SculptureItem(sculptureIndex);
    if (!sculpture.IsValid())
        return;
    const int stage = valleyItems.GetFrame(*sculpture);
    if (stage >= kFinishedStage)
        return;
    valleyItems.SetFrame(*sculpture, stage + 1);
    PlayValleySound("SND_VALLEY_S_PART");
    // Frame 5 becomes 6 and the happy worker stands at index 5, the new frame less one. When 10
    // becomes 11 the sculpture is finished and the worker disappears.
    if (stage + 1 <= kStages) {
        ShowWorker("IMG_SH_PERS_PORTER_HAPPY", false, stage);
        PlayValleySound("SND_HAPPY");
    } else {
        workerAnimation.Reset();
        workerVisible = false;
    }
}

void NValleyField::SendBackToWork()
{
    // After the final part the frame is 11, so this returns and the worker stays hidden.
    const int stage = GetSculptureStage(sculptureIndex);
    if (stage < 1 || stage > kStages)
        return;
    ShowWorker("IMG_SH_PERS_WORKER_BUILD", true, stage - 1);
}
