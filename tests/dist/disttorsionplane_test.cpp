// Torsion angles and best planes of a Dist run on symmetry images, against gemmi's dihedral
// and a weighted numpy plane (tools/ref/dist_torsions.py).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dist/dist.h"
#include "dist_scratch.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace disttest;

namespace {

// Blank lines and # comments are dropped because the callers pair the remaining rows with commands
// and results by position, so a stray row would shift each later comparison.
std::vector<std::string> refdata(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / name)))
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

class DistTorsionsPlanes : public DistScratch {};

// Each reference row supplies both a torsion command and its expected angle and s.u., so the k-th
// record of the run belongs to the k-th row. The first two rows have to stay a chain and its
// reversal, because the last check compares their records.
TEST_F(DistTorsionsPlanes, TorsionsOfImagesEqualGemmi) {
  std::string block = "dmax 2.6\n";
  std::vector<std::pair<std::string, std::pair<double, double>>> want;
  for (const std::string& l : refdata("dist_torsions.txt")) {
    std::istringstream s(l);
    std::string a[4];
    double tau, su;
    s >> a[0] >> a[1] >> a[2] >> a[3] >> tau >> su;
    block += "torsion " + a[0] + " " + a[1] + " " + a[2] + " " + a[3] + "\n";
    want.push_back({a[0] + "-" + a[1] + "-" + a[2] + "-" + a[3], {tau, su}});
  }
  // The first of these names an atom that is not in the file, the second gives a symmetry part
  // that cannot be read. They come last, so the indices of the valid torsions are not disturbed.
  block += "torsion C1 O9 N1 C1\ntorsion C1 O1 N1 C1#s9\n";
  use("monoclinic", block);
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string dis = file(".dis");
  for (const auto& w : want) EXPECT_NE(dis.find(w.first + " : "), std::string::npos) << w.first << "\n" << dis;
  // Both bad commands are reported and leave the others alone.
  EXPECT_NE(dis.find("atom \"O9\" isn't of the file M40"), std::string::npos) << dis;
  EXPECT_NE(dis.find("atom \"C1#s9\" has incorrect symmetry part"), std::string::npos) << dis;
  std::vector<std::string> frag;
  for (const std::string& l : lines(file_("monoclinic_dist.tmp")))
    if (l.rfind("torsion: ", 0) == 0) frag.push_back(l);
  // Equal counts also show that neither bad command left a record, and they make the indexing
  // below valid.
  ASSERT_EQ(frag.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    // The record has fixed columns: the angle takes the nine characters from offset 45 and its
    // s.u. the nine from offset 54.
    const double tau = std::stod(frag[k].substr(45, 9)), su = std::stod(frag[k].substr(54, 9));
    EXPECT_NEAR(tau, want[k].second.first, 0.01) << frag[k];
    EXPECT_NEAR(su, want[k].second.second, 0.0015) << frag[k];
  }
  // A reversed chain gives the same angle.
  EXPECT_EQ(frag[0].substr(45), frag[1].substr(45));
}

// The reference rows come in pairs: the number of defining atoms with the atom list, then the
// distances from the plane. The number is cut off and kept in n1, while the rest of the row keeps
// its leading blank and so can follow "plane" directly.
TEST_F(DistTorsionsPlanes, PlanesEqualTheWeightedFit) {
  std::string block = "dmax 2.6\n";
  std::vector<int> n1;
  std::vector<std::vector<double>> want;
  const std::vector<std::string> r = refdata("dist_planes.txt");
  for (std::size_t k = 0; k + 1 < r.size(); k += 2) {
    std::istringstream s(r[k]);
    int n = 0;
    s >> n;
    n1.push_back(n);
    std::string rest;
    std::getline(s, rest);
    block += "plane" + rest + "\n";
    std::istringstream d(r[k + 1]);
    std::vector<double> v;
    for (double x; d >> x;) v.push_back(x);
    want.push_back(v);
  }
  use("monoclinic", block);
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<std::string> dis = lines(file(".dis"));
  std::size_t plane = 0;
  for (std::size_t i = 0; i < dis.size(); ++i) {
    if (dis[i].rfind("Equation of best plane through atoms :", 0) != 0) continue;
    // Guards the indexing of n1 and want if the listing holds more planes than were asked for.
    ASSERT_LT(plane, want.size());
    // The equation two lines on, its s.u.s under it; ChiQ 0 for three defining atoms.
    const std::string& eq = dis[i + 2];
    EXPECT_NE(eq.find("*x"), std::string::npos) << eq;
    EXPECT_NE(eq.find(" = 0    ChiQ = "), std::string::npos) << eq;
    // Three atoms fix a plane exactly, so ChiQ has to vanish; planes with further atoms in their
    // list are left out of this check.
    if (n1[plane] == 3 && want[plane].size() == 3) {
      EXPECT_NE(eq.find("ChiQ = 0.000"), std::string::npos) << eq;
    }
    // The scan starts at the s.u. row, which is passed over because it lacks the distance heading.
    // It goes on over as many distance rows as the expected count needs.
    std::size_t at = i + 3;
    std::vector<double> got;
    while (at < dis.size() && got.size() < want[plane].size()) {
      const std::string& l = dis[at++];
      if (l.rfind("Distance from plane :", 0) != 0) continue;
      // Values are seven characters wide and start every twelve columns, at 22, 34, 46 and so on.
      for (std::size_t c = 22; c + 7 <= l.size() && got.size() < want[plane].size(); c += 12)
        got.push_back(std::stod(l.substr(c, 7)));
    }
    ASSERT_EQ(got.size(), want[plane].size()) << plane;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[plane][k], 0.0011) << plane << " " << k;
    ++plane;
  }
  EXPECT_EQ(plane, want.size());
  // Three planes: the table of dihedral angles follows.
  std::string all = file(".dis");
  EXPECT_NE(all.find("Table of dihedral angles :"), std::string::npos);
}

}  // namespace
