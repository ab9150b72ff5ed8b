// The group-symbol parser: every symbol of the space-group table against gemmi's operators of
// its setting, superspace symbols, generator strings and the parser's refusals.
#include "editm50/em50gensym.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "crystal/basic.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/sgtable.h"
#include "editm50/editm50.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/metrics.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

// An operator as rotation by rows and translation in 24ths, modulo lattice translations.
using Key = std::vector<int>;

Key key(const int* rot, const float* t) {
  Key k(rot, rot + 9);
  for (int i = 0; i < 3; ++i) k.push_back(((static_cast<int>(std::lround(t[i] * 24.f)) % 24) + 24) % 24);
  return k;
}

// Every operation the phase's operators stand for: centring vectors and the implied inversion.
std::set<Key> generated() {
  std::set<Key> out;
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int sign = 1; sign >= (symm.ICentro == 1 ? -1 : 1); sign -= 2)
      for (int v = 1; v <= symm.NLattVec; ++v) {
        int rot[9];
        float t[3];
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c)
            rot[r * 3 + c] = sign * static_cast<int>(std::lround(symm.SymmRot(c * modul.NDim + r + 1, i, 1, 1)));
          t[r] = sign * symm.SymmTrans(r + 1, i, 1, 1) + symm.CentrVec(r + 1, v, 1, 1);
        }
        out.insert(key(rot, t));
      }
  return out;
}

std::set<Key> reference(const RefSetting& s) {
  std::set<Key> out;
  for (const RefOp& op : s.ops) {
    float t[3];
    for (int i = 0; i < 3; ++i) t[i] = static_cast<float>(op.tran[i]) / 24.f;
    out.insert(key(op.rot, t));
  }
  return out;
}


// Superspace operators in four dimensions: (R, t) with t reduced into [0, 1) in 24ths.
std::set<Key> generated4() {
  std::set<Key> out;
  const int nd = modul.NDim;
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int sign = 1; sign >= (symm.ICentro == 1 ? -1 : 1); sign -= 2)
      for (int v = 1; v <= symm.NLattVec; ++v) {
        Key k;
        for (int r = 0; r < nd; ++r)
          for (int c = 0; c < nd; ++c)
            k.push_back(sign * static_cast<int>(std::lround(symm.SymmRot(c * nd + r + 1, i, 1, 1))));
        for (int r = 0; r < nd; ++r) {
          const float t = sign * symm.SymmTrans(r + 1, i, 1, 1) + symm.CentrVec(r + 1, v, 1, 1);
          k.push_back(((static_cast<int>(std::lround(t * 24.f)) % 24) + 24) % 24);
        }
        out.insert(k);
      }
  return out;
}

// The same for operators given as text, each with its inverse-free list as written.
std::set<Key> fromtext(const std::vector<std::string>& ops) {
  std::set<Key> out;
  const int nd = modul.NDim;
  for (const std::string& text : ops) {
    std::string t = text;
    float rot[36] = {}, tr[6] = {};
    std::string texts[6];
    units.ErrFlag = 0;
    ctisym(t, rot, tr, texts, 0);
    EXPECT_EQ(units.ErrFlag, 0) << text;
    Key k;
    for (int r = 0; r < nd; ++r)
      for (int c = 0; c < nd; ++c) k.push_back(static_cast<int>(std::lround(rot[c * nd + r])));
    for (int r = 0; r < nd; ++r)
      k.push_back(((static_cast<int>(std::lround(tr[r] * 24.f)) % 24) + 24) % 24);
    out.insert(k);
  }
  return out;
}

struct Record {
  std::string symbol, hall, full;  // full: "P 1 21/c 1"
};

// The records of the table in order, with gemmi's setting of each.
std::vector<Record> records() {
  std::vector<Record> out;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/spgroup_cases.txt");
  std::ifstream table(std::string(VORN_SOURCE_DIR) + "/source/data/spgroup.dat");
  std::string line, rec;
  std::getline(table, rec);  // version line
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int n = 0, number = 0;
    std::string symbol, hall;
    s >> n >> number >> symbol >> hall;
    for (char& c : hall)
      if (c == '_') c = ' ';
    std::getline(table, rec);
    std::string own = rec.substr(10, 8);
    own = own.substr(0, own.find_last_not_of(' ') + 1);
    std::string full = rec.size() > 81 ? rec.substr(81, 20) : std::string();
    full = full.substr(0, full.find_last_not_of(' ') + 1);
    out.push_back({own, hall, full});
  }
  return out;
}

