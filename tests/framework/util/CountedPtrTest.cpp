#include "framework/util/CountedPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using counted::ptr;

int alive = 0;
int deleted = 0;

struct Base {
    explicit Base(int id = 0) : id(id) { alive++; }
    virtual ~Base()
    {
        alive--;
        deleted++;
    }
    int id;
};
struct Derived : Base {
    using Base::Base;
};
struct Other : Base {
    using Base::Base;
};

class CountedPtr : public ::testing::Test {
protected:
    void SetUp() override { alive = deleted = 0; }
    void TearDown() override { EXPECT_EQ(alive, 0) << "an object leaked"; }
};

// The call raises a pointer to a new NullPointerException with the one text.
void expectRaises(const std::function<void()>& call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << " did not raise";
    } catch (counted::NullPointerException* exception) {
        EXPECT_STREQ(exception->what(), "[Pointer Exception] Attempted to dereference null pointer") << what;
        delete exception;
    }
}

TEST_F(CountedPtr, OwnershipAndCounts)
{
    ptr<Base> none(static_cast<Base*>(nullptr));
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.UseCount(), 0);
    ptr<Base> copyOfNone(none);
    EXPECT_FALSE(copyOfNone.IsValid());
    EXPECT_EQ(copyOfNone.UseCount(), 0);

    ptr<Base> first(new Base(1));
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(first.UseCount(), 1);
    {
        ptr<Base> second = first;
        EXPECT_EQ(first.UseCount(), 2);
        ptr<Base> third;
        third = second;
        EXPECT_EQ(first.UseCount(), 3);
        third.Release();
        EXPECT_FALSE(third.IsValid());
        third.Release(); // releasing an empty pointer does nothing
        EXPECT_EQ(first.UseCount(), 2);
    }
    EXPECT_EQ(first.UseCount(), 1);
    EXPECT_EQ(deleted, 0);

    // A null raw object changes nothing: object and count stay.
    first = static_cast<Base*>(nullptr);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first.UseCount(), 1);

    // A new object given to the only owner deletes the old one once.
    first = new Base(2);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(first->id, 2);
    EXPECT_EQ(first.UseCount(), 1);

    // Self-assignment changes nothing.
    ptr<Base>& alias = first;
    first = alias;
    EXPECT_EQ(first.UseCount(), 1);
    EXPECT_EQ(deleted, 1);

    EXPECT_EQ(&first.Reset(), &first);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(deleted, 2);
}

TEST_F(CountedPtr, CheckedUsesOfAnEmptyPointerRaise)
{
    ptr<Base> empty;
    ptr<Derived> emptyDerived;
    ptr<Base> full(new Base(1));
    expectRaises([&] { (void)empty->id; }, "operator->");
    expectRaises([&] { (void)(*empty).id; }, "operator*");
    expectRaises([&] { (void)(full == empty); }, "== with an empty other");
    expectRaises([&] { (void)(empty == full); }, "== on an empty pointer");
    expectRaises([&] { (void)(full != empty); }, "!=");
    expectRaises([&] { (void)(empty == static_cast<Base*>(nullptr)); }, "== raw");
    expectRaises([&] { (void)counted::PtrDynamicCast<Derived>(empty); }, "PtrDynamicCast");
    expectRaises([&] { (void)counted::PtrCopyChecked<Base>(emptyDerived); }, "PtrCopyChecked");

    // Converting assignment from an empty pointer first lets go of the old object.
    ptr<Base> target(new Base(2));
    expectRaises([&] { target = emptyDerived; }, "converting assignment");
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(deleted, 1);

    // Unchecked uses accept empty pointers.
    ptr<Base> converted(emptyDerived);
    EXPECT_FALSE(converted.IsValid());
    EXPECT_EQ(converted.UseCount(), 0);
}

TEST_F(CountedPtr, ComparisonsAndConversions)
{
    ptr<Derived> derived(new Derived(7));
    ptr<Base> base = derived; // upward: shares the count
    EXPECT_EQ(derived.UseCount(), 2);
    EXPECT_TRUE(base == derived);
    EXPECT_FALSE(base != derived);
    EXPECT_TRUE(base == derived.operator->());
    EXPECT_FALSE(base == static_cast<Base*>(nullptr));

    ptr<Derived> down(base); // downward, where the caller knows the class
    EXPECT_EQ(down->id, 7);
    EXPECT_EQ(derived.UseCount(), 3);

    ptr<Base> assigned;
    assigned = derived;
    EXPECT_EQ(derived.UseCount(), 4);
    ptr<Base> checked = counted::PtrCopyChecked<Base>(derived);
    EXPECT_EQ(derived.UseCount(), 5);

    ptr<Base> other(new Other(8));
    EXPECT_FALSE(other == base);
    EXPECT_TRUE(other != base);
    EXPECT_EQ(counted::PtrDynamicCast<Derived>(other), nullptr);
    EXPECT_EQ(counted::PtrDynamicCast<Other>(other), other.operator->());
    EXPECT_EQ(counted::PtrDynamicCast<Derived>(base), derived.operator->());
    EXPECT_EQ(other.UseCount(), 1);

    base.Release();
    down.Release();
    assigned.Release();
    checked.Release();
    EXPECT_EQ(derived.UseCount(), 1);
    derived.Release();
    EXPECT_EQ(deleted, 1); // the last owner deletes through Base's virtual destructor
}

// A process-wide object registered by its own constructor, as the game's
// managers are.
struct Registered;
ptr<Registered> registered;

struct Registered : Base {
    explicit Registered(int id) : Base(id)
    {
        registered.Release();
        registered = this;
    }
    ~Registered() override
    {
        if (registered.IsValid() && registered == this)
            registered.Release();
    }
    static Registered* Instance() { return registered.operator->(); }
};

TEST_F(CountedPtr, GlobalInstancePattern)
{
    expectRaises([] { Registered::Instance(); }, "Instance before registration");
    new Registered(1);
    EXPECT_EQ(Registered::Instance()->id, 1);
    EXPECT_EQ(registered.UseCount(), 1);

    {
        ptr<Registered> share = registered;
        new Registered(2); // the earlier object is still shared: it survives
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(share->id, 1);
    }
    EXPECT_EQ(deleted, 1);
    new Registered(3); // the earlier object had no other owner: deleted
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Registered::Instance()->id, 3);

    registered.Release(); // the destructor finds its global already empty
    EXPECT_EQ(deleted, 3);
    expectRaises([] { Registered::Instance(); }, "Instance after release");

    // Created on first use.
    static ptr<Base> lazy;
    auto instance = [] {
        if (!lazy.IsValid()) {
            ptr<Base> created(new Base(9));
            lazy = created;
        }
        return lazy.operator->();
    };
    EXPECT_EQ(instance(), instance());
    EXPECT_EQ(lazy.UseCount(), 1);
    lazy.Release();
    EXPECT_EQ(deleted, 4);
}

TEST_F(CountedPtr, CopiesOnTwoThreads)
{
    ptr<Base> shared(new Base(1));
    auto churn = [&shared] {
        for (int i = 0; i < 100000; i++) {
            ptr<Base> copy = shared;
            ptr<Base> another(copy);
        }
    };
    std::thread a(churn), b(churn);
    a.join();
    b.join();
    EXPECT_EQ(shared.UseCount(), 1);
    EXPECT_EQ(deleted, 0);
    shared.Release();
    EXPECT_EQ(deleted, 1);
}

} // namespace
