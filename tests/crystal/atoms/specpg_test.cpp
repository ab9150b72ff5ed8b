/*
 * Compares the number of site-symmetry operations that specpg returns with reference orders read
 * from a text file, and checks that the returned rotations are closed under multiplication. The
 * file is parsed into Group records, setgroup writes one record into the global metric and
 * symmetry blocks, and specpg is then called for each of its sites. Because those blocks are
 * global, setgroup has to run again for each group and for each choice of stored or implied
 * inversion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/metrics/setmet.h"
#include "crystal/atoms/specpg.h"

using namespace vorn;

namespace {

struct Group {
  std::string symbol;
  float cell[6];
  bool origincentric = false;
  std::vector<std::vector<float>> ltr;
  std::vector<std::vector<float>> ops;  // rotation by rows, then translation
  std::vector<std::vector<float>> sites;  // x, y, z, order
};

// A "group" line opens a record, and the "ltr", "op" and "site" lines after it are appended to the
// last record, so they may not come before the first "group" line. Lines with another key are
// skipped.
std::vector<Group> readgroups() {
  std::vector<Group> groups;
  std::ifstream in(VORN_TEST_DATA "/ref/sitesym.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "group") {
      Group g;
      int nl, no, oc;
      s >> g.symbol;
      for (float& c : g.cell) s >> c;
      s >> nl >> no >> oc;
      g.origincentric = oc == 1;
      groups.push_back(g);
    } else if (key == "ltr" || key == "op" || key == "site") {
      std::vector<float> v;
      float x;
      while (s >> x) v.push_back(x);
      auto& g = groups.back();
      (key == "ltr" ? g.ltr : key == "op" ? g.ops : g.sites).push_back(v);
    }
  }
  return groups;
}

// The group in the symmetry block; with implied inversion only the proper half is stored.
void setgroup(const Group& g, bool implied) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetsymm();
  resetunits();
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = g.cell[i - 1];
  setmet(0);
  // Halving relies on the first half of the operator list giving the rest when combined with the
  // inversion: of 8 operators, the first 4 are stored.
  const int nops = implied ? int(g.ops.size()) / 2 : int(g.ops.size());
  symm.NSymm = nops;
  symm.ICentro = implied ? 1 : 2;
  for (int s = 1; s <= nops; ++s) {
    const auto& op = g.ops[s - 1];
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        // SymmRot is filled by columns while op is by rows: for i = 1, j = 2, op[1] goes to
        // SymmRot(4).
        symm.SymmRot((j - 1) * 3 + i, s, 1, 1) = op[(i - 1) * 3 + j - 1];
        symm.SymmRot3(i, j, s, 1, 1) = op[(i - 1) * 3 + j - 1];
      }
      symm.SymmTrans(i, s, 1, 1) = op[8 + i];
    }
  }
  symm.NLattVec = int(g.ltr.size());
  for (int v = 1; v <= symm.NLattVec; ++v)
    for (int i = 1; i <= 3; ++i) symm.CentrVec(i, v, 1, 1) = g.ltr[v - 1][i - 1];
}

bool contains(const float* rm, int n, const float* m) {
  for (int l = 0; l < n; ++l) {
    bool same = true;
    for (int k = 0; k < 9; ++k) same = same && std::fabs(rm[9 * l + k] - m[k]) < 1e-4f;
    if (same) return true;
  }
  return false;
}

}  // namespace

TEST(Specpg, SiteSymmetryOrdersAgreeWithCctbx) {
  const std::vector<Group> groups = readgroups();
  ASSERT_EQ(groups.size(), 30u);
  static float rm[9 * 2 * MaxSymm];
  int checked = 0;
  for (const Group& g : groups) {
    for (bool implied : {false, true}) {
      if (implied && !g.origincentric) continue;
      setgroup(g, implied);
      ASSERT_EQ(units.ErrFlag, 0) << g.symbol;
      for (const auto& site : g.sites) {
        SCOPED_TRACE(testing::Message() << g.symbol << (implied ? " implied -1 " : " ") << site[0]
                                        << " " << site[1] << " " << site[2]);
        const float x[3] = {site[0], site[1], site[2]};
        // -1 is no possible order, so a call that left n alone would fail the comparison.
        int n = -1;
        specpg(x, rm, 1, n);
        EXPECT_EQ(n, int(site[3]));
        // The rotations found form a group.
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            // Product of rotations i and j, stored by columns like rm, so contains can compare the
            // nine elements directly.
            float p[9];
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c)
                p[c * 3 + r] = rm[9 * i + r] * rm[9 * j + c * 3] + rm[9 * i + 3 + r] * rm[9 * j + c * 3 + 1] +
                               rm[9 * i + 6 + r] * rm[9 * j + c * 3 + 2];
            EXPECT_TRUE(contains(rm, n, p)) << i << " x " << j;
          }
        ++checked;
      }
    }
  }
  // Guards against a file whose groups are read but whose site lines are missing, which would
  // otherwise pass with nothing compared.
  EXPECT_GT(checked, 150);
}