const RefSetting* setting(const std::string& hall) {
  for (const RefSetting& s : sgtable())
    if (s.hall == hall) return &s;
  return nullptr;
}

// The unique axis of a monoclinic setting: the diagonal element of its rotation that differs.
int uniqueaxis(const RefSetting& s) {
  for (const RefOp& op : s.ops) {
    const int d[3] = {op.rot[0], op.rot[4], op.rot[8]};
    if (d[0] == 1 && d[1] == 1 && d[2] == 1) continue;
    for (int k = 0; k < 3; ++k)
      if (d[k] != d[(k + 1) % 3] && d[k] != d[(k + 2) % 3]) return k + 1;
  }
  return 0;
}

class GenSym : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resetsymm(); }
  void SetUp() override {
    unitcloseall();
    resetunits();
    resetbaskeys();
    resetmodul();
    resetmetrics();
    resetem50basic();
    symm.NSymm = 0;
    symm.ICentro = 2;
    symm.NLattVec = 1;
    symm.CrSystem = 0;
    symm.CrSystemAxis = 0;
    symm.SpaceGroupNumber = 0;
    for (int k = 1; k <= 6; ++k) symm.OriginShift(k, 1) = 0.f;
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
  }
  void dimension(int nd) {
    modul.NDim = nd;
    modul.NDimQ = nd * nd;
    modul.NDimI = nd - 3;
  }
  int parse(const std::string& symbol, int axis = 0, bool checkq = true) {
    symm.GroupSymbol = tofield(symbol, GroupSymbolLen);
    symm.CrSystemAxis = axis;
    symm.CrSystem = axis == 0 ? 0 : 10 * axis + 2;
    int ierr = -1;
    em50gensym(false, checkq, false, ierr);
    return ierr;
  }
};

TEST_F(GenSym, EveryTabulatedSymbolGivesGemmisOperators) {
  const std::vector<Record> recs = records();
  ASSERT_GT(recs.size(), 400u);
  ASSERT_FALSE(sgtable().empty());
  int checked = 0;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const RefSetting* own = setting(recs[i].hall);
    ASSERT_NE(own, nullptr) << recs[i].hall;
    const int axis = own->number >= 3 && own->number <= 15 ? uniqueaxis(*own) : 0;
    // A symbol met before stands for its first record (and its unique axis).
    const RefSetting* expected = own;
    for (std::size_t j = 0; j < i; ++j) {
      const RefSetting* other = setting(recs[j].hall);
      if (recs[j].symbol == recs[i].symbol && (axis == 0 || uniqueaxis(*other) == axis)) {
        expected = other;
        break;
      }
    }
    SetUp();
    dimension(3);
    ASSERT_EQ(parse(recs[i].symbol, axis), 0) << recs[i].symbol;
    EXPECT_EQ(generated(), reference(*expected)) << "record " << i + 1 << " " << recs[i].symbol;
    EXPECT_EQ(symm.SpaceGroupNumber, expected->number) << recs[i].symbol;
    EXPECT_EQ(symm.LatticeSymbol[0], recs[i].symbol[0]);
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(recs.size()));
}

