#pragma once

class Building;

// What a building asks of a worker that lives in it. The workers live in the
// level logic, above the items, and implement this face; a building keeps
// plain pointers to the idle ones at home (the units manager owns them and
// outlives the level's buildings).
class IHomeUnit {
public:
    virtual ~IHomeUnit() = default;
    // The building the worker goes home to from now on; never null here.
    virtual void SetHome(Building* home) = 0;
    // The worker runs an errand.
    virtual bool IsBusy() const = 0;
};
