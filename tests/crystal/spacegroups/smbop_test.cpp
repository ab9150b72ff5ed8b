// Element symbols of operators against cctbx's rotation and translation-part analysis, and
// the direction numbers of axes.
#include "crystal/spacegroups/smbop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crystal/basic.h"
#include "crystal/spacegroups/keyor.h"
#include "platform/messages/console.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// The starting values 9 and -7 are impossible as an axis component or an order, so a field that
// smbop leaves unwritten can be recognised; the singular matrix test relies on the -7.
struct Result {
  std::string symbol, ss;
  int axis[3] = {9, 9, 9};
  int order = -7;
  float det = 0.f;
};

// rot by rows, as the operator is written.
Result run(const int* rows, const float* t, float sign = 1.f, int usecentr = 0) {
  float r[9];
  // The symmetry arrays hold rotations column by column, so element (i, j) moves from rows[i * 3 +
  // j] to r[j * 3 + i]: rows[1] ends up in r[3]. Without the transposition a 4-fold would turn
  // into its inverse and 41 would read as 43.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j * 3 + i] = static_cast<float>(rows[i * 3 + j]);
  Result out;
  smbop(r, t, 1, sign, usecentr, out.symbol, out.ss, out.axis, out.order, out.det);
  return out;
}

// The identity takes place 1, so the operator under test is number 2, and that is the one handed
// to smbop.
Result runtext(const std::string& text, float sign = 1.f, int usecentr = 0) {
  freshsymmetry(3);
  EXPECT_TRUE(addop("x y z"));
  EXPECT_TRUE(addop(text));
  Result out;
  smbop(&symm.SymmRot(1, 2, 1, 1), &symm.SymmTrans(1, 2, 1, 1), 1, sign, usecentr, out.symbol,
        out.ss, out.axis, out.order, out.det);
  return out;
}

// Order of the rotation part itself: a rotoinversion -n has the order of -R.
int expectedorder(int type) {
  switch (type) {
    case -1: return 2;
    case -2: return 2;
    case -3: return 6;
    case -4: return 4;
    case -6: return 6;
    default: return type;
  }
}

// True when the projector onto the invariant space of the rotation part (the mean of the
// powers of +-R) is integral: then the intrinsic part of one operation is that of its whole
// coset of lattice translations, which is what the element symbol names.
bool integralprojector(const int* rows, int type) {
  const int sign = type > 0 ? 1 : -1;
  int w[9], m[9], s[9] = {};
  // For improper types the sign turns R into the proper rotation -R. As m starts at the first
  // power, the sum runs over powers 1 to n, the last being the identity.
  for (int k = 0; k < 9; ++k) m[k] = w[k] = sign * rows[k];
  // This is the order of the proper rotation, not of R: type -3 gives 3 here, while
  // expectedorder(-3) is 6.
  const int n = expectedorder(type > 0 ? type : -type == 2 ? 2 : -type == 1 ? 1 : -type);
  for (int p = 0; p < n; ++p) {
    for (int k = 0; k < 9; ++k) s[k] += m[k];
    int next[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) next[i * 3 + j] = m[i * 3] * w[j] + m[i * 3 + 1] * w[3 + j] + m[i * 3 + 2] * w[6 + j];
    for (int k = 0; k < 9; ++k) m[k] = next[k];
  }
  // The projector is s / n, so it is integral when n divides each entry. A mirror normal to b sums
  // to diag(0, 2, 0) with n = 2 and passes; the 2-fold y x -z leaves entries of 1 and fails.
  for (int k : s)
    if (k % n != 0) return false;
  return true;
}

