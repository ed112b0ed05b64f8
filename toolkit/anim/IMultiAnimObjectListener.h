#pragma once

#include "framework/util/CountedPtr.h"

#include <string>

class AbstractAnimPart;

// Told when a part of a sequence finishes (the part) and when a sequence
// that does not loop has ended (an empty part).
class IMultiAnimObjectListener {
public:
    virtual void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) = 0;

protected:
    ~IMultiAnimObjectListener() = default;
};