// The full symbols as the table gives them ("P 1 21/c 1"), and as the refinement writes them
// into spgroup records ("P121/c1", in any case), stand for their setting.
TEST_F(GenSym, FullSymbolsWithOrWithoutBlanksGiveTheirSetting) {
  const std::vector<Record> recs = records();
  auto compact = [](const std::string& s, bool lowercase) {
    std::string t;
    for (char c : s)
      if (c != ' ') t.push_back(lowercase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c);
    return t;
  };
  int checked = 0;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].full.empty()) continue;
    const RefSetting* own = setting(recs[i].hall);
    ASSERT_NE(own, nullptr) << recs[i].hall;
    const int axis = own->number >= 3 && own->number <= 15 ? uniqueaxis(*own) : 0;
    // The first record whose short or full symbol is this one (and of the same unique axis).
    const std::string key = compact(recs[i].full, false);
    const RefSetting* expected = own;
    for (std::size_t j = 0; j < i; ++j) {
      const RefSetting* other = setting(recs[j].hall);
      if ((recs[j].symbol == key || compact(recs[j].full, false) == key) && (axis == 0 || uniqueaxis(*other) == axis)) {
        expected = other;
        break;
      }
    }
    for (const std::string& spelling : {recs[i].full, key, compact(recs[i].full, true)}) {
      SetUp();
      dimension(3);
      ASSERT_EQ(parse(spelling, axis), 0) << spelling;
      EXPECT_EQ(generated(), reference(*expected)) << "record " << i + 1 << " " << spelling;
      EXPECT_EQ(symm.SpaceGroupNumber, expected->number) << spelling;
    }
    ++checked;
  }
  EXPECT_GT(checked, 400);
}


struct SuperCase {
  const char* symbol;
  float q[3];
  std::vector<std::string> ops;  // the whole group, centring included
  const char* lattice;
};

TEST_F(GenSym, SuperspaceSymbolsGiveTheirOperators) {
  const SuperCase cases[] = {
      {"P-1(abg)0", {0.3f, 0.2f, 0.1f}, {"x1 x2 x3 x4", "-x1 -x2 -x3 -x4"}, "P"},
      // q normal to the unique axis: the two-fold reverses it and carries the 1/2 of "s".
      {"P2/m(a0g)0s", {0.3f, 0.f, 0.2f},
       {"x1 x2 x3 x4", "-x1 x2 -x3 -x4+1/2", "-x1 -x2 -x3 -x4", "x1 -x2 x3 x4+1/2"}, "P"},
      {"P:P2/m:-1s", {0.3f, 0.f, 0.2f},
       {"x1 x2 x3 x4", "-x1 x2 -x3 -x4+1/2", "-x1 -x2 -x3 -x4", "x1 -x2 x3 x4+1/2"}, "P"},
      // Orthorhombic: the letters belong to the planes normal to a, b, c.
      {"Pmmm(00g)s00", {0.f, 0.f, 0.37f},
       {"x1 x2 x3 x4", "x1 -x2 -x3 -x4+1/2", "-x1 x2 -x3 -x4", "-x1 -x2 x3 x4+1/2",
        "-x1 -x2 -x3 -x4", "-x1 x2 x3 x4+1/2", "x1 -x2 x3 x4", "x1 x2 -x3 -x4+1/2"}, "P"},
      {"P212121(00g)00s", {0.f, 0.f, 0.37f},
       {"x1 x2 x3 x4", "1/2+x1 1/2-x2 -x3 -x4", "-x1 1/2+x2 1/2-x3 -x4+1/2",
        "1/2-x1 -x2 1/2+x3 x4+1/2"}, "P"},
  };
  for (const SuperCase& c : cases) {
    SetUp();
    dimension(4);
    for (int j = 0; j < 3; ++j) modul.QVec(j + 1, 1, 1, 1) = c.q[j];
    const int axis = std::string(c.symbol).find("2/m") != std::string::npos ? 2 : 0;
    ASSERT_EQ(parse(c.symbol, axis), 0) << c.symbol;
    EXPECT_EQ(generated4(), fromtext(c.ops)) << c.symbol;
    EXPECT_EQ(symm.LatticeSymbol[0], c.lattice[0]) << c.symbol;
  }
}

