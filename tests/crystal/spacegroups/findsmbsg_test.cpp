// Naming groups from their operators: every record of the space-group table, from gemmi's
// operators of its setting moved to a random origin and shuffled.
#include "crystal/spacegroups/findsmbsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "crystal/basic.h"
#include "crystal/spacegroups/correctforstandardsetting.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/em50services.h"
#include "crystal/symmetry/normcentr.h"
#include "editm50/editm50.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"
#include "crystal/symmsetup.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// One line of the data file. The hall text picks the operators, shift is the origin move in
// quarters of a cell edge, seed drives the shuffle, and symbol and number are the expected answer.
struct Case {
  int record = 0, number = 0;
  std::string symbol, hall;
  int shift[3] = {};
  unsigned seed = 0;
};

// Fields are split at blanks, so the file writes the blanks of a Hall symbol as underscores and
// they are turned back here. A file that cannot be opened gives an empty list, not an error.
std::vector<Case> cases() {
  std::vector<Case> out;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/spgroup_cases.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Case c;
    s >> c.record >> c.number >> c.symbol >> c.hall >> c.shift[0] >> c.shift[1] >> c.shift[2] >> c.seed;
    for (char& ch : c.hall)
      if (ch == '_') ch = ' ';
    out.push_back(c);
  }
  return out;
}

// The comparison is exact, blanks included. The result is null when no setting has this symbol, so
// callers assert on it before they dereference it.
const RefSetting* setting(const std::string& hall) {
  for (const RefSetting& s : sgtable())
    if (s.hall == hall) return &s;
  return nullptr;
}

// The path is padded with blanks to 256 characters. The tests call this again after freshsymmetry
// or loadgroup and before naming.
void useinstalltable() {
  worksp.InstallDir = std::string(VORN_TEST_DATA) + "/../../";
  worksp.InstallDir.resize(256, ' ');
}

// Cell of the crystal system of the group: the monoclinic angle at the unique axis, 120
// degrees between a and b for trigonal and hexagonal groups.
void setcell(int number, int uniqueaxis) {
  // Edges stay unequal (7, 8, 9) for tetragonal and cubic groups too, so their names are expected
  // without help from the cell lengths.
  float cell[6] = {7.f, 8.f, 9.f, 90.f, 90.f, 90.f};
  // Axis 1, 2 or 3 selects cell[3], cell[4] or cell[5], that is alpha, beta or gamma. Axis 0 with
  // a monoclinic number would overwrite the edge c, so callers must give 1 to 3 for numbers 3 to
  // 15.
  if (number >= 3 && number <= 15) cell[2 + uniqueaxis] = 104.f;
  if (number >= 143 && number <= 194) {
    cell[1] = 7.f;
    cell[5] = 120.f;
  }
  for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = cell[k - 1];
}

