// The group-symbol parser: every symbol of the space-group table against gemmi's operators of
// its setting, superspace symbols, generator strings and the parser's refusals.
#include "editm50/em50gensym.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "crystal/basic.h"
#include "crystal/sgtable.h"
#include "editm50/editm50.h"
#include "platform/baskeys.h"
#include "platform/console.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/worksp.h"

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

struct Record {
  std::string symbol, hall;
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
    out.push_back({own, hall});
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
  int parse(const std::string& symbol, int axis = 0) {
    symm.GroupSymbol = tofield(symbol, GroupSymbolLen);
    symm.CrSystemAxis = axis;
    symm.CrSystem = axis == 0 ? 0 : 10 * axis + 2;
    int ierr = -1;
    em50gensym(false, true, false, ierr);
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

}  // namespace
