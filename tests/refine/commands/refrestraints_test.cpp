// The restraint and keep commands as the refine block is read: the records of base.l95, the
// keep table and the messages.
#include <cstring>
#include <string>
#include <vector>

#include "refine/equation_scratch.h"
#include "crystal/model/modul.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;

namespace {

using eqtest::shows;
using eqtest::used;

struct Record {
  int kind = 0, n = 0;
  float target = 0.f, su = 0.f;
  std::vector<std::string> names;
  std::vector<int> atoms;
  // One vector per atom, with as many components as the structure has dimensions.
  std::vector<std::vector<float>> shifts;
  std::vector<int> first;
};

// The records of s.l95 decoded for an ndim-dimensional structure.
std::vector<Record> records(int ndim) {
  std::vector<Record> out;
  // A file that cannot be opened gives an empty list and no failure; the message test relies on
  // this when it expects no records.
  if (unitopen(90, "s.l95", UnitForm::Unformatted, "old") != UnitOk) return out;
  std::string b;
  while (unitreadbinary(90, b) == UnitOk) {
    std::size_t at = 0;
    // Copies n bytes at the cursor and moves it on, so the order of the calls below is the layout
    // of the record. Copying bytes avoids any demand on the alignment of the string's data.
    auto take = [&](void* p, std::size_t n) {
      std::memcpy(p, b.data() + at, n);
      at += n;
    };
    Record r;
    take(&r.kind, 4);
    take(&r.n, 4);
    take(&r.target, 4);
    take(&r.su, 4);
    for (int i = 0; i < r.n; ++i) {
      // The names are fields of 80 characters, cut to their used part before they are stored.
      r.names.emplace_back(usedpart(b.substr(at, 80)));
      at += 80;
    }
    // The atom blocks follow after all the names, not interleaved with them, hence the second
    // loop.
    for (int i = 0; i < r.n; ++i) {
      int ia = 0, first = 0, wave = 0;
      take(&ia, 4);
      // Steps over 9 + ndim * ndim four-byte words that the tests do not look at: 18 words (72
      // bytes) in three dimensions, 25 words (100 bytes) in four.
      at += 4 * (9 + ndim * ndim);
      std::vector<float> shift(static_cast<std::size_t>(ndim));
      take(shift.data(), 4 * static_cast<std::size_t>(ndim));
      at += 4 * 9;
      take(&first, 4);
      // Read just to move the cursor; the value is not kept.
      take(&wave, 4);
      r.atoms.push_back(ia);
      r.shifts.push_back(shift);
      r.first.push_back(first);
    }
    // The cursor has to end exactly at the end of the record. With ndim = 3 an atom block takes 4
    // + 72 + 12 + 36 + 8 = 132 bytes, with 4 it takes 164, so a wrong dimension or a changed
    // layout is noticed here.
    EXPECT_EQ(at, b.size());
    out.push_back(r);
  }
  unitclose(90);
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

class Restraints : public eqtest::EquationTest {
 protected:
  void SetUp() override {
    EquationTest::SetUp();
    atoms(3);
  }
  // Kept apart from SetUp so that a test can rebuild the same atoms in another dimension.
  void atoms(int ndim) { model({"C1", "C2", "C3", "O1", "C4", "H1", "H2", "H3"}, ndim); }
};


// A semicolon separates groups that share target and s.u., so the first command gives two records,
// and its trailing semicolon adds no empty third one.
TEST_F(Restraints, DistfixGroups) {
  const std::string shown = readblock(
      "distfix 1.54 0.001 C1 C2; c2 C3;\n"
      "anglefix 109.5 0.5 C1 C2 C3#s1t1,0,0\n"
      "distfix 1.5 0.001 C1 C2; C3\n"
      "distfix * 0.01 C1 C2\n"
      "distfix 1.5 0 C1 C2\n"
      "torsfix 60 1 C1 C2 C3 X9\n"
      "distfix 1.5 0.01 C1 C2#s5\n");
  const auto r = records(3);
  ASSERT_EQ(r.size(), 4u) << joined(r.back().names) << "\n" << shown;
  EXPECT_EQ(r[0].kind, 1);
  EXPECT_FLOAT_EQ(r[0].target, 1.54f);
  EXPECT_FLOAT_EQ(r[0].su, 0.001f);
  EXPECT_EQ(joined(r[0].names), "C1 C2");
  EXPECT_EQ(joined(r[1].names), "C2 C3");
  EXPECT_EQ(r[1].atoms, (std::vector<int>{atom("C2"), atom("C3")}));
  // The file holds the position one past the atom's first parameter.
  EXPECT_EQ(r[1].first[0], cm4.AtParFirst(atom("C2")) + 1);
  EXPECT_EQ(joined(r[2].names), "C1 C2 C3#s1t1,0,0");
  // The translation in "#s1t1,0,0" is decoded into the shift, while the name keeps the whole
  // suffix.
  EXPECT_FLOAT_EQ(r[2].shifts[2][0], 1.f);
  EXPECT_FLOAT_EQ(r[2].shifts[2][1], 0.f);
  EXPECT_EQ(joined(r[3].names), "C1 C2");
  EXPECT_TRUE(shows(shown, "\"distfix\" will be skipped because of syntactic error"));
  EXPECT_TRUE(shows(shown, "problem in \"torsfix\" command"));
  EXPECT_TRUE(shows(shown, "Atom \"X9\" doesn't exist"));
  EXPECT_TRUE(shows(shown, "The symmetry part isn't correct : C2#s5"));
}

TEST_F(Restraints, KeptValueInModulatedStructures) {
  atoms(4);
  const std::string shown = readblock("distfix * 0.01 C1 C2\n");
  EXPECT_EQ(shown, "");
  const auto r = records(4);
  ASSERT_EQ(r.size(), 1u);
  // The star stands in the place of the target and is stored as the marker -999, not as a
  // distance.
  EXPECT_FLOAT_EQ(r[0].target, -999.f);
}

// The first command has no anchor, so after the distance and the angle to C2 the later hydrogens
// are tied by an angle to the previous one: 2 + 3 + 3 records. The second has the anchor C3 and
// gives distance, angle and torsion for all three: 9 records. With one each for apical and plane
// this makes 19; riding writes none.
TEST_F(Restraints, KeepHydrogenRecords) {
  const std::string shown = readblock(
      "keep hydro tetrahed C1 1 3 C2 0.96 H1 H2 H3\n"
      "keep hydro tetrahed C1 2 3 C2 150 C3 0.97 H1 H2 H3\n"
      "keep hydro apical C1 2 C2 C3 1.0 H1\n"
      "keep geom plane C1 C2 C3 O1 C4\n"
      "keep ADP riding C1 1.2 H1 H2\n");
  EXPECT_EQ(shown, "");
  struct Want {
    int kind;
    const char* atoms;
    float target;
  };
  // The ideal tetrahedral angle, arccos(-1/3), in degrees. The torsions of the second command step
  // by 120 from the given 150: 270 is written as -90, and 390 as 30.
  const float tet = 109.4712f;
  const Want want[] = {
      {-1, "H1 C1", 0.96f}, {-1, "H1 C1 C2", tet},
      {-1, "H2 C1", 0.96f}, {-1, "H2 C1 C2", tet}, {-1, "H2 C1 H1", tet},
      {-1, "H3 C1", 0.96f}, {-1, "H3 C1 C2", tet}, {-1, "H3 C1 H2", tet},
      {-1, "H1 C1", 0.97f}, {-1, "H1 C1 C2", tet}, {-1, "H1 C1 C2 C3", 150.f},
      {-1, "H2 C1", 0.97f}, {-1, "H2 C1 C2", tet}, {-1, "H2 C1 C2 C3", -90.f},
      {-1, "H3 C1", 0.97f}, {-1, "H3 C1 C2", tet}, {-1, "H3 C1 C2 C3", 30.f},
      {2, "H1 C1 C2 C3", 1.f},
      {3, "C1 C2 C3 O1 C4", 0.f},
  };
  const auto r = records(3);
  ASSERT_EQ(r.size(), std::size(want));
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].kind, want[i].kind) << i;
    EXPECT_EQ(joined(r[i].names), want[i].atoms) << i;
    EXPECT_FLOAT_EQ(r[i].target, want[i].target) << i;
  }
  // The angle records carry a tenfold larger s.u. than the distance records.
  EXPECT_FLOAT_EQ(r[1].su, 0.01f);
  EXPECT_FLOAT_EQ(r[0].su, 0.001f);
  ASSERT_EQ(keepc.NKeep, 5);
  // The tens digit goes with the group (hydro, geom, ADP) and the units digit with the kind inside
  // it.
  EXPECT_EQ(keepc.KeepType(1), 11);
  EXPECT_EQ(keepc.KeepType(3), 13);
  EXPECT_EQ(keepc.KeepType(4), 21);
  EXPECT_EQ(keepc.KeepType(5), 31);
  // Slot 7 holds the anchor and the hydrogens start at slot 8, whatever the number of neighbours
  // in use.
  EXPECT_EQ(keepc.KeepAt(7, 2), atom("C3"));  // the anchor
  EXPECT_FLOAT_EQ(keepc.KeepAngle(2), 150.f);
  EXPECT_EQ(keepc.KeepAt(8, 1), atom("H1"));
  // For a plane all five atoms are counted as neighbours, the first one included.
  EXPECT_EQ(keepc.KeepNNeigh(4), 5);
  EXPECT_EQ(keepc.KeepNH(5), 2);
  // For riding this field holds the factor 1.2 and not a distance.
  EXPECT_FLOAT_EQ(keepc.KeepDist(5), 1.2f);
}