// Origin moved by p: t' = t + R p - p; operators after the first shuffled.
void moveandshuffle(const float* p, unsigned seed) {
  for (int i = 1; i <= symm.NSymm; ++i) {
    float* t = &symm.SymmTrans(1, i, 1, 1);
    const float* r = &symm.SymmRot(1, i, 1, 1);
    // The rotation is stored by columns, so row a is r[a], r[3 + a], r[6 + a]. For an inversion at
    // the origin and p = (1/4, 0, 0) the first component becomes 0 - 1/4 - 1/4 = -1/2; for the
    // identity the two p terms cancel.
    for (int a = 0; a < 3; ++a) t[a] += r[a] * p[0] + r[3 + a] * p[1] + r[6 + a] * p[2] - p[a];
    normcentr(t);
  }
  std::mt19937 gen(seed);
  // j runs from 2 to i, so operator 1 keeps its place: for i = 4 the remainder is 0 to 2 and j is
  // 2 to 4. The mt19937 sequence is fixed by the C++ standard, and taking the remainder directly
  // keeps the order the same with any library.
  for (int i = symm.NSymm; i > 2; --i) {
    const int j = 2 + static_cast<int>(gen() % static_cast<unsigned>(i - 1));
    // 36 and 6 elements, the size of a six-dimensional operator, are exchanged although three
    // dimensions use just 9 and 3.
    for (int k = 1; k <= 36; ++k) std::swap(symm.SymmRot(k, i, 1, 1), symm.SymmRot(k, j, 1, 1));
    for (int k = 1; k <= 6; ++k) std::swap(symm.SymmTrans(k, i, 1, 1), symm.SymmTrans(k, j, 1, 1));
  }
  // The 3 x 3 copy and the text are derived from SymmRot and SymmTrans, so they are rebuilt after
  // the move and the shuffle. Done earlier, they would describe the operators that stood in these
  // slots before.
  for (int i = 1; i <= symm.NSymm; ++i) {
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, 1) = symm.SymmRot((b - 1) * 3 + a, i, 1, 1);
    codesym(&symm.SymmRot(1, i, 1, 1), &symm.SymmTrans(1, i, 1, 1), &symm.SymmText(1, i, 1, 1), 0, 15);
  }
}

// Twelve numbers per operator, in list order, so comparing two snapshots detects a changed value,
// a changed order and a changed NSymm. The comparison is exact, without a tolerance. It covers
// three-dimensional operators; texts are not included.
std::vector<float> snapshot() {
  std::vector<float> v;
  for (int i = 1; i <= symm.NSymm; ++i) {
    for (int k = 1; k <= 9; ++k) v.push_back(symm.SymmRot(k, i, 1, 1));
    for (int k = 1; k <= 3; ++k) v.push_back(symm.SymmTrans(k, i, 1, 1));
  }
  return v;
}

