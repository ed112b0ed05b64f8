/*
 * Exercises the small templates and records: AvArray, AvString, EventData, CellItemRef,
 * Probability, ActiveItemsArray and the approximate maths of Vec2. Ownership is observed from
 * outside, through UseCount for counted pointers and through the counters that Spark raises when
 * it is made and deleted. The Probability test seeds the global generator and predicts each pick
 * with a second generator in step.
 */
#include "framework/util/ActiveItemsArray.h"
#include "framework/util/AvArray.h"
#include "framework/util/AvString.h"
#include "framework/util/CellItemRef.h"
#include "framework/util/EventData.h"
#include "framework/util/IMoveItem.h"
#include "framework/util/Probability.h"
#include "framework/util/StringList.h"
#include "framework/util/Vec2.h"
#include "framework/util/CountedPtr.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <string>

// The board item that CellItemRef points at belongs to the game; a stand-in.
class LevelItem {
public:
    virtual ~LevelItem() = default;
};

namespace {

using Vela::AvArray;

void expectOutOfRange(const std::function<void()>& call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << " did not throw";
    } catch (const std::out_of_range& error) {
        // The text is compared too, so an out_of_range with another message fails the check; an
        // exception of another type is not caught here and fails the test in gtest.
        EXPECT_STREQ(error.what(), "vector") << what;
    }
}

TEST(AvArray, IndexChecksAndEditing)
{
    AvArray<int> array{ 10, 20, 30 };
    EXPECT_EQ(array.Size(), 3);
    EXPECT_EQ(array.At(2), 30);
    // One past the end, a negative index and a huge one; the comparison after the loop shows that
    // the refused Set calls changed nothing.
    for (int bad : { 3, -1, 1 << 30 }) {
        expectOutOfRange([&] { array.At(bad); }, "At");
        expectOutOfRange([&] { array.Set(bad, 99); }, "Set");
    }
    EXPECT_EQ(array, (std::vector<int>{ 10, 20, 30 }));
    array.Set(1, 21);
    array.PushBack(40);
    array.RemoveAt(3); // the last one: nothing else moves
    EXPECT_EQ(array, (std::vector<int>{ 10, 21, 30 }));
    array.RemoveAt(0);
    EXPECT_EQ(array, (std::vector<int>{ 21, 30 }));
    array.Fill(7);
    EXPECT_EQ(array, (std::vector<int>{ 7, 7 }));

    // Assign replaces the contents whether the new list is longer or shorter than the old one.
    array.Assign(std::vector<int>{ 1, 2, 3, 4 });
    EXPECT_EQ(array, (std::vector<int>{ 1, 2, 3, 4 }));
    array.Assign(std::vector<int>{ 5 });
    EXPECT_EQ(array, (std::vector<int>{ 5 }));
    AvArray<int> other{ 8, 9 };
    array.Assign(other);
    EXPECT_EQ(array, (std::vector<int>{ 8, 9 }));
    array.Assign(array); // assigning an array to itself keeps its elements
    EXPECT_EQ(array, (std::vector<int>{ 8, 9 }));
    array.Assign(AvArray<int>());
    EXPECT_EQ(array.Size(), 0);
    array.Clear();
    EXPECT_TRUE(array.empty());
}

TEST(AvArray, GetRandom)
{
    int fallback = -1;
    AvArray<int> empty;
    // Addresses are compared because GetRandom returns a reference: an empty array hands back the
    // caller's own fallback object, not a copy of it.
    EXPECT_EQ(&empty.GetRandom(fallback), &fallback);
    AvArray<int> one{ 5 };
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(&one.GetRandom(fallback), &one[0]);
    AvArray<int> several{ 0, 1, 2, 3 };
    std::map<int, int> seen;
    // No seed is set, but with even odds the chance that 400 draws miss one of four values is
    // about 4 * 0.75^400, which is negligible.
    for (int i = 0; i < 400; i++)
        seen[several.GetRandom(fallback)]++;
    EXPECT_EQ(seen.size(), 4u);
}

TEST(AvArray, PointerElementsShareCounts)
{
    AvArray<counted::ptr<int>> array;
    array.PushBack(counted::ptr<int>(new int(1)));
    array.PushBack(counted::ptr<int>(new int(2)));
    // The copy holds the same objects through new pointers, so each count rises to 2.
    AvArray<counted::ptr<int>> copy = array.Copy();
    EXPECT_EQ(array[0].UseCount(), 2);
    EXPECT_EQ(array[1].UseCount(), 2);
    counted::ptr<int> value(new int(3));
    copy.Fill(value);
    // The variable and the two filled elements make 3. Overwriting the copy's old pointers
    // released them, so the first array is sole owner again.
    EXPECT_EQ(value.UseCount(), 3);
    EXPECT_EQ(array[0].UseCount(), 1);
}

