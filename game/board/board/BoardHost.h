#pragma once

#include "ui/graphics/Rect.h"

#include <cstdint>
#include <string>

// One level's result as the board fills it; the profile's entry
// (LevelProgress) is this and decides which of two results is the better.
struct LevelResultFields {
    int32_t state = 0;             // 0 not won, 1 won, 2 won as expert
    int32_t score = 0;
    int32_t resourcesLeft = 0;     // the five stocks summed at the level's end
    int32_t buildingsFinished = 0;
    int32_t artefactsFound = 0;
    int32_t playTime = 0;          // ms of the level clock

    bool operator==(const LevelResultFields&) const = default;
};

// The front end as the board reaches it: dialogs, sound, cursor, texts, the
// developer flag and the player's profile. The front end sits above the
// board and implements this; the base answers as a board without a front
// end would: nothing happens, texts come from the string table.
class BoardHost {
public:
    virtual ~BoardHost() = default;

    virtual bool IsDeveloperMode() { return false; }
    // False in the relaxed (untimed) mode.
    virtual bool IsTimedMode() { return true; }
    // The timed modes' variants; the level clock's length depends on them.
    virtual bool IsEasyMode() { return false; }
    virtual bool IsHardMode() { return false; }
    // The profile's working record for the level, filled with the stored
    // entry; null without a profile (nothing is recorded then).
    virtual LevelResultFields* BeginLevelResult(int levelIndex)
    {
        (void)levelIndex;
        return nullptr;
    }
    // Keeps the working record when it is better than the stored one, saves.
    virtual void CommitLevelResult() {}

    virtual void OpenTimeOut() {}
    virtual void OpenStatistics(int levelIndex) { (void)levelIndex; }
    virtual void OpenGameMenu() {}
    virtual void SetBusyCursor(bool on) { (void)on; }
    virtual bool IsCustomCursor() { return false; }

    virtual void PlaySound(const std::string& id) { (void)id; }
    virtual void PlayLoopSound(const std::string& id) { (void)id; }
    virtual void StopLoopSound() {}
    // A looping sound beside the ambient loop, stopped by name.
    virtual void PlayCycledSound(const std::string& id) { (void)id; }
    virtual void StopCycledSound(const std::string& id) { (void)id; }
    virtual void StopAllSounds() {}
    virtual void PlayNextTrack() {}
    virtual void FadeOutMusic() {}

    // The localised text of an id (the string table by default).
    virtual std::wstring GetText(const std::string& id);
    // The item-information dialog with a picture id (empty: none), its cel
    // and a text key (empty: none).
    virtual void OpenItemInfo(const std::string& imageId, int32_t frame, const std::string& textKey)
    {
        (void)imageId, (void)frame, (void)textKey;
    }
    // The tutorial dialog with a picture id and a text key; keepClear is
    // what its arrows point at, in board pixels, for the popup to leave in
    // sight (empty: nothing on the board).
    virtual void OpenTutorial(const std::string& imageId, const std::string& textKey, const Vela::Rect& keepClear)
    {
        (void)imageId, (void)textKey, (void)keepClear;
    }
    // One line to the log.
    virtual void Log(const std::string& line);
};
