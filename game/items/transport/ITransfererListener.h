#pragma once

class ICarriedUnit;

// Told by a unit mover when one of its carries has put its unit down.
class ITransfererListener {
public:
    virtual ~ITransfererListener() = default;
    virtual void OnTransferDone(ICarriedUnit* unit) = 0;
};