// The second argument 0 names the group without reordering the list; 1 is used where the tabulated
// order is wanted. The 60 blanks give room for the symbol, and a result that is all blank comes
// back as an empty string.
std::string named() {
  std::string grp(60, ' ');
  findsmbsg(grp, 0, 1);
  return grp.substr(0, grp.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(FindSmbSg, EveryTableRecordFromShiftedShuffledOperators) {
  const std::vector<Case> all = cases();
  ASSERT_EQ(all.size(), 508u);
  // Advances just for numbers 3 to 15, so the first four monoclinic records get axes 1, 2, 3, 1.
  // The match with the expected symbols rests on the order of the records in the file.
  int monoclinic = 0;
  int failures = 0;
  for (const Case& c : all) {
    const RefSetting* s = setting(c.hall);
    ASSERT_NE(s, nullptr) << c.hall;
    // Records of the monoclinic groups come as unique axis a, b, c from record 3 on.
    const int axis = c.number >= 3 && c.number <= 15 ? (monoclinic++ % 3) + 1 : 0;
    // With 2 an inversion stands in the list as an operator of its own, so it can be moved off the
    // origin with the rest.
    ASSERT_TRUE(loadgroup(*s, 2));
    useinstalltable();
    setcell(c.number, axis);
    // Code 0 leaves the crystal system open, so that naming has to find it from the operators and
    // the cell.
    symm.CrSystem = 0;
    const float p[3] = {c.shift[0] / 4.f, c.shift[1] / 4.f, c.shift[2] / 4.f};
    moveandshuffle(p, c.seed);
    const std::vector<float> before = snapshot();
    const int nsymm = symm.NSymm, nlatt = symm.NLattVec;
    const std::string got = named();
    const bool ok = got == c.symbol && symm.SpaceGroupNumber == c.number;
    // Details are printed for the first 30 mismatches, while the count goes on and is tested after
    // the loop.
    if (!ok && ++failures <= 30)
      ADD_FAILURE() << "record " << c.record << " " << c.hall << ": got " << got << " ("
                    << symm.SpaceGroupNumber << "), want " << c.symbol << " (" << c.number << ")";
    // Naming may work on the shared symm, but it has to leave the list, the inversion flag and the
    // centring vectors as they were given.
    EXPECT_EQ(symm.NSymm, nsymm);
    EXPECT_EQ(symm.ICentro, 2);
    EXPECT_EQ(symm.NLattVec, nlatt);
    EXPECT_EQ(snapshot(), before) << "record " << c.record;
    if (axis != 0) {
      // The tens digit is the unique axis and the units digit 2 stands for monoclinic: axis b
      // gives 22.
      EXPECT_EQ(symm.CrSystem, 10 * axis + 2) << "record " << c.record;
    }
  }
  EXPECT_EQ(failures, 0);
  consolecapturestop();
}

namespace {

// Operators of part 1 from their texts, with a cell and the table of the installation.
void group(std::initializer_list<const char*> ops, int icentro = 2, int ndim = 3,
           std::initializer_list<float> cell = {7.f, 8.f, 9.f, 90.f, 90.f, 90.f}) {
  // The default ICentro 2 means that no inversion is implied; a caller that passes 1 leaves the
  // inverted operators out of its list. InstallDir is set here as well, so a test that wants
  // another folder must change it after this call.
  freshsymmetry(ndim);
  useinstalltable();
  symm.ICentro = icentro;
  symm.CrSystem = 0;
  for (const char* op : ops) EXPECT_TRUE(addop(op)) << op;
  int k = 0;
  for (float c : cell) metrics.CellDir(++k, 1, 1) = c;
}

}  // namespace

TEST(FindSmbSg, TriclinicAndExplicitInversion) {
  group({"x y z"});
  EXPECT_EQ(named(), "P1");
  EXPECT_EQ(symm.SpaceGroupNumber, 1);
  EXPECT_EQ(symm.CrSystem, 1);
  // The same single operator now stands for two operations, because ICentro 1 adds the inversion.
  group({"x y z"}, 1);
  EXPECT_EQ(named(), "P-1");
  EXPECT_EQ(symm.ICentro, 1);
  // An explicit inversion off the origin: P-1, and the list comes back as it was given.
  group({"x y z", "-x+1/2 -y -z+1/4"});
  const std::vector<float> before = snapshot();
  // Kept separately, since the snapshot holds the numbers of the operators but not their texts.
  const std::string text = symm.SymmText(1, 2, 1, 1);
  EXPECT_EQ(named(), "P-1");
  EXPECT_EQ(symm.SpaceGroupNumber, 2);
  EXPECT_EQ(symm.ICentro, 2);
  EXPECT_EQ(symm.NSymm, 2);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(symm.SymmText(1, 2, 1, 1), text);
  consolecapturestop();
}

TEST(FindSmbSg, MonoclinicAxisMustAgreeWithTheCell) {
  // The implied inversion turns the screw axis into x, -y+1/2, z+1/2, a c glide normal to b, hence
  // P21/c. The angle that differs from 90 is beta, which agrees with an axis along b.
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  EXPECT_EQ(named(), "P21/c");
  EXPECT_EQ(symm.CrSystem, 22);
  EXPECT_EQ(symm.CrSystemAxis, 2);
  EXPECT_EQ(symm.SpaceGroupNumber, 14);
  // The operators still have their axis along b, but now gamma is the oblique angle. Naming gives
  // up with question marks and resets nothing but the result: the system stays 0 and the operators
  // stay as given.
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 90.f, 104.f});
  const std::vector<float> before = snapshot();
  EXPECT_EQ(named(), "???");
  EXPECT_EQ(symm.CrSystem, 0);
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  EXPECT_EQ(snapshot(), before);
  consolecapturestop();
}

