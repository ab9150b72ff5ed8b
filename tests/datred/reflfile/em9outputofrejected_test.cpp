// Summaries of rejected reflections: the count lines, the two-column listing and the box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datred/reflfile/em9nejdoupotvory.h"
#include "datred/reflfile/em9outputofrejected.h"
#include "datred/datred_scratch.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/output/listing.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {

// n members, member i with I/sig(I) = 100 - i, sig(I) = i and indices (i, -i, 1).
RejectedList members(int n) {
  RejectedList list;
  list.NAll = n + 7;
  list.NAbove = n;
  list.NList = n;
  list.SumRatio = 50.f * static_cast<float>(n + 7);
  for (int i = 1; i <= n; i++) {
    list.Key(i) = -10000 * (100 - i);
    list.SigList(i) = 100 * i;
    list.IndList(1, i) = i;
    list.IndList(2, i) = -i;
    list.IndList(3, i) = 1;
  }
  return list;
}

// The listing line of member i as the hand writes it.
std::string member(int i) {
  char buf[80];
  const double r = 100 - i, s = i;
  std::snprintf(buf, sizeof buf, "%4d%4d%4d %9.1f%9.1f%9.1f", i, -i, 1, r * s, s, r);
  return buf;
}

const std::string Header = "   h   k   l       I      sig(I)  I/sig(I) ";

class OutputOfRejectedTest : public DatredTest {
 protected:
  void SetUp() override {
    DatredTest::SetUp();
    restart();
  }
  // A fresh listing s.rre with its first page begun, and no information lines.
  void restart() {
    unitclose(units.ListingUnit);
    resetinfow();
    ASSERT_EQ(unitopen(units.ListingUnit, "s.rre", UnitForm::Formatted, "replace"), UnitOk);
    newpg(1);
    newpg(0);
  }
  std::vector<std::string> listing() {
    unitclose(units.ListingUnit);
    return datredtest::lines(datredtest::readbytes("s.rre"));
  }
  // The listing lines that follow the column header.
  std::vector<std::string> columns() {
    std::vector<std::string> all = listing(), v;
    bool in = false;
    for (const std::string& l : all) {
      if (in && !l.empty() && l[0] == ' ' && l.find("page =") == std::string::npos) v.push_back(l);
      if (l == Header + std::string(10, ' ') + Header.substr(0, Header.size() - 1)) in = true;
    }
    return v;
  }
};

TEST_F(OutputOfRejectedTest, NothingBookedWritesNothing) {
  RejectedList list;
  em9outputofrejected(1, list);
  EXPECT_EQ(infow.NInfo, 0);
  EXPECT_EQ(listing().size(), 3u);  // the page header alone
}

TEST_F(OutputOfRejectedTest, NoListedMemberIsClassifiedUnobserved) {
  struct Case {
    int kind;
    const char* text;
  };
  for (const Case c : {Case{1, "All absent reflections classified as unobserved"},
                       Case{2, "All rejected reflections classified as unobserved"}}) {
    RejectedList list;
    list.NAll = 4;
    list.SumRatio = 5.f;
    em9outputofrejected(c.kind, list);
    ASSERT_EQ(infow.NInfo, 3);
    EXPECT_EQ(usedpart(infow.TextInfo(1)), "Overall           n(all) :    4, n(obs) :    0");
    EXPECT_EQ(usedpart(infow.TextInfo(2)), "                  Average(I/Sig(I)) :  1.25");
    EXPECT_EQ(usedpart(infow.TextInfo(3)), c.text);
    // The sum stays, so that a second call reports the same average.
    EXPECT_EQ(list.SumRatio, 5.f);
  }
  std::string text;
  for (const std::string& l : listing()) text += l + "\n";
  EXPECT_NE(text.find("Summary of reflections absent due to systematic extinctions"), std::string::npos);
  EXPECT_NE(text.find("Summary of reflections which could not be transformed to integer indices"), std::string::npos);
}

TEST_F(OutputOfRejectedTest, TwoColumnBlocksFillThePage) {
  struct Case {
    int n;
    std::size_t lines;
  };
  for (const Case c : {Case{30, 15}, Case{31, 16}}) {
    SCOPED_TRACE(c.n);
    restart();
    // Four lines used before the summary: its eleven lines leave 40 free.
    units.ListingLines = 4;
    RejectedList list = members(c.n);
    em9outputofrejected(1, list);
    EXPECT_EQ(units.ListingLines, 15 + static_cast<int>(c.lines));
    const std::vector<std::string> v = columns();
    ASSERT_EQ(v.size(), c.lines);
    const int half = static_cast<int>(c.lines);
    for (int r = 1; r <= half; r++) {
      const int right = half + r;
      const std::string expect =
          right <= c.n ? member(r) + std::string(13, ' ') + member(right) : member(r);
      EXPECT_EQ(v[r - 1], expect);
    }
  }
}

TEST_F(OutputOfRejectedTest, LongListsGoOnOnFullPagesAndTheBoxStaysShort) {
  struct Case {
    int kind;
    int n;
    int boxmembers;
  };
  for (const Case c : {Case{1, 500, 14}, Case{2, 500, 13}, Case{1, 9, 9}}) {
    SCOPED_TRACE(c.kind * 1000 + c.n);
    restart();
    RejectedList list = members(c.n);
    if (c.n == RejectedMax)
      for (int i = 1; i <= c.n; i++) list.Order(i) = i;  // a full list keeps its order
    em9outputofrejected(c.kind, list);
    EXPECT_LE(infow.NInfo, 18);
    EXPECT_EQ(infow.NInfo, (c.kind == 2 ? 5 : 4) + c.boxmembers);
    EXPECT_EQ(usedpart(infow.TextInfo(c.kind == 2 ? 5 : 4)), usedpart(Header));
    EXPECT_EQ(usedpart(infow.TextInfo(c.kind == 2 ? 6 : 5)), member(1));
    // The title is centred over the widest of the count lines and the header.
    const std::string title = std::string("List of the strongest ") + (c.kind == 1 ? "absent" : "rejected") +
                              " reflections";
    EXPECT_EQ(usedpart(infow.TextInfo(3)), std::string((46 - title.size()) / 2, ' ') + title);
    const std::vector<std::string> v = columns();
    std::size_t lines = 0;
    int left = 0;
    for (const std::string& l : v)
      if (l.size() >= 40 && l.find("structure :") == std::string::npos && l.find_first_not_of(' ') < 4) {
        lines++;
        left = std::stoi(l.substr(0, 4));
      }
    // Every member is listed once on the left or on the right.
    EXPECT_EQ(lines, static_cast<std::size_t>((c.n + 1) / 2));
    EXPECT_GT(left, 0);
  }
}

}  // namespace