// The symbol cctbx's analysis gives for an element along a, b or c.
std::string expectedsymbol(int type, const int* ev, int sense, const int* ti) {
  // Meant for a direction with one non-zero component; with several, the last one would be taken.
  int axis = 0;
  for (int k = 0; k < 3; ++k)
    if (ev[k] != 0) axis = k;
  // screw part along the axis in 24ths, as the positive sense sees it
  int f = ((ev[axis] > 0 ? ti[axis] : -ti[axis]) % 24 + 24) % 24;
  // Reversing the axis direction reverses the sense of rotation as well, so both have to change
  // together.
  if (ev[axis] < 0) sense = -sense;
  // A negative rotation with screw part f equals a positive one with 24 - f. For y -x z+1/4, f = 6
  // becomes 18 and gives 43. Zero is left out because 24 would match none of the cases below.
  if (sense < 0 && f != 0) f = 24 - f;
  switch (type) {
    case 1: return "1 ";
    case -1: return "-1";
    case 2: return f == 12 ? "21" : "2 ";
    case 3: return f == 0 ? "3 " : f == 8 ? "31" : "32";
    case 4: return f == 0 ? "4 " : f == 6 ? "41" : f == 12 ? "42" : "43";
    // One sixth of a turn goes with 4/24, so f = 4 gives 61 and f = 20 gives 65.
    case 6: return std::string("6") + static_cast<char>(f == 0 ? ' ' : '0' + f / 4);
    case -3: return "-3";
    case -4: return "-4";
    case -6: return "-6";
    // A glide is named by its components: one half gives the letter of that axis, two halves give
    // n, and whatever remains counts as d.
    case -2: {
      int halves = 0, quarters = 0, h = 0;
      for (int k = 0; k < 3; ++k) {
        const int v = (ti[k] % 24 + 24) % 24;
        if (v == 12) {
          ++halves;
          h = k;
        } else if (v == 6 || v == 18) {
          ++quarters;
        }
      }
      if (halves == 0 && quarters == 0) return "m ";
      if (halves == 1 && quarters == 0) return std::string(1, static_cast<char>('a' + h)) + " ";
      if (halves == 2) return "n ";
      return "d ";
    }
    default: return "??";
  }
}

// The symbol from cctbx's intrinsic part y (in 72nds) of the smallest translate in the coset,
// with the screw part g = ev . y as the element symbol measures it.
std::string cosetsymbol(int type, const int* evin, int sense, const int* y72) {
  int ev[3] = {evin[0], evin[1], evin[2]};
  // The axis is turned so that its first non-zero component is positive, the same convention the
  // test applies to the axis returned by smbop. A zero direction stays as it is.
  const int first = ev[0] != 0 ? ev[0] : ev[1] != 0 ? ev[1] : ev[2];
  if (first < 0) {
    for (int& k : ev) k = -k;
    sense = -sense;
  }
  const int g72 = ev[0] * y72[0] + ev[1] * y72[1] + ev[2] * y72[2];
  const int n = type;
  if (type == 1) return "1 ";
  if (type == -1) return "-1";
  if (type == -3 || type == -4 || type == -6) return std::to_string(type);
  if (type == 2) return g72 == 36 ? "21" : "2 ";
  if (type == -2) {
    // Here k1 counts the components of the mirror normal equal to 1 or -1, which separates symbols
    // with the same glide pattern. A glide (18, 54, 0) has two quarters and one zero: normal (1,
    // 1, 0) has k1 = 2 and gives g1, normal (2, 1, 0) has k1 = 1 and gives d.
    int nonzero = 0, k1 = 0, halves = 0, zeros = 0, quarters = 0, h = 0;
    for (int k = 0; k < 3; ++k) {
      if (ev[k] != 0) ++nonzero;
      if (ev[k] == 1 || ev[k] == -1) ++k1;
      if (y72[k] == 36) {
        ++halves;
        h = k;
      } else if (y72[k] == 0) {
        ++zeros;
      } else if (y72[k] == 18 || y72[k] == 54) {
        ++quarters;
      }
    }
    // Tested before the count of non-zero components, so that a plain mirror is m whatever its
    // normal; a glide with a normal of three non-zero components has no symbol.
    if (zeros == 3) return "m ";
    if (nonzero < 1 || nonzero > 2) return "? ";
    if (halves == 1 && zeros == 2) return std::string(1, static_cast<char>('a' + h)) + " ";
    if (halves == 2 && zeros == 1) return "n ";
    if (quarters == 2 && zeros == 1) return k1 == 1 ? "d " : k1 == 2 ? "g1" : "? ";
    if (quarters == 3 && k1 == 2) return "d ";
    if (quarters == 2 && halves == 1 && k1 == 2) return "g2";
    return "? ";
  }
  int g = g72;
  if (sense < 0 && g != 0) g = 72 - g;
  // The dot product is not wrapped into one cell, so values outside 0 to 71 or between the allowed
  // steps give a question mark. For n = 3 the step is 24: g = 24 with negative sense becomes 48,
  // hence k = 2 and "32".
  if (g % (72 / n) != 0 || g < 0 || g >= 72) return std::to_string(n) + "?";
  const int k = g / (72 / n);
  return std::to_string(n) + (k == 0 ? std::string(" ") : std::to_string(k));
}

}  // namespace

