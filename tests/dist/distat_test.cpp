// The distance search on simulated structures against the neighbour lists of
// tools/ref/dist_fixtures.py, with the symmetry texts and CIF codes resolved back to images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/variants.h"
#include "dist/dist.h"
#include "dist_scratch.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

using namespace vorn;
using namespace disttest;

namespace {

// One line of a reference list. Atoms are kept by name, so matching doesn't depend on the order in
// which either side lists them, and a negative su means that the line gives no standard
// uncertainty.
struct Ref {
  std::string central, neighbour;
  double d, su;
};

// Reads dist_<name>.txt line by line: two atom names, the distance and an optional s.u. Blank
// lines and lines starting with # are skipped.
std::vector<Ref> reference(const std::string& name) {
  std::vector<Ref> out;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / ("dist_" + name + ".txt")))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    Ref r{"", "", 0., -1.};
    s >> r.central >> r.neighbour >> r.d;
    // A failed numeric read can leave zero in its target, so the marker for "no s.u." is set again
    // here.
    if (!(s >> r.su)) r.su = -1.;
    out.push_back(r);
  }
  return out;
}

// Atoms count from 1, which leaves 0 free to mean "not found". The comparison is exact, including
// case.
int atomnamed(const std::string& name) {
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (std::string(usedpart(cm4.Atom(i))) == name) return i;
  return 0;
}

// The points are fractional, so their difference has to go through the cell metric; a plain root
// of squares would be wrong in an oblique cell.
float length(const float* a, const float* b) {
  float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return fractlength(d, 1);
}

// The image named by a CIF code "n_klm" or "." of atom j.
void cifimage(const std::string& code, int j, float* x) {
  // These starting values are the identity that "." stands for: operator 1 and digits 555, which
  // mean no cell shift.
  int n = 1, digit[3] = {5, 5, 5};
  if (code != ".") {
    const std::size_t u = code.find('_');
    // "2_655" gives operator number 2 and digits 6, 5, 5, a shift of one cell along the first
    // axis.
    n = std::stoi(code.substr(0, u));
    for (int k = 0; k < 3; ++k) digit[k] = code[u + 1 + k] - '0';
  }
  // Operators are numbered in blocks: the NSymm operators, then the same ones inverted if there is
  // a centre, and the whole block again for the next centring vector. With NSymm 2 and a centre
  // nop is 4, so n = 7 gives l = 2, rest = 2, sign -1 and op 1.
  const int nop = symm.ICentro == 1 ? 2 * symm.NSymm : symm.NSymm;
  const int l = (n - 1) / nop + 1, rest = (n - 1) % nop;
  const int sign = rest / symm.NSymm == 0 ? 1 : -1, op = rest % symm.NSymm + 1;
  for (int r = 1; r <= 3; ++r) {
    // The operator's translation and the centring vector can add up to a whole cell, which the
    // code doesn't count. The bound is 0.999 rather than 1 so that a sum such as 2/3 + 1/3,
    // rounded to just below one, is reduced as well.
    float v = symm.SymmTrans(r, op, 1, 1) + symm.CentrVec(r, l, 1, 1);
    while (v > 0.999f) v -= 1.f;
    while (v < -0.999f) v += 1.f;
    float y = 0.f;
    for (int c = 1; c <= 3; ++c) y += symm.SymmRot3(r, c, op, 1, 1) * cm4.AtX(c, j);
    // The sign inverts the rotated position only, not the translation. Digit 5 is no shift, 4 is
    // one cell back and 6 one cell forward.
    x[r - 1] = sign * y + v + static_cast<float>(digit[r - 1] - 5);
  }
}

class DistSearch : public DistScratch {};