// A structure read with the crystal-system code 2 and named from a blank text (as the CIF
// writer names it) still gets its lattice letter; a given letter is kept.
TEST(FindSmbSg, CodeTwoTakesTheLetterFromTheCentringOrTheText) {
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  // A plain 2 has no digit for the axis, unlike 22.
  symm.CrSystem = 2;
  EXPECT_EQ(named(), "P21/c");
  EXPECT_EQ(symm.SpaceGroupNumber, 14);
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  symm.CrSystem = 2;
  std::string grp = "P";
  // Without the padding there would be room for a single character, because naming writes within
  // the length of the text.
  grp.resize(60, ' ');
  findsmbsg(grp, 0, 1);
  EXPECT_EQ(grp.substr(0, grp.find_last_not_of(' ') + 1), "P21/c");
  consolecapturestop();
}

TEST(FindSmbSg, RhombohedralAxesAreNotNamed) {
  // The threefold axis permutes x, y and z, so it runs along the body diagonal of a cell with
  // three equal edges and angles.
  group({"x y z", "z x y", "y z x"}, 2, 3, {6.f, 6.f, 6.f, 80.f, 80.f, 80.f});
  EXPECT_EQ(named(), "???");
  EXPECT_EQ(symm.CrSystem, 0);
  consolecapturestop();
}

TEST(FindSmbSg, LatticeX) {
  group({"x y z"});
  symm.NLattVec = 2;
  // (1/2, 0, 0) is a centring without a letter, which gives X. Such a group has a name but no
  // table number, so SpaceGroupNumber stays 0.
  symm.CentrVec(1, 2, 1, 1) = 0.5f;
  EXPECT_EQ(named(), "X1");
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  EXPECT_EQ(symm.LatticeSymbol.substr(0, 1), "X");
  // An orthorhombic X group gets the earliest tabulated primitive name behind its X.
  group({"x y z", "-x -y z", "-x y -z", "x -y -z"}, 1);
  symm.NLattVec = 2;
  symm.CentrVec(1, 2, 1, 1) = 0.5f;
  EXPECT_EQ(named(), "Xmmm");
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  // The centring vector must still be there after a primitive name was looked up for the text
  // behind X.
  EXPECT_EQ(symm.NLattVec, 2);
  consolecapturestop();
}