// A rejected command has to leave no trace: besides the common heading and its own message, the
// keep table stays empty and no restraint record is written. In the case with three neighbours and
// three hydrogens it is the sum, 6, that breaks the limit.
TEST_F(Restraints, KeepMessages) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"keep hydro", "the command \"keep hydro\" is too short"},
      {"keep hydro tetrahed C1 1 3 C2 0.96 H1 H2", "the command \"keep hydro tetrahed C1 1 ...\" is too short"},
      {"keep water tetrahed C1", "Incorrect type \"water\""},
      {"keep hydro plane C1 1 1 C2 1 H1", "Incorrect type \"plane\""},
      {"keep hydro tetrahed C1 x 1", "incorrect integer \"x\""},
      {"keep hydro tetrahed C1 1 1 C2 y H1", "incorrect real \"y\""},
      {"keep hydro tetrahed C1 5 1 C2", "The number of 5 neighbors atoms exceeds the limit"},
      {"keep hydro tetrahed C1 3 3 C2 C3 O1", "The number of 6 Neighbor+H atoms exceeds the limit"},
      {"keep hydro apical C1 1 C2 1 H1", "The number of neighbor atoms is too small"},
      {"keep hydro tetrahed C1 0 2 0.96 H1 H2", "The number of neighbor atoms is too small"},
      {"keep hydro triang Q1 1 1 C2 1 H1", "Atom \"Q1\" doesn't exist"},
      {"keep geom rigid", "is too short"},
  };
  for (const Case& c : cases) {
    const std::string shown = readblock(std::string(c.line) + "\n");
    EXPECT_TRUE(shows(shown, "problem in \"keep\" command")) << c.line << "\n" << shown;
    EXPECT_TRUE(shows(shown, c.message)) << c.line << "\n" << shown;
    EXPECT_EQ(keepc.NKeep, 0) << c.line;
    EXPECT_TRUE(records(3).empty()) << c.line;
  }
  std::string lines;
  // One more than the table holds, so the count has to stop at 500 and the last command is
  // reported.
  for (int i = 1; i <= 501; ++i) lines += "keep ADP riding C1 1.2 H1\n";
  const std::string shown = readblock(lines);
  EXPECT_EQ(keepc.NKeep, 500);
  EXPECT_TRUE(shows(shown, "the number of keep commands exceeds the limit"));
}

}  // namespace