TEST_F(GenSym, RationalPartOfTheVector) {
  // Given with its value, the rational component keeps the A class and the setting.
  dimension(4);
  modul.QVec(1, 1, 1, 1) = 0.5f;
  modul.QVec(3, 1, 1, 1) = 0.3f;
  ASSERT_EQ(parse("P-1(1/20g)0", 0, false), 0);
  EXPECT_EQ(symm.LatticeSymbol[0], 'P');
  EXPECT_FLOAT_EQ(modul.QRational(1, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(modul.QFree(1, 1, 1), 0.f);
  EXPECT_FLOAT_EQ(modul.QFree(3, 1, 1), 0.3f);
  EXPECT_EQ(generated4(), fromtext({"x1 x2 x3 x4", "-x1 -x2 -x3 -x4"}));
  // Given as zero: the X setting, each centring vector with its partner (1/2, 0, 0, 1/2).
  SetUp();
  dimension(4);
  modul.QVec(3, 1, 1, 1) = 0.3f;
  ASSERT_EQ(parse("P-1(1/20g)0", 0, false), 0);
  EXPECT_EQ(symm.LatticeSymbol[0], 'X');
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_FLOAT_EQ(modul.QRational(1, 1, 1), 0.f);
  EXPECT_EQ(generated4(), fromtext({"x1 x2 x3 x4", "-x1 -x2 -x3 -x4", "x1+1/2 x2 x3 x4+1/2",
                                    "-x1+1/2 -x2 -x3 -x4+1/2"}));
  // With the vector test the symbol's type must be general for a triclinic group.
  SetUp();
  dimension(4);
  modul.QVec(3, 1, 1, 1) = 0.3f;
  EXPECT_EQ(parse("P-1(1/20g)0"), 1);
}

TEST_F(GenSym, GeneratorStrings) {
  struct Case {
    const char* gen;
    int nsymm;
    const char* op;  // one operator the group must hold
  };
  const Case cases[] = {
      {"P2;2", 4, "x -y -z"},        // z, then x
      {"P3;2", 6, "-y -x -z"},       // the two-fold after a three-fold is [1-10]
      {"P2;3", 12, "z x y"},         // a three-fold with no axis is [111]
      {"P61z", 6, "x-y x z+1/6"},    // the digit over the order
      {"P42z", 4, "-y x z+1/2"},
      {"-P2y", 2, "-x y -z"},        // the sign is the implied inversion
      {"P4;1", 4, "-y x z"},         // a closing identity adds nothing
  };
  for (const Case& c : cases) {
    SetUp();
    dimension(3);
    ASSERT_EQ(parse(c.gen), 0) << c.gen;
    EXPECT_EQ(symm.NSymm, c.nsymm) << c.gen;
    std::vector<std::string> one = {c.op};
    const std::set<Key> want = fromtext(one);
    const std::set<Key> got = generated4();
    EXPECT_EQ(got.count(*want.begin()), 1u) << c.gen << " lacks " << c.op;
    EXPECT_EQ(symm.ICentro, c.gen[0] == '-' ? 1 : 2) << c.gen;
  }
}

TEST_F(GenSym, RefusedSymbols) {
  struct Case {
    int ndim;
    const char* symbol;
    float q[3];
    int axis;
    int ierr;
    const char* message;
  };
  const Case cases[] = {
      {3, "P7", {}, 0, 1, "the symbol \"P7\" wasn't found on the list"},
      {3, "Q2z", {}, 0, 1, "the cell centring symbol is not correct"},
      {3, "P2/c", {}, 3, 2, "cell parameters are not consistent with space group"},
      {3, "P3;2*", {}, 0, 1, "operator cannot have this orientation"},
      {3, "P1;2", {}, 0, 1, "incorrect rotational part"},
      {3, "P2xx", {}, 0, 1, "orientation is doubled"},
      {3, "P2;4", {}, 0, 1, "orientation is not defined"},
      {3, "P2xk", {}, 0, 1, "incorrect orientation or translation part"},
      {4, "P2/m", {0.3f, 0.f, 0.2f}, 2, 1, "neither colon nor parenthesis section found"},
      {4, "P:P2/m:0s", {0.3f, 0.f, 0.2f}, 2, 1, "incorrect additional symbol of the 1st generator"},
      {4, "P2/m(a0g)1s", {0.3f, 0.f, 0.2f}, 2, 1, "incorrect additional symbol of the 1st generator"},
      {4, "P2/m(a0g)0s0", {0.3f, 0.f, 0.2f}, 2, 1, "too long"},
      {4, "Q:P2/m:-1s", {0.3f, 0.f, 0.2f}, 2, 1, "the modulation vector or its symbol is incorrect"},
      {4, "P2/m(alpha0g)0s", {0.3f, 0.f, 0.2f}, 2, 1, "the modulation vector or its symbol is incorrect"},
      // The letters where the vector has no free part.
      {4, "P2/m(a0g)0s", {0.f, 0.3f, 0.f}, 2, 1, "the modulation vector or its symbol is incorrect"},
      {4, "P:P2/m:1s", {0.3f, 0.f, 0.2f}, 2, 1, "opposite sign of additional symbol of the 1st generator"},
      // A four-fold about z does not keep q along a.
      {4, "P4z(a00)0", {0.3f, 0.f, 0.f}, 0, 1, "generator inconsistent with the modulation vector"},
  };
  for (const Case& c : cases) {
    SetUp();
    dimension(c.ndim);
    for (int j = 0; j < 3; ++j) modul.QVec(j + 1, 1, 1, 1) = c.q[j];
    EXPECT_EQ(parse(c.symbol, c.axis), c.ierr) << c.symbol;
    const std::string shown = consolecapturestop();
    EXPECT_NE(shown.find(c.message), std::string::npos) << c.symbol << ": " << shown;
    consolecapturestart();
  }
}

TEST_F(GenSym, CentredSymbolThroughItsPrimitiveName) {
  dimension(3);
  // I2/m is tabulated (cell choice 3 of C2/m); F2/m comes only through P2/m.
  ASSERT_EQ(parse("I2/m", 2), 0);
  EXPECT_EQ(symm.SpaceGroupNumber, 12);
  ASSERT_EQ(parse("F2/m", 2), 0);
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  EXPECT_EQ(symm.LatticeSymbol[0], 'F');
  ASSERT_EQ(symm.NLattVec, 4);
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 1, 1) + symm.CentrVec(2, 2, 1, 1) + symm.CentrVec(3, 2, 1, 1), 1.f);
  EXPECT_EQ(symm.CrSystem, 22);
  // q along c and the two-fold about x: row 4 reverses the internal axis.
  SetUp();
  dimension(4);
  modul.QVec(3, 1, 1, 1) = 0.3f;
  ASSERT_EQ(parse("P2x(00g)0"), 0);
  ASSERT_EQ(symm.NSymm, 2);
  for (int c = 1; c <= 4; ++c) EXPECT_FLOAT_EQ(symm.SymmRot((c - 1) * 4 + 4, 2, 1, 1), c == 4 ? -1.f : 0.f);
}