TEST(FindSmbSg, SuperspaceSymbolCarriesModulationAndPhaseLetters) {
  // With the implied inversion the twofold operator gives the mirror x1, -x2, x3, x4+1/2. The half
  // in x4 on the mirror is the letter s, while the axis gets 0.
  group({"x1 x2 x3 x4", "-x1 x2 -x3 -x4+1/2"}, 1, 4, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  // The components along a and c are set and the one along b is not, which gives a0g in the
  // bracket.
  modul.QVec(1, 1, 1, 1) = 0.3f;
  modul.QVec(3, 1, 1, 1) = 0.2f;
  EXPECT_EQ(named(), "P2/m(a0g)0s");
  EXPECT_EQ(symm.SpaceGroupNumber, 10);
  consolecapturestop();
}

TEST(FindSmbSg, MissingTableIsAnErrorNotAnEnd) {
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  // Set after group, which points InstallDir at the real table.
  worksp.InstallDir = std::string(VORN_TEST_DATA) + "/nothing-here/";
  worksp.InstallDir.resize(256, ' ');
  const std::vector<float> before = snapshot();
  EXPECT_EQ(named(), "???");
  EXPECT_EQ(units.ErrFlag, 1);
  // The failure shows in the flag, the question marks and the console text, while the operators
  // and ICentro come back unchanged.
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(symm.ICentro, 1);
  const std::string shown = consolecapturestop();
  EXPECT_NE(shown.find("spgroup.dat"), std::string::npos) << shown;
}

TEST(FindSmbSg, TableWithCrLfAndDamagedTable) {
  const scratchtest::ScratchFolder scratch("spgroup_install");
  const std::string dir = scratch.string() + "/";
  std::filesystem::create_directories(dir + "source/data");
  std::ifstream in(std::string(VORN_TEST_DATA) + "/../../source/data/spgroup.dat");
  std::string all, line;
  int n = 0;
  while (std::getline(in, line)) {
    // getline drops the line end, so the pair is appended here, and the binary mode below writes
    // it unchanged on every platform.
    all += line + "\r\n";
    ++n;
  }
  // Guards against a table that was not found: an empty copy would make the steps below test
  // something else.
  ASSERT_GT(n, 400);
  {
    // The inner block closes the stream, so the table is complete on disk before naming reads it.
    std::ofstream out(dir + "source/data/spgroup.dat", std::ios::binary);
    out << all;
  }
  // Must run after group, because group sets InstallDir back to the real table.
  auto install = [&] {
    worksp.InstallDir = dir;
    worksp.InstallDir.resize(256, ' ');
  };
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  install();
  EXPECT_EQ(named(), "P21/c");
  EXPECT_EQ(symm.SpaceGroupNumber, 14);
  // The look-up keeps case: a record "p21/c" does not name P21/c.
  {
    std::ofstream out(dir + "source/data/spgroup.dat", std::ios::binary);
    // The first line of the table is kept and a single record follows it.
    out << all.substr(0, all.find("\n") + 1) << " 14  5  2 p21/c    -P2ybc\r\n";
  }
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  install();
  EXPECT_EQ(named(), "P21/c");
  // The name is built from the operators, so a table without a matching record costs the number
  // but not the name, and it is no error.
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  // A record whose number is no number: the read error is reported and the group not named.
  {
    std::ofstream out(dir + "source/data/spgroup.dat", std::ios::binary);
    out << all.substr(0, all.find("\n") + 1) << " x?  5  2 P2/m     -P2y\n";
  }
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  install();
  EXPECT_EQ(named(), "???");
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(symm.NSymm, 2);
  // An empty table.
  { std::ofstream out(dir + "source/data/spgroup.dat", std::ios::binary); }
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  install();
  EXPECT_EQ(named(), "???");
  // A table with no lines at all sets the error flag, unlike a table that just lacks the record.
  EXPECT_EQ(units.ErrFlag, 1);
  consolecapturestop();
}

TEST(FindSmbSg, ImpliedInversionAtTheTableOrigin) {
  // Every centrosymmetric record with its inversion through the origin, stored as ICentro 1.
  int tried = 0;
  for (const Case& c : cases()) {
    const RefSetting* s = setting(c.hall);
    ASSERT_NE(s, nullptr);
    // Triclinic and monoclinic numbers are left out, which is why setcell can be given axis 0. A
    // setting that loadgroup does not load with ICentro 1 is passed over.
    if (c.number < 16 || !loadgroup(*s, 1)) continue;
    useinstalltable();
    setcell(c.number, 0);
    symm.CrSystem = 0;
    // The origin must stay: ICentro 1 implies an inversion through the origin, and a shift would
    // move it away. The operators are still shuffled.
    const float zero[3] = {0.f, 0.f, 0.f};
    moveandshuffle(zero, c.seed);
    EXPECT_EQ(named(), c.symbol) << c.hall;
    EXPECT_EQ(symm.SpaceGroupNumber, c.number) << c.hall;
    ++tried;
  }
  // Keeps the loop from passing because nearly all records were skipped.
  EXPECT_GT(tried, 80);
  consolecapturestop();
}

TEST(FindSmbSg, OriginShiftComesBackInHalfOpenInterval) {
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, 3, {5.f, 6.f, 7.f, 90.f, 104.f, 90.f});
  // The interval is open at -1/2 and closed at 1/2: 0.75 becomes -0.25, while 0.5 and -0.25 stay.
  const float given[6] = {0.75f, 0.5f, -0.25f, 1.5f, 0.3f, 0.4f};
  for (int k = 1; k <= 6; ++k) commen.GroupOriginShift(k, 1) = given[k - 1];
  std::string grp(60, ' ');
  findsmbsgorgshiftno(grp, 0, 1);
  EXPECT_EQ(grp.substr(0, 5), "P21/c");
  // beyond NDim only components 5 and 6 are cleared
  const float want[6] = {-0.25f, 0.5f, -0.25f, 1.5f, 0.f, 0.f};
  for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(commen.GroupOriginShift(k, 1), want[k - 1]) << k;
  // A short text keeps its length: only its own characters are written.
  std::string shorttext(3, ' ');
  findsmbsg(shorttext, 0, 1);
  EXPECT_EQ(shorttext, "P21");
  consolecapturestop();
}

