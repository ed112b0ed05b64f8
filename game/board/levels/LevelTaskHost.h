#pragma once

#include <string>

class LevelTask;

// What a level task needs of the running game: the stock, sounds and the
// game events. The level logic installs its own host; this base answers
// with an empty stock, plays sounds through the framework and posts nothing.
class LevelTaskHost {
public:
    virtual ~LevelTaskHost() = default;

    // The stock of one resource, named as in the task tags ("food", "wood",
    // "stones", "gold", "water"); 0 for any other name.
    virtual int StockAmount(const std::string& resource);
    virtual void PlaySound(const std::string& soundId);
    // A numbered game event sent by the task, with value 0.
    virtual void PostEvent(int eventId, LevelTask* sender);
};
