#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/basic.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/molec.h"
#include "crystal/atoms/neighbours.h"
#include "crystal/atoms/okoli.h"
#include "crystal/atoms/scode.h"
#include "crystal/atoms/specat.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

// tools/ref/sites_neighbours.py (gemmi NeighborSearch): kind, fixture and what -> distances.
using RefKey = std::string;
const std::map<RefKey, std::vector<double>>& gemmiref() {
  static const std::map<RefKey, std::vector<double>> ref = [] {
    std::map<RefKey, std::vector<double>> r;
    std::ifstream in(VORN_TEST_DATA "/ref/sites_neighbours.txt");
    std::string line, fixture;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string kind, what;
      s >> kind;
      if (kind == "fixture") {
        s >> fixture;
        continue;
      }
      if (kind != "from" && kind != "one1" && kind != "one0") continue;
      int n = 0;
      s >> what >> n;
      std::vector<double> d(n);
      for (double& v : d) s >> v;
      r[fixture + " " + kind + " " + what] = d;
    }
    return r;
  }();
  return ref;
}

std::string trimmed(const std::string& s) {
  const std::size_t n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

// The list against gemmi's ascending distances: the ten smallest, in NeighOrder. Items that
// share the last kept 0.001 A key may differ by less than that (the earlier found one stays).
void comparelist(const std::vector<double>& ref) {
  const int expected = std::min<int>(10, int(ref.size()));
  ASSERT_EQ(okoli.NNeigh, expected);
  const int lastkey = expected > 0 ? int(1000.0 * ref[expected - 1]) : 0;
  for (int k = 1; k <= expected; ++k) {
    const float d = okoli.NeighDist(okoli.NeighOrder(k));
    if (int(1000.0 * ref[k - 1]) == lastkey && int(1000.f * d) == lastkey) continue;
    EXPECT_NEAR(d, ref[k - 1], 1e-4) << "item " << k;
  }
}

// The operator text maps the atom onto NeighX modulo the lattice; the symmetry part read
// back by atsym gives the point itself.
void checkcodes(bool imagesofnamed, int ia) {
  for (int k = 1; k <= okoli.NNeigh; ++k) {
    const int s = okoli.NeighOrder(k);
    const std::string name = trimmed(okoli.NeighName(s));
    int a = 0, isym = 0, ierr = 0;
    float x[3], dx4[3], tz[3];
    const std::string symmpart = trimmed(okoli.NeighSymm(s));
    const std::string atomname = imagesofnamed ? name : trimmed(cm4.Atom(ia));
    atsym(symmpart.empty() ? atomname : atomname + "#" + symmpart, a, x, dx4, tz, isym, ierr);
    ASSERT_EQ(ierr, 0) << symmpart;
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(x[c - 1], okoli.NeighX(c, s), 1e-4) << symmpart;

    std::string code = trimmed(okoli.NeighCode(s));
    ASSERT_EQ(code.find('?'), std::string::npos) << code;
    // A translation of ten cells or more overflows its two positions (by design); the
    // symmetry part above still carries it.
    if (code.find('*') != std::string::npos) continue;
    std::replace(code.begin(), code.end(), ',', ' ');
    float rot[36], trans[6];
    std::string texts[6];
    units.ErrFlag = 0;
    ctisym(code, rot, trans, texts, 0);
    ASSERT_EQ(units.ErrFlag, 0) << code;
    for (int r = 1; r <= 3; ++r) {
      float y = trans[r - 1];
      for (int c = 1; c <= 3; ++c) y += rot[(c - 1) * 3 + r - 1] * cm4.AtX(c, a);
      const float d = y - okoli.NeighX(r, s);
      EXPECT_NEAR(d - std::round(d), 0.f, 1e-4) << code;
    }
  }
}

}  // namespace