namespace {

// The operations of part 1 (centring and the implied inversion included) as rotation by rows
// and translation in 24ths, the origin moved by p first (t' = t + R p - p).
std::set<std::vector<int>> operations(const float* p) {
  // A set drops order and duplicates, so two lists of the same group compare equal however they
  // were shuffled and whether an inversion is implied or listed. The sign takes the values 1 and
  // -1 for ICentro 1 and just 1 otherwise.
  std::set<std::vector<int>> out;
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int sign = 1; sign >= (symm.ICentro == 1 ? -1 : 1); sign -= 2)
      for (int v = 1; v <= symm.NLattVec; ++v) {
        std::vector<int> k;
        float r[9], t[3];
        for (int a = 0; a < 3; ++a) {
          // SymmRot is stored by columns and r by rows, hence the exchanged indices.
          for (int b = 0; b < 3; ++b) r[a * 3 + b] = sign * symm.SymmRot(b * 3 + a + 1, i, 1, 1);
          t[a] = sign * symm.SymmTrans(a + 1, i, 1, 1);
        }
        for (int a = 0; a < 3; ++a) {
          float x = t[a] + symm.CentrVec(a + 1, v, 1, 1) - p[a];
          for (int b = 0; b < 3; ++b) x += r[a * 3 + b] * p[b];
          // The remainder in C++ takes the sign of the dividend, so 24 is added before the second
          // one: -1/4 gives -6 and then 18, and a full period gives 0.
          k.push_back(((static_cast<int>(std::lround(x * 24.f)) % 24) + 24) % 24);
        }
        for (float x : r) k.push_back(static_cast<int>(std::lround(x)));
        out.insert(k);
      }
  return out;
}

}  // namespace

