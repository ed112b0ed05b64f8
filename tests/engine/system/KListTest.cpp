/*
 * Exercises a doubly linked list whose links, previous and next, sit in the items themselves,
 * while head, tail and count sit in the list. Items live on the stack and are linked by address,
 * so they must outlive their time in the list. Most checks follow the chain forward and compare
 * the ids found with the expected order, then test the ends and the count.
 */
#include "engine/system/KList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item : KObjectListable {
    explicit Item(int id) : id(id) {}
    int id;
};

std::vector<int> walk(const KList<Item>& list)
{
    std::vector<int> ids;
    for (Item* item = list.head; item; item = KList<Item>::nextOf(item))
        ids.push_back(item->id);
    return ids;
}

void expectConsistent(const KList<Item>& list)
{
    // The walk follows next links alone, so a count that drifts from the chain shows here. The
    // checks below add that both ends are closed and that head and tail are null together or not
    // at all.
    EXPECT_EQ(static_cast<size_t>(list.count), walk(list).size());
    if (list.head) {
        EXPECT_EQ(list.head->previous, nullptr);
    }
    if (list.tail) {
        EXPECT_EQ(list.tail->next, nullptr);
    }
    EXPECT_EQ(list.head == nullptr, list.tail == nullptr);
}

TEST(KList, AppendKeepsOrderAndEnds)
{
    Item a(1), b(2), c(3);
    KList<Item> list;
    list.append(&a);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(walk(list), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(list.head, &a);
    EXPECT_EQ(list.tail, &c);
    expectConsistent(list);
}

TEST(KList, RemovingTheOnlyMemberEmptiesTheList)
{
    Item a(1);
    KList<Item> list;
    list.append(&a);
    list.remove(&a);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
}

TEST(KList, RemovingHeadMiddleAndTail)
{
    Item a(1), b(2), c(3), d(4);
    KList<Item> list;
    for (Item* item : { &a, &b, &c, &d })
        list.append(item);

    list.remove(&a);
    EXPECT_EQ(list.head, &b);
    EXPECT_EQ(b.previous, nullptr);
    list.remove(&c);
    EXPECT_EQ(walk(list), (std::vector<int> { 2, 4 }));
    list.remove(&d);
    EXPECT_EQ(list.tail, &b);
    expectConsistent(list);
}

TEST(KList, RemovalWhileWalkingReadsTheSuccessorFirst)
{
    Item items[] = { Item(1), Item(2), Item(3), Item(4), Item(5) };
    KList<Item> list;
    for (Item& item : items)
        list.append(&item);
    for (Item* item = list.head; item;) {
        // Reading the successor before the item can be unlinked keeps the walk independent of what
        // remove does to the item's links. Ids 1, 3 and 5 go, so head, middle and tail are each
        // removed during one walk.
        Item* next = KList<Item>::nextOf(item);
        if (item->id % 2 == 1)
            list.remove(item);
        item = next;
    }
    EXPECT_EQ(walk(list), (std::vector<int> { 2, 4 }));
    expectConsistent(list);
}

TEST(KList, DestroyingTheListLeavesMembersAlone)
{
    Item a(1), b(2);
    {
        KList<Item> list;
        list.append(&a);
        list.append(&b);
    }
    // The members are intact and still point at each other.
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.previous, &a);
    EXPECT_EQ(b.id, 2);
}

TEST(KList, ContainsTellsMembership)
{
    Item a(1), b(2);
    KList<Item> list;
    list.append(&a);
    EXPECT_TRUE(list.contains(&a));
    EXPECT_FALSE(list.contains(&b));
}

} // namespace
