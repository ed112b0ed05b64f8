#pragma once

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <exception>
#include <type_traits>

namespace counted {

// Raised by every checked use of an empty pointer. It is thrown as a pointer
// to a new object: catch `counted::NullPointerException*` and delete it.
struct NullPointerException : public std::exception {
    const char* what() const noexcept override { return "[Pointer Exception] Attempted to dereference null pointer"; }
};

template <typename T>
class ptr;

template <typename T, typename U>
ptr<T> PtrCopyChecked(const ptr<U>& source);

// Shared ownership of one object: two words, the object and a separately
// allocated 32-bit owner count that changes only atomically, so copies of
// one pointer may be made and released on different threads. The last
// release deletes the object through T. A raw object is adopted once; every
// further owner is a copy.
template <typename T>
class ptr {
public:
    using Counter = std::atomic<int32_t>;

    ptr() = default;
    ptr(std::nullptr_t) {}
    // Adopts the object with a new count of 1; null gives an empty pointer.
    explicit ptr(T* object)
    {
        if (object) {
            counter = new Counter(1);
            raw = object;
        }
    }
    ptr(const ptr& other) { Share(other.counter, other.raw); }
    // Upward conversions are implicit; downward ones (the caller knows the
    // real class) must be written out.
    template <typename U>
    explicit(!std::is_convertible_v<U*, T*>) ptr(const ptr<U>& other)
    {
        if (other.raw)
            Share(other.counter, static_cast<T*>(other.raw));
    }
    ~ptr() { Release(); }

    ptr& operator=(const ptr& other)
    {
        if (this != &other) {
            Release();
            Share(other.counter, other.raw);
        }
        return *this;
    }
    // Reads the source through the checked access: an empty source leaves
    // this pointer released and empty, and raises.
    template <typename U>
    ptr& operator=(const ptr<U>& other)
    {
        if (static_cast<const void*>(this) != static_cast<const void*>(&other)) {
            Release();
            Share(other.counter, nullptr);
            raw = static_cast<T*>(other.operator->());
        }
        return *this;
    }
    // A null object changes nothing at all: the pointer keeps what it holds.
    ptr& operator=(T* object)
    {
        if (object) {
            Release();
            counter = new Counter(1);
            raw = object;
        }
        return *this;
    }

    void Release()
    {
        static_assert(sizeof(T) > 0, "the pointee must be a complete type where a pointer is released");
        Counter* oldCounter = counter;
        T* oldRaw = raw;
        // Emptied first, so that the object's destructor may touch this pointer.
        counter = nullptr;
        raw = nullptr;
        if (oldCounter && oldCounter->fetch_sub(1, std::memory_order_acq_rel) == 1)
            Destroy(oldCounter, oldRaw);
    }
    ptr& Reset()
    {
        Release();
        return *this;
    }
    bool IsValid() const { return counter && raw; }
    // The number of pointers sharing the object; 0 when there is no counter.
    int32_t UseCount() const { return counter ? counter->load(std::memory_order_acquire) : 0; }

    T* operator->() const
    {
        if (!raw)
            throw new NullPointerException();
        return raw;
    }
    T& operator*() const { return *operator->(); }

    template <typename U>
    bool operator==(const ptr<U>& other) const
    {
        return operator->() == other.operator->();
    }
    template <typename U>
    bool operator!=(const ptr<U>& other) const
    {
        return !(other == *this);
    }
    bool operator==(const T* object) const { return operator->() == object; }

private:
    template <typename U>
    friend class ptr;
    template <typename A, typename B>
    friend ptr<A> PtrCopyChecked(const ptr<B>& source);

    // The rare last release, out of line. (Inlined, it also leads compilers
    // to think a later release of another copy reads the freed counter.)
    [[gnu::noinline]] static void Destroy(Counter* lastCounter, T* object)
    {
        delete lastCounter;
        delete object;
    }

    void Share(Counter* sharedCounter, T* object)
    {
        if (sharedCounter)
            sharedCounter->fetch_add(1, std::memory_order_relaxed);
        counter = sharedCounter;
        raw = object;
    }

    T* raw = nullptr;
    Counter* counter = nullptr;
};

static_assert(sizeof(ptr<int>) == 2 * sizeof(void*), "a pointer is two words");
static_assert(sizeof(ptr<int>::Counter) == 4, "the count is a 32-bit word");

// A converting copy that reads the source through the checked access: raises
// when the source is empty.
template <typename T, typename U>
ptr<T> PtrCopyChecked(const ptr<U>& source)
{
    ptr<T> copy;
    copy.Share(source.counter, nullptr);
    copy.raw = static_cast<T*>(source.operator->());
    return copy;
}

// The held object as a U, or null when it is not one. The count is not
// touched: the result lives only as long as some owner holds the object.
template <typename U, typename T>
U* PtrDynamicCast(const ptr<T>& source)
{
    return dynamic_cast<U*>(source.operator->());
}

} // namespace counted
