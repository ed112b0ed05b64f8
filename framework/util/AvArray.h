#pragma once

#include "framework/util/MersenneTwister.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Vela {

// A vector with the game's own operations; the vector's operations stay
// available. Only At and Set check their index.
template <typename T>
class AvArray : public std::vector<T> {
public:
    using std::vector<T>::vector;
    AvArray() = default;
    AvArray(const AvArray&) = default;
    AvArray(AvArray&&) = default;
    AvArray& operator=(const AvArray&) = default;
    AvArray& operator=(AvArray&&) = default;
    virtual ~AvArray() = default;

    virtual void PushBack(T value) { this->push_back(std::move(value)); }
    virtual void Clear() { this->clear(); }
    virtual int32_t Size() const { return static_cast<int32_t>(this->size()); }
    // A uniformly chosen element, or the fallback itself when there is none.
    virtual T& GetRandom(T& fallback)
    {
        if (this->empty())
            return fallback;
        return At(RandInt(0, Size() - 1));
    }
    virtual void Assign(const std::vector<T>& source)
    {
        this->resize(source.size());
        std::copy(source.begin(), source.end(), this->begin());
    }
    virtual void Assign(const AvArray<T>& source)
    {
        // Clearing first would empty the source too when it is this array.
        if (&source == this)
            return;
        Clear();
        Assign(static_cast<const std::vector<T>&>(source));
    }
    virtual AvArray<T> Copy() const { return *this; }
    virtual void Fill(T value) { std::fill(this->begin(), this->end(), value); }
    // Throws std::out_of_range("vector") for an index outside the array.
    virtual T& At(int index)
    {
        if (static_cast<size_t>(static_cast<unsigned>(index)) >= this->size())
            throw std::out_of_range("vector");
        return (*this)[static_cast<size_t>(index)];
    }
    virtual void Set(int index, const T& value) { At(index) = value; }
    // The index must be below the size.
    virtual void RemoveAt(int index) { this->erase(this->begin() + index); }
};

} // namespace Vela
