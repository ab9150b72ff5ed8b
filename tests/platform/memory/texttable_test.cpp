// Tables of texts made on first use: nothing written before, blank texts after, laid out by
// columns like the arrays, copied by value, made once however many threads come first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory/array1.h"
#include "platform/memory/blockimage.h"
#include "platform/memory/texttable.h"

using namespace vorn;

namespace {

bool allzero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}

TextTable<15, 6, 100, 3> untouched;

TEST(TextTable, NothingIsWrittenBeforeTheFirstUse) {
  EXPECT_TRUE(allzero(&untouched, sizeof untouched));
  const TextTable<15, 6, 100, 3>& t = untouched;
  EXPECT_EQ(t(6, 100, 3), std::string(15, ' '));
  EXPECT_FALSE(allzero(&untouched, sizeof untouched));
  for (int i = 0; i < t.size(); ++i) ASSERT_EQ(t.data()[i], std::string(15, ' ')) << i;
  TextTable<0, 4> empty;
  EXPECT_EQ(empty(4), "");
  TextTable<80, 3> wide;  // texts past the short-string buffer
  wide(2) = "changed";
  EXPECT_EQ(wide(1), std::string(80, ' '));
  EXPECT_EQ(wide(2), "changed");
}

TextTable<15, 40, 3> blankfilled;
TextTable<0, 40, 3> emptyfilled;

// Filling a table not made yet with its blanks writes nothing; any other value, or a table
// in use, is filled.
TEST(TextTable, FillWithBlanksLeavesATableNotMadeYetAlone) {
  blankfilled.fill(std::string(15, ' '));
  emptyfilled.fill("");
  EXPECT_TRUE(allzero(&blankfilled, sizeof blankfilled));
  EXPECT_TRUE(allzero(&emptyfilled, sizeof emptyfilled));
  EXPECT_EQ(blankfilled(40, 3), std::string(15, ' '));
  blankfilled(2, 1) = "changed";
  blankfilled.fill(std::string(15, ' '));
  EXPECT_EQ(blankfilled(2, 1), std::string(15, ' '));
  TextTable<15, 4> other;
  other.fill(std::string(14, ' '));  // not the table's own blanks
  EXPECT_EQ(other(4), std::string(14, ' '));
  emptyfilled.fill("x");
  EXPECT_EQ(emptyfilled(40, 3), "x");
}

TextTable<15, 6, 100, 3, 2> pieces;

// A table of four indices is made by pieces of the last two: a text of one piece leaves the
// others unwritten, runs along the first indices stay inside the piece, and copies and the
// whole table read as if all had been made at once.
TEST(TextTable, ATableOfManyIndicesIsMadeByPieces) {
  const char* start = reinterpret_cast<const char*>(&pieces);
  const std::size_t piece = sizeof(std::string) * 6 * 100;
  pieces(3, 7, 2, 1) = "changed";
  EXPECT_FALSE(allzero(start + piece, piece));  // piece (2, 1)
  for (int p : {0, 2, 3, 4, 5}) EXPECT_TRUE(allzero(start + p * piece, piece)) << p;
  const std::string* run = &pieces(1, 50, 2, 1);
  EXPECT_EQ(run[5], std::string(15, ' '));
  const TextTable<15, 6, 100, 3, 2> copy(pieces);
  EXPECT_EQ(copy(3, 7, 2, 1), "changed");
  EXPECT_EQ(copy(6, 100, 3, 2), std::string(15, ' '));
  TextTable<15, 6, 100, 3, 2> target;
  target(1, 1, 3, 2) = "other";
  target = pieces;
  EXPECT_EQ(target(1, 1, 3, 2), std::string(15, ' '));
  EXPECT_EQ(target(3, 7, 2, 1), "changed");
  for (int i = 0; i < pieces.size(); ++i)
    ASSERT_EQ(pieces.data()[i], i == 2 + 6 * 6 + 600 ? "changed" : std::string(15, ' ')) << i;
}

TEST(TextTable, IndexedByColumnsLikeTheArrays) {
  TextTable<0, 6, 5, 3, 2> t4;
  Arr4Block<int, 6, 5, 3, 2> a4;
  for (int l = 1; l <= 2; ++l)
    for (int k = 1; k <= 3; ++k)
      for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 6; ++i)
          ASSERT_EQ(&t4(i, j, k, l) - t4.data(), &a4(i, j, k, l) - a4.data()) << i << j << k << l;
  TextTable<0, 15, 7> t2;
  Arr2<int, 15, 7> a2;
  for (int j = 1; j <= 7; ++j) {
    EXPECT_EQ(t2.col(j), &t2(1, j));
    for (int i = 1; i <= 15; ++i) ASSERT_EQ(&t2(i, j) - t2.data(), &a2(i, j) - a2.data());
  }
  t2(3, 2) = "x";
  EXPECT_EQ(t2.col(2)[2], "x");
}

TEST(TextTable, CopiesAndAssignmentsGiveTheValues) {
  TextTable<4, 3, 2> fresh, used;
  used(2, 2) = "abc";
  const TextTable<4, 3, 2> copyfresh(fresh), copyused(used);
  EXPECT_EQ(copyfresh(3, 2), "    ");
  EXPECT_EQ(copyused(2, 2), "abc");
  EXPECT_EQ(copyused(1, 1), "    ");
  TextTable<4, 3, 2> target;
  target = used;
  EXPECT_EQ(target(2, 2), "abc");
  target = fresh;  // a table not made yet reads blank
  EXPECT_EQ(target(2, 2), "    ");
  TextTable<4, 3, 2> other;
  other = used;
  other(1, 2) = "long text past the buffer";
  used = other;
  EXPECT_EQ(used(1, 2), "long text past the buffer");
  EXPECT_EQ(used(2, 2), "abc");
  used.fill("z");
  EXPECT_EQ(used(3, 1), "z");
  EXPECT_EQ(other(2, 2), "abc");
}

TextTable<0, 64> shared;

TEST(TextTable, FirstUseFromManyThreadsMakesItOnce) {
  // Each thread writes its own text right after its first use: a second making would lose it.
  std::vector<std::thread> threads;
  for (int i = 1; i <= 16; ++i) threads.emplace_back([i] { shared(i) = "thread " + std::to_string(i); });
  for (auto& t : threads) t.join();
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(shared(i), "thread " + std::to_string(i));
  EXPECT_EQ(shared(17), "");
}

struct Held {
  int Count = 2;
  TextTable<8, 5, 40> Names;
  float Limit = 1.f;
};
Held held;

TEST(TextTable, HeldByABlockImageByValue) {
  BlockImage image;
  image.take<Held>(held, [](BlockImage& b, Held& h) { b.hold(h.Names); });
  EXPECT_TRUE(image.heldequal());
  held.Count = 5;
  held.Names(1, 1) = "first";
  held.Names(5, 40) = "a last text past the buffer";
  held.Limit = -1.f;
  EXPECT_FALSE(image.heldequal());
  image.restore();
  EXPECT_TRUE(image.heldequal());
  EXPECT_EQ(held.Count, 2);
  EXPECT_EQ(held.Limit, 1.f);
  EXPECT_EQ(held.Names(1, 1), std::string(8, ' '));
  EXPECT_EQ(held.Names(5, 40), std::string(8, ' '));
  held.Names(3, 20) = "x";
  EXPECT_FALSE(image.heldequal());
  image.restore();
  EXPECT_EQ(held.Names(3, 20), std::string(8, ' '));
}

}  // namespace
