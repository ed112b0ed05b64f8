#pragma once

#include "toolkit/drawn/BaseEffect.h"

#include <cstddef>
#include <memory>
#include <vector>

// A pool of effects of one kind, drawn, updated and stopped as one. The pool
// itself never starts: its elements are started one by one, each taken with
// GetFreeEffect. Elements live as long as the pool.
template <typename T>
class MultiEffects : public BaseEffect {
public:
    MultiEffects() = default;
    ~MultiEffects() override { DeleteAll(); }

    void Draw(Vela::Graphics* graphics, float px, float py) override
    {
        for (size_t i = 0; i < elements.size(); i++)
            elements[i]->Draw(graphics, px, py);
    }
    // By index: an element's handler may take a new effect from the pool.
    void Update(int32_t dtMs) override
    {
        for (size_t i = 0; i < elements.size(); i++)
            elements[i]->Update(dtMs);
    }
    void Start() override {}
    void Stop() override
    {
        for (size_t i = 0; i < elements.size(); i++)
            elements[i]->Stop();
    }

    // The first inactive element, or a new one appended to the pool; owned
    // by the pool.
    T* GetFreeEffect()
    {
        for (const std::unique_ptr<T>& element : elements) {
            if (!element->IsActive())
                return element.get();
        }
        elements.push_back(std::make_unique<T>());
        return elements.back().get();
    }
    void DeleteAll() { elements.clear(); }
    size_t GetCount() const { return elements.size(); }

private:
    std::vector<std::unique_ptr<T>> elements;
};