// Each neighbour is checked through both of its descriptions: atsym rebuilds the image from the
// symmetry text, cifimage from the CIF code, and both must lie at the recorded distance and at the
// same point. The distances are then compared with the reference list.
TEST_F(DistSearch, NeighboursEqualTheReference) {
  for (const char* name : {"pm1", "p21c", "pbca", "fm3m", "r3", "monoclinic", "p21c200"}) {
    SCOPED_TRACE(name);
    use(name);
    dist();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    std::vector<std::tuple<std::string, std::string, double>> got;
    std::string central;
    int ic = 0;
    // A "#1" record opens a central atom and the "#2" records after it are its neighbours, so
    // central and ic carry over from one record to the next.
    for (const DistRecord& r : records(".l61")) {
      if (r.Tag == "#1") {
        central = std::string(usedpart(r.Name));
        ic = atomnamed(central);
        // Every fixture atom has full occupancy, whatever its site (Ai has six decimals).
        EXPECT_NEAR(r.R[0], 1.f, 1e-4f) << central;
        EXPECT_EQ(usedpart(r.Text), "x,y,z#");
        continue;
      }
      ASSERT_EQ(r.Tag, "#2");
      const std::string neighbour(usedpart(r.Name));
      got.emplace_back(central, neighbour, r.R[1]);
      const std::string text(usedpart(r.Text));
      // The part from the hash on, joined to the atom name, makes a reference that atsym accepts,
      // for example O1#s2.
      const std::size_t hash = text.find('#');
      ASSERT_NE(hash, std::string::npos) << text;
      int ia = 0, isym = 0, ierr = 0;
      float x[3], dx4[3], tz[3];
      atsym(neighbour + text.substr(hash), ia, x, dx4, tz, isym, ierr);
      ASSERT_EQ(ierr, 0) << text;
      // The address of the first coordinate serves as an array of three, which relies on the
      // coordinate index running fastest in AtX.
      EXPECT_NEAR(length(x, &cm4.AtX(1, ic)), r.R[1], 1e-4f) << central << " " << text;
      float y[3];
      cifimage(std::string(usedpart(r.Code)), atomnamed(neighbour), y);
      EXPECT_NEAR(length(y, &cm4.AtX(1, ic)), r.R[1], 1e-4f) << central << " " << r.Code;
      // Equal distances don't prove equal images, since two different images can lie equally far
      // from the centre. Hence the comparison by coordinate.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], y[k], 1e-5f) << text << " " << r.Code;
    }
    std::vector<Ref> ref = reference(name);
    // The sizes must agree before the loop below indexes both lists with the same k.
    ASSERT_EQ(got.size(), ref.size());
    // Both lists are put in the same order, central atom, neighbour, then distance, so that equal
    // positions hold the same contact.
    std::sort(got.begin(), got.end());
    std::sort(ref.begin(), ref.end(), [](const Ref& a, const Ref& b) {
      return std::tie(a.central, a.neighbour, a.d) < std::tie(b.central, b.neighbour, b.d);
    });
    for (std::size_t k = 0; k < ref.size(); ++k) {
      EXPECT_EQ(std::get<0>(got[k]), ref[k].central);
      EXPECT_EQ(std::get<1>(got[k]), ref[k].neighbour);
      EXPECT_NEAR(std::get<2>(got[k]), ref[k].d, 1e-4);
    }
  }
}

