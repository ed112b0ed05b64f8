#pragma once

// Told each time an NGenerateTimer fires.
class IGenerateListener {
public:
    virtual ~IGenerateListener() = default;
    virtual void OnGenerate() = 0;
};