TEST(FindSmbSg, OriginShiftAndOrderOfTheTabulatedList) {
  // em50services.gensym is called below, so the services have to be installed first; they are
  // reset at the end of the test.
  installem50services();
  const std::vector<Case> all = cases();
  int monoclinic = 0, failures = 0;
  for (const Case& c : all) {
    const RefSetting* s = setting(c.hall);
    ASSERT_NE(s, nullptr) << c.hall;
    const int axis = c.number >= 3 && c.number <= 15 ? (monoclinic++ % 3) + 1 : 0;
    // The tabulated operators in their order, from the record's own symbol.
    freshsymmetry(3);
    useinstalltable();
    setcell(c.number, axis);
    symm.GroupSymbol = c.symbol;
    symm.GroupSymbol.resize(GroupSymbolLen, ' ');
    // Both the code and the axis are given, since the operators are to be generated for the same
    // axis as the cell.
    symm.CrSystem = axis == 0 ? 0 : 10 * axis + 2;
    symm.CrSystemAxis = axis;
    int ierr = 0;
    em50services.gensym(false, false, false, ierr);
    ASSERT_EQ(ierr, 0) << c.symbol;
    // Copied out because loadgroup overwrites the same symm. Rotations are enough to compare the
    // order.
    std::vector<std::vector<float>> tabulated;
    for (int i = 1; i <= symm.NSymm; ++i) {
      tabulated.emplace_back();
      for (int k = 1; k <= 9; ++k) tabulated.back().push_back(symm.SymmRot(k, i, 1, 1));
    }
    const float zero[3] = {0.f, 0.f, 0.f};
    ASSERT_TRUE(loadgroup(*s, 2));
    useinstalltable();
    setcell(c.number, axis);
    symm.CrSystem = 0;
    const float p[3] = {c.shift[0] / 4.f, c.shift[1] / 4.f, c.shift[2] / 4.f};
    moveandshuffle(p, c.seed);
    // Taken before naming, which with the argument 1 rearranges the list.
    const std::set<std::vector<int>> given = operations(zero);
    std::string grp(60, ' ');
    findsmbsg(grp, 1, 1);
    grp = grp.substr(0, grp.find_last_not_of(' ') + 1);
    if (grp != c.symbol || symm.SpaceGroupNumber != c.number) {
      if (++failures <= 20) ADD_FAILURE() << "record " << c.record << ": " << grp;
      // Shift and order have no meaning when the group itself was named differently.
      continue;
    }
    // The tabulated group moved by the shift is the given one.
    const float shift[3] = {commen.GroupOriginShift(1, 1), commen.GroupOriginShift(2, 1),
                            commen.GroupOriginShift(3, 1)};
    for (float x : shift) EXPECT_TRUE(x > -0.5f && x <= 0.5f) << c.record;
    {
      // The rotations of the given list, slot by slot, in the tabulated order.
      bool inorder = static_cast<int>(tabulated.size()) <= symm.NSymm;
      for (std::size_t i = 0; i < tabulated.size(); ++i) {
        bool same = true, opposite = true;
        for (int k = 1; k <= 9; ++k) {
          same = same && symm.SymmRot(k, static_cast<int>(i) + 1, 1, 1) == tabulated[i][static_cast<std::size_t>(k - 1)];
          opposite = opposite && symm.SymmRot(k, static_cast<int>(i) + 1, 1, 1) == -tabulated[i][static_cast<std::size_t>(k - 1)];
        }
        inorder = inorder && (same || opposite);
      }
      EXPECT_TRUE(inorder) << "record " << c.record << " " << c.symbol;
    }
    // The reference set moved by the shift equals the given set.
    freshsymmetry(3);
    useinstalltable();
    // The tabulated operators are generated a second time, since symm now holds the given list.
    // The shift was copied out before.
    setcell(c.number, axis);
    symm.GroupSymbol = c.symbol;
    symm.GroupSymbol.resize(GroupSymbolLen, ' ');
    symm.CrSystem = axis == 0 ? 0 : 10 * axis + 2;
    symm.CrSystemAxis = axis;
    em50services.gensym(false, false, false, ierr);
    // Fixes the direction of the shift: it takes the tabulated group to the given one, not the
    // reverse.
    EXPECT_EQ(operations(shift), given) << "record " << c.record << " " << c.symbol;
  }
  EXPECT_EQ(failures, 0);
  resetem50services();
  consolecapturestop();
}

TEST(CorrectForStandardSetting, ListedSymbolsAreNamedAgain) {
  // The operators are those of Pnnn in all three rounds. The symbol alone decides what happens:
  // pnnn and Pnnn are named again from the operators, while P2/m is kept although it does not fit
  // them.
  const RefSetting* s = setting("P 2 2 -1n");
  ASSERT_NE(s, nullptr);
  for (const char* given : {"pnnn", "Pnnn", "P2/m"}) {
    ASSERT_TRUE(loadgroup(*s, 2));
    useinstalltable();
    for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = k <= 3 ? 7.f : 90.f;
    symm.GroupSymbol = given;
    symm.GroupSymbol.resize(60, ' ');
    correctforstandardsetting();
    const std::string want = std::string(given) == "P2/m" ? "P2/m" : "Pnnn";
    EXPECT_EQ(symm.GroupSymbol.substr(0, symm.GroupSymbol.find_last_not_of(' ') + 1), want);
    // The symbol must stay padded to its 60 characters.
    EXPECT_EQ(symm.GroupSymbol.size(), 60u);
  }
  consolecapturestop();
}