// Each reference line is checked by two independent derivations: cosetsymbol for all operations,
// and expectedsymbol in addition for those along a cell axis whose projector is integral.
TEST(Smbop, EveryOperationOfEveryTableSettingAgainstCctbx) {
  freshsymmetry(3);
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/spgroup_smbop.txt");
  std::string line;
  int n = 0, principal = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int rows[9], t24[3], type, ev[3], sense, ti[3], y72[3];
    for (int& v : rows) s >> v;
    for (int& v : t24) s >> v;
    s >> type >> ev[0] >> ev[1] >> ev[2] >> sense >> ti[0] >> ti[1] >> ti[2] >> y72[0] >> y72[1] >> y72[2];
    const float t[3] = {t24[0] / 24.f, t24[1] / 24.f, t24[2] / 24.f};
    const Result r = run(rows, t);
    ++n;
    EXPECT_EQ(r.order, expectedorder(type)) << line;
    EXPECT_FLOAT_EQ(r.det, type > 0 ? 1.f : -1.f) << line;
    // The axis up to its sign; none for 1 and -1.
    const int sg = (ev[0] != 0 ? ev[0] : ev[1] != 0 ? ev[1] : ev[2]) < 0 ? -1 : 1;
    if (type == 1 || type == -1) {
      // The bitwise OR is zero just when all three components are zero.
      EXPECT_EQ(r.axis[0] | r.axis[1] | r.axis[2], 0) << line;
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(r.axis[k], sg * ev[k]) << line;
    }
    // Without an integral projector, adding a lattice translation can change the intrinsic part,
    // so the symbol from a single translation part would depend on which translate was listed.
    const bool along = (ev[0] != 0) + (ev[1] != 0) + (ev[2] != 0) <= 1 && integralprojector(rows, type);
    if (along) {
      ++principal;
      EXPECT_EQ(r.symbol, expectedsymbol(type, ev, sense, ti)) << line;
    }
    EXPECT_EQ(r.symbol, cosetsymbol(type, ev, sense, y72)) << line;
    if (r.symbol != "? ") {
      EXPECT_EQ(r.ss, " ") << line;
    }
  }
  // If the reference file could not be opened or were cut short, the loop would end early with no
  // failure; these lower bounds catch that.
  EXPECT_GT(n, 800);
  EXPECT_GT(principal, 400);
  consolecapturestop();
}

// The cases show which translations matter. In x -y+1/2 z+1/2 the half along b only moves the
// plane, because applying the operation twice cancels it, and c remains. The operators -y x z+1/4
// and y -x z+3/4 are inverses of each other and share the symbol 41.
TEST(Smbop, NamedCases) {
  struct Row {
    const char* op;
    float sign;
    const char* symbol;
    int axis[3];
    int order;
  };
  const Row rows[] = {
      {"x y z", 1.f, "1 ", {0, 0, 0}, 1},
      {"-x y+1/2 -z", 1.f, "21", {0, 1, 0}, 2},
      {"x -y z+1/2", 1.f, "c ", {0, 1, 0}, 2},
      {"x -y+1/2 z+1/2", 1.f, "c ", {0, 1, 0}, 2},
      {"x+1/2 -y z+1/2", 1.f, "n ", {0, 1, 0}, 2},
      {"-x -y -z", 1.f, "-1", {0, 0, 0}, 2},
      {"x y z", -1.f, "-1", {0, 0, 0}, 2},
      {"-y x z+1/4", 1.f, "41", {0, 0, 1}, 4},
      {"y -x z+3/4", 1.f, "41", {0, 0, 1}, 4},
      {"y -x z+1/4", 1.f, "43", {0, 0, 1}, 4},
      {"-y x-y z+1/3", 1.f, "31", {0, 0, 1}, 3},
      {"-x+y -x z+1/3", 1.f, "32", {0, 0, 1}, 3},
      {"x-y x z+1/6", 1.f, "61", {0, 0, 1}, 6},
      {"-y x -z", 1.f, "-4", {0, 0, 1}, 4},
      {"z x y", 1.f, "3 ", {1, 1, 1}, 3},
      {"-z -x -y", 1.f, "-3", {1, 1, 1}, 6},
      {"y+1/2 x -z+1/4", -1.f, "d ", {1, 1, 0}, 2},
      {"-y+1/2 -x z", 1.f, "g1", {1, 1, 0}, 2},
  };
  for (const Row& c : rows) {
    const Result r = runtext(c.op, c.sign);
    EXPECT_EQ(r.symbol, c.symbol) << c.op;
    EXPECT_EQ(r.order, c.order) << c.op;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.axis[k], c.axis[k]) << c.op;
  }
  consolecapturestop();
}

