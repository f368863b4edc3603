#include "engine/ScratchLists.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Lists = engine::ScratchLists<int>;

TEST(ScratchListsTest, NestedBorrowsGetTheirOwnListsAndGiveThemBackEmptied) {
    Lists lists;
    const int* outerStorage = nullptr;
    {
        const auto outer = lists.Borrow();
        outer->assign(64, 1);
        outerStorage = outer->data();
        const auto inner = lists.Borrow();
        EXPECT_TRUE(inner->empty());
        inner->push_back(2);
        EXPECT_EQ(outer->size(), 64u);
    }
    const auto again = lists.Borrow();
    EXPECT_TRUE(again->empty());
    again->push_back(3);
    EXPECT_EQ(again->data(), outerStorage);  // the storage is kept for the next borrow
}

TEST(ScratchListsDeathTest, AListHandedBackOutOfOrderEndsTheProgram) {
    Lists lists;
    auto first = std::make_unique<Lists::Lease>(lists);
    auto second = std::make_unique<Lists::Lease>(lists);
    // Checked with NDEBUG too: the next borrow would be handed the list `second` still holds.
    EXPECT_DEATH(first.reset(), "handed back out of order");
    second.reset();
    first.reset();
}

}  // namespace