// Every atom, and references with "s", "c" and "t" parts, against gemmi on rock salt,
// quartz and a molecular crystal with one atom given three cells away.
TEST(Neighbours, AgainstGemmiNeighborSearch) {
  ASSERT_FALSE(gemmiref().empty());
  int compared = 0;
  for (const char* file : {"nacl.txt", "quartz.txt", "molecular.txt"}) {
    const SitesFixture f = readsitesfixture(file);
    ASSERT_FALSE(f.name.empty()) << file;
    ASSERT_TRUE(f.load()) << file;
    specat();
    setscode();
    std::vector<std::string> refs;
    for (const auto& a : f.atoms) refs.push_back(a.name);
    refs.insert(refs.end(), f.refs.begin(), f.refs.end());
    for (const std::string& r : refs) {
      SCOPED_TRACE(f.name + " from " + r);
      const auto it = gemmiref().find(f.name + " from " + r);
      ASSERT_NE(it, gemmiref().end());
      distfromatom(r, f.dmax, 1);
      comparelist(it->second);
      checkcodes(true, 0);
      ++compared;
    }
    for (int ia = 1; ia <= cm4.NAtAll; ++ia) {
      const std::string name = trimmed(cm4.Atom(ia));
      for (int mode : {1, 0}) {
        SCOPED_TRACE(f.name + " distforoneatom " + name + " mode " + std::to_string(mode));
        const auto it = gemmiref().find(f.name + (mode ? " one1 " : " one0 ") + name);
        ASSERT_NE(it, gemmiref().end());
        distforoneatom(ia, f.dmax, 1, mode);
        comparelist(it->second);
        checkcodes(mode != 0, ia);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 34);
}

// Keys, the strict limit and the order: in a cubic P cell the six neighbours at a and the
// twelve at a sqrt(2); the limit shrinks to the tenth item. An image at exactly dmax is out.
TEST(Neighbours, ListLimitAndOrder) {
  sitesreset(3);
  sitescell(4.f, 4.f, 4.f, 90.f, 90.f, 90.f);
  ASSERT_TRUE(sitesop("x y z"));
  sitesatom("Cu1", 0.f, 0.f, 0.f);
  sitesdone();
  specat();
  setscode();
  distforoneatom(1, 4.f, 1, 1);  // the six at 4.0 A are not listed
  EXPECT_EQ(okoli.NNeigh, 1);
  EXPECT_EQ(okoli.NeighOrder(1), 1);
  EXPECT_EQ(okoli.NeighDist(1), 0.f);
  EXPECT_EQ(trimmed(okoli.NeighSymm(1)), "");
  EXPECT_EQ(trimmed(okoli.NeighCode(1)), "x,y,z");
  distfromatom("Cu1", 4.f, 1);
  EXPECT_EQ(okoli.NNeigh, 0);
  // The copies one cell away are listed: only the atom itself is left out.
  distfromatom("Cu1", 6.f, 1);
  ASSERT_EQ(okoli.NNeigh, 10);
  for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(okoli.NeighDist(okoli.NeighOrder(k)), 4.f);
  for (int k = 7; k <= 10; ++k) EXPECT_NEAR(okoli.NeighDist(okoli.NeighOrder(k)), 5.656854f, 1e-5);
  for (int k = 2; k <= 10; ++k)
    EXPECT_LE(okoli.NeighDist(okoli.NeighOrder(k - 1)), okoli.NeighDist(okoli.NeighOrder(k)));
  // The shifts are found k1 outermost: the first face neighbour is (-1, 0, 0).
  bool found = false;
  for (int k = 1; k <= 10; ++k) found = found || trimmed(okoli.NeighSymm(k)) == "t-1,0,0";
  EXPECT_TRUE(found);
}

// A point several cells away from its atom: the images are brought into the search point's cell.
TEST(Neighbours, ReferenceFarFromItsAtom) {
  sitesreset(3);
  sitescell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  sitesatom("C1", 0.1f, 0.1f, 0.1f);
  sitesatom("C2", 0.3f, 0.1f, 0.1f);
  sitesdone();
  specat();
  setscode();
  distfromatom("C1#t-4,3,7", 1.2f, 1);
  ASSERT_EQ(okoli.NNeigh, 1);  // C2, 1.0 A along a; the inverted images lie 2.1 A away
  const int s = okoli.NeighOrder(1);
  EXPECT_EQ(trimmed(okoli.NeighName(s)), "C2");
  EXPECT_NEAR(okoli.NeighDist(s), 1.f, 1e-5);
  EXPECT_EQ(trimmed(okoli.NeighSymm(s)), "t-4,3,7");
  EXPECT_NEAR(okoli.NeighX(1, s), -3.7f, 1e-5);
}

// The model atoms of a molecule are searched within the molecule, by the identity only.
TEST(Neighbours, ModelAtomOfAMolecule) {
  sitesreset(3);
  sitescell(10.f, 10.f, 10.f, 90.f, 90.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  sitesatom("Fe1", 0.5f, 0.5f, 0.5f);
  const float model[3][3] = {{0.1f, 0.1f, 0.1f}, {0.2f, 0.1f, 0.1f}, {0.1f, 0.25f, 0.1f}};
  const char* names[3] = {"C1m", "C2m", "C3m"};
  for (int k = 0; k < 3; ++k) {
    const int a = 501 + k;
    std::string n = names[k];
    n.resize(8, ' ');
    cm4.Atom(a) = n;
    for (int c = 0; c < 3; ++c) cm4.AtX(c + 1, a) = model[k][c];
    cm4.Ai(a) = 1.f;
    cm4.AtPart(a) = 1;
    cm4.AtPhase(a) = 1;
    cm4.AtMolFlag(a) = 1;
  }
  cm4.NAtMol = 3;
  cm4.NAtMolLen = 3;
  molecp.NMolecLen = 1;
  molecp.NMolec = 1;
  molecp.NMolAt(1) = 3;
  sitesdone();
  specat();
  setscode();
  distfromatom("c1m", 2.f, 1);
  ASSERT_EQ(okoli.NNeigh, 2);
  EXPECT_EQ(trimmed(okoli.NeighName(okoli.NeighOrder(1))), "C2m");
  EXPECT_NEAR(okoli.NeighDist(okoli.NeighOrder(1)), 1.f, 1e-5);
  EXPECT_EQ(trimmed(okoli.NeighName(okoli.NeighOrder(2))), "C3m");
  EXPECT_NEAR(okoli.NeighDist(okoli.NeighOrder(2)), 1.5f, 1e-5);
  distfromatom("X9", 2.f, 1);
  EXPECT_EQ(okoli.NNeigh, 0);
}

// Wave images for a modulated structure: under the inversion a displacement wave
// u(x4) = S sin 2 pi x4 + C cos 2 pi x4 becomes -u(-x4), so S stays and C changes sign.
TEST(Neighbours, WavesOfTheImage) {
  sitesreset(4);
  sitescell(5.f, 5.f, 5.f, 90.f, 90.f, 90.f);
  modul.QVec(1, 1, 1, 1) = 0.3f;
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x1 x2 x3 x4"));
  const int a = sitesatom("Mn1", 0.1f, 0.f, 0.f);
  cm4.NWave(a, 2) = 1;
  cm4.PosSin(1, 1, a) = 0.02f;
  cm4.PosCos(2, 1, a) = 0.03f;
  sitesdone();
  specat();
  setscode();
  distfromatom("Mn1", 1.1f, 1);
  ASSERT_EQ(okoli.NNeigh, 1);  // the inverted image at 1.0 A
  const int s = okoli.NeighOrder(1);
  EXPECT_EQ(trimmed(okoli.NeighSymm(s)), "s-1");
  EXPECT_NEAR(okoli.NeighPosSin(1, 1, s), 0.02f, 1e-6);
  EXPECT_NEAR(okoli.NeighPosCos(2, 1, s), -0.03f, 1e-6);
  EXPECT_NEAR(okoli.NeighPosCos(1, 1, s), 0.f, 1e-6);

  // Around a peak without waves the items are images of Mn1 and carry Mn1's waves.
  const int peak = sitesatom("X1", 0.3f, 0.f, 0.f);
  sitesdone();
  specat();
  distforoneatom(peak, 1.1f, 1, 1);
  int mn = 0;
  for (int k = 1; k <= okoli.NNeigh; ++k)
    if (trimmed(okoli.NeighName(okoli.NeighOrder(k))) == "Mn1") mn = okoli.NeighOrder(k);
  ASSERT_NE(mn, 0);
  EXPECT_NEAR(okoli.NeighDist(mn), 1.f, 1e-5);
  EXPECT_EQ(trimmed(okoli.NeighSymm(mn)), "");
  EXPECT_NEAR(okoli.NeighPosSin(1, 1, mn), 0.02f, 1e-6);
  EXPECT_NEAR(okoli.NeighPosCos(2, 1, mn), 0.03f, 1e-6);
}
