// A batch refinement of a rigid molecule: six model atoms in two positions with TLS, data
// computed by cctbx (tools/ref/rigidmolecule_cctbx.py), started with every angle 1 degree and
// every translation 0.01 A away from the truth.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refine/refinerun_scratch.h"

namespace {

using refinerun::Installation;

// Angles, translation, T, L and S of a position: 27 numbers in the columns of its records.
struct Position {
  std::vector<double> v;
};

// The values (copy 0) or the s.u.'s (copy 1) of position "pos#k" of the structure file.
Position position(const std::string& m40, int k, int copy) {
  const std::vector<std::string> l = refinerun::lines(m40);
  const std::string name = "pos#" + std::to_string(k);
  int seen = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i].compare(0, name.size(), name) != 0 || seen++ != copy) continue;
    Position p;
    if (i + 6 > l.size()) break;
    const int counts[5] = {6, 6, 6, 6, 3};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < counts[r]; ++c) p.v.push_back(std::stod(l[i + 1 + r].substr(9 * c, 9)));
    return p;
  }
  ADD_FAILURE() << name << " copy " << copy << " not in\n" << m40;
  return {};
}

const char* const Names[27] = {"phi", "chi", "psi", "xt", "yt", "zt", "T11", "T22", "T33", "T12", "T13", "T23",
                               "L11", "L22", "L33", "L12", "L13", "L23", "S11", "S21", "S31", "S12", "S22", "S32",
                               "S13", "S23", "S33"};

TEST(RigidMoleculeRefinement, PerturbedPositionsReturnToTheTruth) {
  Installation s;
  refinerun::structure(s.work, "refine/rigidmol/s.m50", "cycles 10 fsquare 1 autkeys 0\n", "refine/rigidmol/start.m40",
                       "refine/rigidmol/s.m91");
  const std::string out = s.run("run->refine\n");
  const std::string m40 = s.file("s.m40");
  const std::string truth = testrun::slurp(refinerun::fixture("refine/rigidmol/true.m40"));
  const std::string start = testrun::slurp(refinerun::fixture("refine/rigidmol/start.m40"));
  // The P 21 21 21 cell: S is traceless in Cartesian axes, a^2 S11 + b^2 S22 + c^2 S33 = 0.
  const double g[3] = {9.1 * 9.1, 10.3 * 10.3, 11.7 * 11.7};
  for (int k = 1; k <= 2; ++k) {
    const Position t = position(truth, k, 0), p0 = position(start, k, 0), p = position(m40, k, 0),
                   su = position(m40, k, 1);
    ASSERT_EQ(p.v.size(), 27u) << m40 << out;
    ASSERT_EQ(su.v.size(), 27u) << m40;
    for (int i = 0; i < 27; ++i) {
      // Everything refined but S33, which the trace gives.
      if (i == 26) {
        EXPECT_EQ(su.v[i], 0.) << k;
        continue;
      }
      ASSERT_GT(su.v[i], 0.) << Names[i] << "[Mol#" << k << "]";
      EXPECT_LE(std::fabs(p.v[i] - t.v[i]), 4. * su.v[i]) << Names[i] << "[Mol#" << k << "] " << p.v[i] << " true "
                                                          << t.v[i] << " s.u. " << su.v[i];
    }
    // The start was well outside: each angle 1 degree, more than 4 s.u.'s.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(std::fabs(p0.v[i] - t.v[i]), 1., 1e-6);
      EXPECT_GT(std::fabs(p0.v[i] - t.v[i]), 4. * su.v[i]) << Names[i];
    }
    const double trace = g[0] * p.v[18] + g[1] * p.v[22] + g[2] * p.v[26];
    EXPECT_LE(std::fabs(trace), 0.5e-6 * (g[0] + g[1] + g[2])) << k;
  }
  EXPECT_NE(s.file("s.ref").find("* R-factors overview *"), std::string::npos);
}

}  // namespace