// With body centring, the translation (1/2, 0, 1/2) is equivalent to (0, -1/2, 0), which has no
// part along c. The same operator is therefore a plain 2 when usecentr is 1 and a 21 when it is 0.
TEST(Smbop, CentringAndSingularRotation) {
  freshsymmetry(3);
  symm.NLattVec = 2;
  for (int k = 1; k <= 3; ++k) symm.CentrVec(k, 2, 1, 1) = 0.5f;
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x+1/2 -y z+1/2"));
  std::string symbol, ss;
  int axis[3] = {}, order = 0;
  float det = 0.f;
  smbop(&symm.SymmRot(1, 2, 1, 1), &symm.SymmTrans(1, 2, 1, 1), 1, 1.f, 1, symbol, ss, axis, order, det);
  EXPECT_EQ(symbol, "2 ");
  smbop(&symm.SymmRot(1, 2, 1, 1), &symm.SymmTrans(1, 2, 1, 1), 1, 1.f, 0, symbol, ss, axis, order, det);
  EXPECT_EQ(symbol, "21");

  // A rotation part with determinant 0, and a matrix of no finite order.
  const int flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  // The shear has determinant 1, so a determinant check alone would accept it; its powers keep
  // increasing the off-diagonal entry and never return to the identity.
  const int shear[9] = {1, 1, 0, 0, 1, 0, 0, 0, 1};
  const float t[3] = {0.f, 0.f, 0.f};
  Result r = run(flat, t);
  EXPECT_EQ(r.symbol, "? ");
  EXPECT_EQ(r.ss, "?");
  EXPECT_EQ(r.order, -7);  // left as it was
  r = run(shear, t);
  EXPECT_EQ(r.symbol, "? ");
  consolecapturestop();
}

// The letter stands for the shift along x4: s for 1/2, t for 1/3, q for a quarter and h for 1/6,
// with 0 for no shift. The value 3/4 also gives the plain q.
TEST(Smbop, SuperspacePhaseLetters) {
  freshsymmetry(4);
  struct Row {
    const char* op;
    const char* ss;
  };
  const Row rows[] = {{"x1 x2 x3 x4", "0"},        {"-x1 -x2 x3 x4+1/2", "s"},
                      {"x1 x2 -x3 -x4", "0"},      {"-x1 -x2 x3 x4+1/3", "t"},
                      {"-x1 -x2 x3 x4+3/4", "q"},  {"-x1 -x2 x3 x4+1/6", "h"}};
  for (const Row& c : rows) {
    freshsymmetry(4);
    ASSERT_TRUE(addop("x1 x2 x3 x4"));
    ASSERT_TRUE(addop(c.op)) << c.op;
    // The marker "#" is not among the expected letters, so a call that leaves ss unwritten fails
    // the comparison.
    std::string symbol, ss = "#";
    int axis[3] = {}, order = 0;
    float det = 0.f;
    smbop(&symm.SymmRot(1, 2, 1, 1), &symm.SymmTrans(1, 2, 1, 1), 1, 1.f, 0, symbol, ss, axis, order, det);
    EXPECT_EQ(ss, c.ss) << c.op;
  }
  consolecapturestop();
}

// The fourth number is the expected result. Signs matter: (1, -1, 0) is 4 but its opposite (-1, 1,
// 0) is 0, so a caller has to bring the axis to the listed sign first. Other directions and the
// zero vector also give 0.
TEST(Keyor, DirectionNumbers) {
  const int cases[][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {1, -1, 0, 4}, {1, 1, 0, 5},
                          {1, 1, 1, 6}, {1, -1, 1, 7}, {1, 1, -1, 8}, {1, -1, -1, 9},
                          {2, 1, 0, 0}, {-1, 1, 0, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(keyor(c), c[3]) << c[0] << c[1] << c[2];
}