TEST_F(DistSearch, StandardUncertaintiesAndOneSummaryLinePerPair) {
  use("monoclinic");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The key is the pair of names in the order central, neighbour. It holds one value per pair, so
  // a later reference line for the same names replaces an earlier one.
  std::map<std::pair<std::string, std::string>, double> su;
  for (const Ref& r : reference("monoclinic"))
    if (r.su > 0.) su[{r.central, r.neighbour}] = r.su;
  std::string central;
  int checked = 0, self = 0, total = 0;
  for (const DistRecord& r : records(".l61")) {
    if (r.Tag == "#1") {
      central = std::string(usedpart(r.Name));
      continue;
    }
    ++total;
    const std::string neighbour(usedpart(r.Name));
    // Distances to an atom's own images are left out of the s.u. comparison but counted, because
    // the summary check below treats them differently.
    if (neighbour == central) {
      ++self;
      continue;
    }
    const auto key = std::make_pair(central, neighbour);
    ASSERT_TRUE(su.count(key)) << central << neighbour;
    // The tolerance is relative: an s.u. of 0.002 may differ by 0.000002.
    EXPECT_NEAR(r.R[2], su[key], 1e-3 * su[key]) << central << neighbour;
    ++checked;
  }
  // Without this the test would pass even if the loop had compared nothing.
  EXPECT_GT(checked, 0);
  int distancelines = 0;
  for (const std::string& l : lines(file("_dist.tmp")))
    if (l.rfind("distance: ", 0) == 0) ++distancelines;
  // Two different atoms meet in two records, once from each end, but share one summary line; a
  // contact with an own image keeps its line. Ten records with two such contacts give 8 / 2 + 2 =
  // 6 lines.
  EXPECT_EQ(distancelines, (total - self) / 2 + self);
  EXPECT_EQ(lines(file("_dist.tmp")).front(), "dist");
  EXPECT_EQ(lines(file("_dist.tmp")).back(), "end");
}

TEST_F(DistSearch, LimitsAndLayouts) {
  // dmin above dmax: no type has an upper limit.
  use("p21c", "dmin 2.0 dmax 1.5\n");
  dist();
  EXPECT_NE(file(".dis").find("Distances and angles will not be calculated"), std::string::npos);
  // One column with codes: one line per distance, the code's triplet from column 77.
  use("p21c", "dmin 0.5 dmax 3.2 lsttype 1\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string dis = file(".dis");
  EXPECT_NE(dis.find("The results will be printed in one column with symmetry codes"), std::string::npos);
  EXPECT_NE(dis.find("Distances concerning atom C1"), std::string::npos);
  int n = 0;
  // The length is tested first because compare throws when its start lies beyond the end of the
  // string.
  for (const std::string& l : lines(dis))
    if (l.size() > 47 && l.compare(46, 6, " 2nd: ") == 0) ++n;
  EXPECT_EQ(n, static_cast<int>(reference("p21c").size()));
  // Reduced coordination: each pair once, from the earlier atom.
  use("p21c", "dmin 0.5 dmax 3.2 fullcoor 0\n");
  dist();
  int records2 = 0;
  for (const DistRecord& r : records(".l61")) records2 += r.Tag == "#2";
  int expected = 0;
  std::vector<Ref> ref = reference("p21c");
  // The atom order of the p21c fixture; a name other than the first three counts as the fourth.
  auto index = [](const std::string& a) { return a == "C1" ? 1 : a == "C2" ? 2 : a == "N1" ? 3 : 4; };
  // Using >= keeps contacts of an atom with its own images. C2 to N1 counts (3 >= 2), N1 to C2
  // doesn't (2 >= 3).
  for (const Ref& r : ref) expected += index(r.neighbour) >= index(r.central);
  EXPECT_EQ(records2, expected);
}

TEST_F(DistSearch, SelectionsByNameAndWildcard) {
  use("p21c", "dmin 0.5 dmax 3.2\nselfirst C*\nselsecnd O1 Xx9 Yy9\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0);
  const std::string shown = messages();
  std::vector<std::string> centrals;
  for (const DistRecord& r : records(".l61")) {
    if (r.Tag == "#1") centrals.emplace_back(usedpart(r.Name));
    else EXPECT_EQ(usedpart(r.Name), "O1");
  }
  // C* must expand to both carbon atoms, in the order of the atom list.
  EXPECT_EQ(centrals, (std::vector<std::string>{"C1", "C2"}));
  // One warning, for the first missing name.
  EXPECT_NE(shown.find("Atom \"Xx9\" selected for calculation not present in the structure"), std::string::npos);
  EXPECT_EQ(shown.find("Yy9"), std::string::npos);
}

}  // namespace
