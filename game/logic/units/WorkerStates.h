#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The picture, sound and sound cels (-1: none) a new worker gets for each of
// its states; some sounds are swapped when a kind of work starts.
struct WorkerStateLook {
    WorkerStateLook(int32_t id, std::string image, std::string soundId = {}, int32_t celA = -1, int32_t celB = -1)
        : state(id), picture(std::move(image)), sound(std::move(soundId)), soundA(celA), soundB(celB)
    {
    }

    int32_t state = 0;
    std::string picture;
    std::string sound;
    int32_t soundA = -1;
    int32_t soundB = -1;
};

class WorkerStates {
public:
    // Every state with a picture, by state id; 1, 45 and 46 have none.
    static const std::vector<WorkerStateLook>& Table();
};