TEST(SmallRecords, StringsEventsAndLists)
{
    Vela::AvString text("привет");
    EXPECT_EQ(text.Length(), 12); // bytes, not characters
    // A null pointer is accepted and gives an empty string.
    EXPECT_EQ(Vela::AvString(nullptr).Length(), 0);

    Vela::EventData none;
    EXPECT_EQ(none.kind, "");
    EXPECT_EQ(none.subject, "");
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.extra, 0);
    Vela::EventData event("resource_food", "road", 3, 4);
    Vela::EventData copy(event);
    copy = copy;
    none = event;
    for (const Vela::EventData* e : { &copy, &none }) {
        EXPECT_EQ(e->kind, "resource_food");
        EXPECT_EQ(e->subject, "road");
        EXPECT_EQ(e->value, 3);
        EXPECT_EQ(e->extra, 4);
    }

    std::vector<std::string> names;
    names << "road" << std::string("tree") << "rock";
    EXPECT_EQ(names, (std::vector<std::string>{ "road", "tree", "rock" }));

    counted::ptr<LevelItem> item(new LevelItem);
    {
        CellItemRef ref(3, 4, item);
        EXPECT_EQ(ref.x, 3);
        EXPECT_EQ(ref.y, 4);
        // The record keeps its own counted pointer: it shares the item while it lives and lets go
        // at the end of the block.
        EXPECT_EQ(item.UseCount(), 2);
    }
    EXPECT_EQ(item.UseCount(), 1);
    CellItemRef noItem(-10000, -10000, counted::ptr<LevelItem>());
    EXPECT_FALSE(noItem.item.IsValid());
}

TEST(Probability, FirstItemWinsADrawOfZero)
{
    Vela::Probability<std::string> chooser;
    EXPECT_EQ(chooser.Pick(), ""); // before any Set
    // With empty lists Pick falls back to the first argument.
    chooser.Set("none", {}, {});
    EXPECT_EQ(chooser.Pick(), "none");

    chooser.Set("", { "A", "B" }, { 0, 10 });
    Vela::GetRandomGenerator().Seed(4357);
    Vela::MersenneTwister reference;
    int picksOfA = 0;
    for (int i = 0; i < 1100; i++) {
        // The draw is taken modulo the sum of the weights plus one, here 11, and A wins when it is
        // 0 although its weight is 0. B takes the draws 1 to 10.
        std::string expected = reference.Next() % 11 == 0 ? "A" : "B";
        std::string picked = chooser.Pick();
        ASSERT_EQ(picked, expected) << "pick " << i;
        picksOfA += picked == "A";
    }
    // Weight 0, yet about one pick in eleven.
    EXPECT_GT(picksOfA, 60);
    EXPECT_LT(picksOfA, 140);
}

int itemsMade = 0;
int itemsDeleted = 0;

// A new item is not alive until Start is called, and the tests end its life by clearing the flag
// directly.
class Spark : public Vela::IMoveItem {
public:
    Spark() { itemsMade++; }
    ~Spark() override { itemsDeleted++; }
    void Draw(Vela::Graphics*) override { draws++; }
    void Update(int elapsed) override { age += elapsed; }
    bool IsAlive() const override { return alive; }
    void Start() override { alive = true; }

    bool alive = false;
    int age = 0;
    int draws = 0;
};

TEST(ActiveItemsArray, DeadItemsAreReused)
{
    // The counters are globals, so they are reset before the pool makes anything.
    itemsMade = itemsDeleted = 0;
    {
        Vela::ActiveItemsArray<Spark> pool;
        Spark* first = pool.GetFreeItem();
        EXPECT_EQ(itemsMade, 1);
        first->Start();
        Spark* second = pool.GetFreeItem(); // the first is alive: a new one
        EXPECT_NE(second, first);
        EXPECT_EQ(itemsMade, 2);
        EXPECT_EQ(pool.GetFreeItem(), second); // not started yet: handed out again
        second->Start();

        pool.Update(10);
        // The first item misses the second Update and the Draw, so its age stays at 10 while the
        // second reaches 10 + 5 = 15.
        first->alive = false;
        pool.Update(5);
        pool.Draw(nullptr);
        EXPECT_EQ(first->age, 10);
        EXPECT_EQ(second->age, 15);
        EXPECT_EQ(first->draws, 0);
        EXPECT_EQ(second->draws, 1);

        EXPECT_EQ(pool.GetFreeItem(), first);
        EXPECT_EQ(itemsMade, 2);
        pool.DeleteAll();
        EXPECT_EQ(itemsDeleted, 2);
        // The pool can be used again after DeleteAll; this third item is left for the pool's
        // destructor to delete.
        pool.GetFreeItem();
    }
    EXPECT_EQ(itemsDeleted, 3);
}

TEST(Vec2, BitLevelApproximations)
{
    // The lengths are approximate yet compared exactly. They match halving the bits of the squared
    // length: 25 is 1.5625 * 2^4, which gives 1.28125 * 2^2 = 5.125 instead of 5, and 2 gives 1.5.
    // Even powers of two come out exact.
    struct Case {
        float x, y, length;
    } lengths[] = { { 3, 4, 5.125f }, { 0, 2, 2 }, { 4, 0, 4 }, { 0.5f, 0, 0.5f }, { 1, 1, 1.5f } };
    for (const Case& c : lengths)
        EXPECT_EQ(Vec2(c.x, c.y).Length(), c.length) << c.x << ", " << c.y;

    Vec2 zero(0, 0);
    zero.Normalize();
    // The bits are compared because -0.0f equals 0.0f, so a plain comparison would let a negative
    // zero through.
    EXPECT_EQ(std::bit_cast<uint32_t>(zero.x), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(zero.y), 0u);
    Vec2 v(3, 4);
    v.Normalize();
    // The exact results would be 0.6 and 0.8; the tolerance is centred on the slightly short
    // vector that the approximation gives.
    EXPECT_NEAR(v.x, 0.599f, 0.0005f);
    EXPECT_NEAR(v.y, 0.799f, 0.0005f);
    Vec2 w(-10, 0);
    w.Normalize();
    EXPECT_NEAR(w.x, -1.0f, 0.002f);
    EXPECT_EQ(w.y, 0.0f);
}

} // namespace
