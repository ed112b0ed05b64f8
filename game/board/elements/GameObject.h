#pragma once

// The root of every object the board holds. It has no operations: it only
// gives the board's elements, units and items one common base.
class GameObject {
public:
    virtual ~GameObject() = default;
};