TEST(IrrType, KindsOfVectors) {
  const struct { float v[3]; int type; } cases[] = {
      {{0, 0, 0}, 0}, {{0.3f, 0, 0}, 1}, {{0, 0, 0.3f}, 3}, {{0.3f, 0, 0.2f}, -2},
      {{0.3f, 0.2f, 0}, -3}, {{0.1f, 0.2f, 0.3f}, 4}};
  for (const auto& c : cases) EXPECT_EQ(em50irrtype(c.v), c.type);
}

}  // namespace

// The symbol read with the file and left unchanged on the Symmetry page (not from the cell) while
// the file gave no unique axis: a monoclinic group takes the cell's axis; a cell of another axis
// or system is still refused.
TEST_F(GenSym, MonoclinicGroupWithoutAUniqueAxisTakesTheCells) {
  struct Case {
    const char* symbol;
    float alpha, beta, gamma;
    int ierr, axis, number;
  } cases[] = {{"P121/c1", 90.f, 105.f, 90.f, 0, 2, 14}, {"C12/c1", 90.f, 104.f, 90.f, 0, 2, 15},
               {"P21/c", 90.f, 105.f, 90.f, 0, 2, 14},   {"P1121/a", 90.f, 90.f, 110.f, 0, 3, 14},
               {"P121/c1", 90.f, 90.f, 110.f, 2, 0, 0},  {"P121/c1", 90.f, 90.f, 90.f, 2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.beta) + " " + std::to_string(c.gamma));
    SetUp();
    dimension(3);
    const float cell[6] = {7.1f, 8.2f, 9.3f, c.alpha, c.beta, c.gamma};
    for (int k = 0; k < 6; ++k) metrics.CellDir(k + 1, 1, 1) = cell[k];
    symm.GroupSymbol = tofield(c.symbol, GroupSymbolLen);
    symm.CrSystem = 1;
    symm.CrSystemAxis = 0;
    int ierr = -1;
    em50gensym(false, true, false, ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr != 0) continue;
    EXPECT_EQ(symm.CrSystemAxis, c.axis);
    EXPECT_EQ(symm.SpaceGroupNumber, c.number);
  }
}
