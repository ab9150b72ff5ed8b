// Commensurate section symmetry, supercell group and expansion, against
// tools/ref/molecules_supercell.py (the supercell built from the superspace operators, spglib).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/modulation/comexp.h"
#include "crystal/symmetry/completesym.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/symmetry/em50completecentr.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

// Checks the splitting of a superspace group for a commensurate section, the generation of image
// atoms and the conversion to a three-dimensional supercell group. Reference data are parsed once
// by supercellref, and loadsuperspace copies them into the shared globals symm, modul, commen,
// waves and cm4, so a test reloads before it needs a fresh state. The main chain runs in a fixed
// order: comsym reduces the group and leaves generators, comexp applies these to the atoms, and
// supersgtosupercellsg then replaces the group. Other tests plant a trivial generator, stale marks
// or excessive counts to check limits, error messages and the listing.
struct SupercellRef {
  std::vector<std::vector<float>> centr, ops;  // ops: 16 rotation elements by rows, 4 translations
  int order = 0;
  // Waves are held for two harmonics at most, sine amplitudes in s and cosine amplitudes in c,
  // indexed by harmonic less one and then by axis.
  struct Atom {
    std::string name;
    int type;
    float x[3];
    float s[2][3], c[2][3];
    int nwave = 0;
  };
  std::vector<Atom> atoms;
  // Expected result for one value of t0: nops is the order of the supercell group and npoints the
  // number of distinct atom positions in the full supercell.
  struct Section {
    float t0;
    int npoints, nops;
    std::vector<std::vector<float>> points;  // atom, x, y, z
  };
  std::vector<Section> sections;
};

float number(const std::string& w) {
  int ich = 0;
  const float v = fract(w, ich);
  return v;
}

// The static local is filled by the lambda on the first call and shared afterwards. If the file
// cannot be opened the loop does not run, the reference stays empty, and the assertion on two
// sections stops the main test.
const SupercellRef& supercellref() {
  static SupercellRef r = [] {
    SupercellRef r;
    std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/molecules_supercell.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string w;
      s >> w;
      std::vector<std::string> rest;
      for (std::string x; s >> x;) rest.push_back(x);
      std::vector<float> v;
      // Each word is converted, even an atom's name, so that v and rest share their indices. On an
      // atom line the coordinates therefore begin at v[2], after the name and the type.
      for (const auto& x : rest) v.push_back(number(x));
      if (w == "centr") r.centr.push_back(v);
      else if (w == "op") r.ops.push_back(v);
      else if (w == "order") r.order = int(v[0]);
      else if (w == "atom") {
        SupercellRef::Atom a{};
        a.name = rest[0];
        a.type = std::stoi(rest[1]);
        for (int i = 0; i < 3; ++i) a.x[i] = v[2 + i];
        r.atoms.push_back(a);
      } else if (w == "wave") {
        // A wave line belongs to the atom read last, so it must follow its atom line, and an atom
        // may have no more than two of them because s and c have two rows.
        auto& a = r.atoms.back();
        const int k = a.nwave++;
        for (int i = 0; i < 3; ++i) {
          a.s[k][i] = v[i];
          a.c[k][i] = v[3 + i];
        }
      } else if (w == "section") {
        r.sections.push_back({v[0], int(v[1]), int(v[2]), {}});
      } else if (w == "p") {
        // Points are attached to the section read last, so a section line has to come before its
        // points.
        r.sections.back().points.push_back(v);
      }
    }
    return r;
  }();
  return r;
}

// The (3+1)-dimensional structure of the reference in phase 1, section t0.
void loadsuperspace(const SupercellRef& r, float t0) {
  // The reset comes first because the operators are appended by raising NSymm from its starting
  // value.
  sitesreset(4);
  sitescell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  // The reference stores matrices by rows, while SymmRot is packed by columns. For i = 1, j = 2
  // the element op[1] goes to SymmRot(5). SymmRot3 takes the upper left 3 x 3 part of the same
  // matrix.
  for (const auto& op : r.ops) {
    const int n = ++symm.NSymm;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) symm.SymmRot((j - 1) * 4 + i, n, 1, 1) = op[(i - 1) * 4 + j - 1];
    for (int i = 1; i <= 4; ++i) symm.SymmTrans(i, n, 1, 1) = op[16 + i - 1];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, n, 1, 1) = op[(i - 1) * 4 + j - 1];
  }
  // The value 1 stands for a centrosymmetric group and doubles the order in groupsize. With the 4
  // operators and 2 centring vectors of the reference the order is 4 * 2 * 2 = 16.
  symm.ICentro = 1;
  // Counting starts at the second row, because the first centring vector is already included in
  // NLattVec after the reset.
  for (std::size_t j = 1; j < r.centr.size(); ++j) sitescentring(r.centr[j]);
  modul.QVec.fill(0.f);
  // Given to five digits on purpose: comsym has to turn it into exactly 1/3, which matches the
  // threefold cell set below.
  modul.QVec(3, 1, 1, 1) = 0.33333f;
  commen.ICommen = 1;
  commen.NCommenGen = 0;
  commen.CommenSymmMade.fill(0);
  commen.NCommen.fill(1);
  commen.NCommen(3, 1, 1) = 3;
  commen.TZero.fill(0.f);
  commen.TZero(1, 1, 1) = t0;
  // Wave k is the k-th harmonic of the single modulation vector, the same convention by which the
  // main test sums the waves.
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
  for (const auto& a : r.atoms) {
    const int i = sitesatom(a.name, a.x[0], a.x[1], a.x[2], a.type);
    cm4.Beta(1, i) = 0.01f;
    cm4.NWave(i, 2) = 2;
    for (int k = 1; k <= 2; ++k)
      for (int l = 1; l <= 3; ++l) {
        cm4.PosSin(l, k, i) = a.s[k - 1][l - 1];
        cm4.PosCos(l, k, i) = a.c[k - 1][l - 1];
      }
    // AtX4 is the product of q and the atom's position. It depends on QVec, which is why the
    // modulation vector is set before the atoms are added.
    qbyx(&cm4.AtX(1, i), &cm4.AtX4(1, i), 1);
    // Parameter blocks of 20 follow each other without gaps: atom 1 starts at 1, atom 2 at 21. The
    // test of comexp relies on this when it checks where the images continue.
    cm4.AtParFirst(i) = 1 + 20 * (i - 1);
    cm4.AtParCount(i) = 20;
  }
  sitesdone();
}

// Order of the group modulo lattice translations. ICentro = 1 gives the factor 2 and ICentro = 2
// the factor 1.
int groupsize() { return symm.NSymm * (3 - symm.ICentro) * symm.NLattVec; }

// Dx4 of an operator or a centring vector for the section through t0.
void sectionshift(const float* rot, const float* t, float t0, float* dx4, bool centring) {
  const float q = modul.QVec(3, 1, 1, 1);
  // rot[15] is element (4,4), the sign the operator gives to the internal coordinate. For a
  // centring vector the conditional never touches rot, so the caller may pass nullptr.
  const float g = centring ? 1.f : rot[15];
  // The shift is what separates the image of the section from the section itself. An operator with
  // rot[15] = -1 and no translation gives t0 + t0, hence 0.1 for t0 = 0.05; with rot[15] = 1 the
  // t0 terms cancel. One internal dimension is loaded, so one element is set.
  dx4[0] = (centring ? 0.f : t0) + q * t[2] - (t[3] + g * (centring ? 0.f : t0));
}

float wrap(float x) { return x - std::round(x); }

// Work arrays handed to comexp, with 32 wave entries per generator, 24 generators per atom and 500
// atoms, the wave index running fastest.
std::vector<float> sinphi(32 * 24 * 500), cosphi(32 * 24 * 500);

}  // namespace

TEST(Comsym, SectionGroupGeneratorsAndTheSupercellGroupAgainstSpglib) {
  const SupercellRef& r = supercellref();
  ASSERT_EQ(r.sections.size(), 2u);
  for (const auto& sec : r.sections) {
    SCOPED_TRACE("t0 = " + std::to_string(sec.t0));
    loadsuperspace(r, sec.t0);
    ASSERT_EQ(groupsize(), r.order);
    comsym(1, 0);
    // Exact equality is meant here: with the loaded 0.33333 three cells would add up to 0.99999
    // instead of one full period.
    EXPECT_EQ(modul.QVec(3, 1, 1, 1), 1.f / 3.f);
    // Operators that stay in the reduced group must map the section onto itself, up to a shift
    // that the supercell closes. The centring vectors are checked likewise below.
    for (int i = 1; i <= symm.NSymm; ++i) {
      float dx4[3];
      sectionshift(&symm.SymmRot(1, i, 1, 1), &symm.SymmTrans(1, i, 1, 1), sec.t0, dx4, false);
      EXPECT_TRUE(closedinsupercell(dx4)) << "operator " << i;
    }
    for (int j = 1; j <= symm.NLattVec; ++j) {
      float dx4[3];
      sectionshift(nullptr, &symm.CentrVec(1, j, 1, 1), sec.t0, dx4, true);
      EXPECT_TRUE(closedinsupercell(dx4)) << "centring " << j;
    }
    const int ngen = commen.NCommenGen;
    // The generators and the identity represent the cosets of the reduced group, so their number
    // times its order must restore the full order. With a full order of 16, a reduced order of 4
    // would need 3 generators.
    EXPECT_EQ((1 + ngen) * groupsize(), r.order);

    // A second call finds the group already split and keeps the generators.
    const int nsymm = symm.NSymm;
    comsym(1, 0);
    EXPECT_EQ(commen.NCommenGen, ngen);
    EXPECT_EQ(symm.NSymm, nsymm);

    const int nat = cm4.NAtAll;
    comexp(sinphi.data(), cosphi.data());
    ASSERT_EQ(units.ErrFlag, 0);
    // Each generator adds one image of every original atom, so the images make up for the
    // operators that comsym removed.
    ASSERT_EQ(cm4.NAtAll, nat * (1 + ngen));
    EXPECT_EQ(cm4.Atom(nat + 1), "Fe11    ");

    // The asymmetric content of the supercell: every atom in the three basic cells.
    std::vector<std::vector<float>> content;
    // The content is evaluated before the conversion below, while q and the atoms still describe
    // the superspace structure.
    const float q = modul.QVec(3, 1, 1, 1);
    for (int a = 1; a <= cm4.NAtAll; ++a)
      for (int c = 0; c < 3; ++c) {
        // Moving by c cells along the third axis advances the internal coordinate by q * c, and t0
        // selects the section. The three cells thus sample the modulation at three phases, 1/3
        // apart.
        const float x4 = cm4.AtX4(1, a) + q * c + sec.t0;
        std::vector<float> p = {float(cm4.AtType(a)), 0.f, 0.f, 0.f};
        for (int l = 1; l <= 3; ++l) {
          float u = 0.f;
          for (int k = 1; k <= cm4.NWave(a, 2); ++k)
            u += cm4.PosSin(l, k, a) * std::sin(kTwoPiF * k * x4) + cm4.PosCos(l, k, a) * std::cos(kTwoPiF * k * x4);
          // The supercell is three times as long in the third direction, so that coordinate gets
          // the cell number added and is divided by 3. An unmodulated z = 0.3 in cell 1 becomes
          // 1.3 / 3 = 0.4333.
          p[l] = (cm4.AtX(l, a) + (l == 3 ? float(c) : 0.f) + u) / (l == 3 ? 3.f : 1.f);
        }
        content.push_back(p);
      }

    int ierr = 0;
    supersgtosupercellsg(ierr);
    ASSERT_EQ(ierr, 0);
    // From here on symm holds the three-dimensional group, and the rotations below are read as
    // packed 3 x 3 matrices.
    EXPECT_EQ(groupsize(), sec.nops);

    std::vector<std::vector<float>> full;
    for (const auto& p : content)
      for (int i = 1; i <= symm.NSymm; ++i)
        for (int sgn = 1; sgn >= (symm.ICentro == 1 ? -1 : 1); sgn -= 2)
          for (int j = 1; j <= symm.NLattVec; ++j) {
            std::vector<float> y = {p[0], 0.f, 0.f, 0.f};
            // The sign for the inversion acts on the rotation part alone, so the second pass
            // applies the operator to the inverted point and keeps the translation.
            for (int l = 1; l <= 3; ++l) {
              float s = symm.SymmTrans(l, i, 1, 1) + symm.CentrVec(l, j, 1, 1);
              for (int m = 1; m <= 3; ++m) s += sgn * symm.SymmRot((m - 1) * 3 + l, i, 1, 1) * p[m];
              y[l] = s;
            }
            // An atom on a special position is reached by several operators. Such repeats, equal
            // modulo the lattice and of the same type, must count once or the comparison with
            // npoints fails.
            bool seen = false;
            for (const auto& f : full)
              if (f[0] == y[0] && std::fabs(wrap(f[1] - y[1])) + std::fabs(wrap(f[2] - y[2])) + std::fabs(wrap(f[3] - y[3])) < 1e-4f)
                seen = true;
            if (!seen) full.push_back(y);
          }
    ASSERT_EQ(int(full.size()), sec.npoints);
    for (const auto& ref : sec.points) {
      // The first number of a reference point is an atom index starting at 1. It is translated to
      // a type because the generated points carry types, not indices.
      const float type = float(r.atoms[int(ref[0]) - 1].type);
      bool found = false;
      for (const auto& f : full)
        if (f[0] == type && std::fabs(wrap(f[1] - ref[1])) + std::fabs(wrap(f[2] - ref[2])) + std::fabs(wrap(f[3] - ref[3])) < 1e-4f)
          found = true;
      EXPECT_TRUE(found) << ref[0] << " " << ref[1] << " " << ref[2] << " " << ref[3];
    }
  }
}

namespace {

// One identity generator on the reference structure, section 0.
void identitygenerator(const SupercellRef& r) {
  // A trivial generator makes the expected images exact copies, so comexp can be tested apart from
  // comsym.
  loadsuperspace(r, 0.f);
  commen.NCommenGen = 1;
  for (int k = 1; k <= 36; ++k) commen.CommenGenRot(k, 1, 1, 1) = 0.f;
  // Sets the diagonal of a packed 4 x 4 matrix, which is elements 1, 6, 11 and 16.
  for (int k = 1; k <= 4; ++k) commen.CommenGenRot((k - 1) * 4 + k, 1, 1, 1) = 1.f;
  for (int k = 1; k <= 6; ++k) commen.CommenGenTrans(k, 1, 1, 1) = 0.f;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) commen.CommenGenRot3(i, j, 1, 1, 1) = i == j ? 1.f : 0.f;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) commen.CommenGenAdpRot(i, j, 1, 1, 1) = i == j ? 1.f : 0.f;
  commen.CommenGenGammaInv(1, 1, 1, 1, 1) = 1;
  sitesdone();
}

}  // namespace

TEST(Comexp, IdentityImagesWaveFailuresAndLimits) {
  const SupercellRef& r = supercellref();
  identitygenerator(r);
  metrics.KPhaseBasic = 1;
  comexp(sinphi.data(), cosphi.data());
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(cm4.NAtAll, 4);
  EXPECT_EQ(cm4.Atom(3), "Fe11    ");
  EXPECT_EQ(cm4.Atom(4), "O11     ");
  // Two atoms precede the images, and the image of atom a stands at a + 2. CommenAtFirst therefore
  // holds the last index before the images, not the first image.
  EXPECT_EQ(commen.CommenAtFirst[0], 2);
  EXPECT_EQ(commen.CommenAtCount(1), 2);
  EXPECT_EQ(cm4.AtParFirst(3), cm4.AtParFirst(2) + cm4.AtParCount(2));
  for (int a = 1; a <= 2; ++a) {
    for (int l = 1; l <= 3; ++l) {
      EXPECT_FLOAT_EQ(cm4.AtX(l, a + 2), cm4.AtX(l, a));
      for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(cm4.PosSin(l, k, a + 2), cm4.PosSin(l, k, a));
        EXPECT_FLOAT_EQ(cm4.PosCos(l, k, a + 2), cm4.PosCos(l, k, a));
      }
    }
    for (int k = 1; k <= 2; ++k) {
      // The identity shifts no phase, so the sine must be 0 and the cosine 1 for each wave
      // checked.
      EXPECT_EQ(sinphi[((a - 1) * 24) * 32 + k - 1], 0.f);
      EXPECT_EQ(cosphi[((a - 1) * 24) * 32 + k - 1], 1.f);
    }
  }

  // An image wave outside the wave set: error, NAtAll kept, the caller's and the basic phase kept.
  identitygenerator(r);
  // With the factor 2 the image of wave 1 would be harmonic 2, but the wave set is changed to the
  // odd harmonics 1, 3, 5 and so on, so no partner exists.
  commen.CommenGenGammaInv(1, 1, 1, 1, 1) = 2;
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = 2 * k - 1;
  metrics.NPhase = 2;
  modul.NDimPhase(2) = 3;
  // Phase 2 is made current while the atoms belong to phase 1. This shows that comexp puts both
  // phase indices back even when it gives up.
  restorephase(2);
  metrics.KPhaseBasic = 1;
  consolesetinput("\n");
  comexp(sinphi.data(), cosphi.data());
  std::string out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("some of modulation waves are not defined"), std::string::npos) << out;
  EXPECT_NE(out.find("The transformation cannot be performed"), std::string::npos) << out;
  EXPECT_EQ(cm4.NAtAll, 2);
  EXPECT_EQ(metrics.KPhase, 2);
  EXPECT_EQ(metrics.KPhaseBasic, 1);

  // Past the 500 atom slots or the 24 generators nothing is written.
  identitygenerator(r);
  // 300 atoms and one generator would need 600 places. The blank name in slot 301 shows that the
  // limit is tested before the first image is written.
  for (int i = 3; i <= 300; ++i) sitesatom("A" + std::to_string(i), 0.5f, 0.5f, 0.5f);
  sitesdone();
  consolecapturestart();
  consolesetinput("\n");
  comexp(sinphi.data(), cosphi.data());
  out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("the number of all atoms > 600 is larger than the limit = 500"), std::string::npos) << out;
  EXPECT_EQ(cm4.NAtAll, 300);
  EXPECT_EQ(idel(cm4.Atom(301)), 0);

  identitygenerator(r);
  commen.NCommenGen = 25;
  sitesdone();
  // Cleared so that the value 1 expected below can only come from this call.
  units.ErrFlag = 0;
  consolecapturestart();
  consolesetinput("\n");
  comexp(sinphi.data(), cosphi.data());
  out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("limit =  24"), std::string::npos) << out;
  EXPECT_EQ(cm4.NAtAll, 2);
}

TEST(Comsym, PhaseWithoutTheCommensurateApproachIsLeftAlone) {
  const SupercellRef& r = supercellref();
  loadsuperspace(r, 0.f);
  commen.ICommen = 0;
  // A stale count, which comsym has to reset to 0 although it leaves the operators, the centring
  // and the unrounded q as they are.
  commen.NCommenGen = 3;
  sitesdone();
  comsym(0, 1);
  EXPECT_EQ(symm.NSymm, 4);
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_EQ(modul.QVec(3, 1, 1, 1), 0.33333f);
  EXPECT_EQ(commen.NCommenGen, 0);
}

TEST(Em50completecentr, ClosureTestAndLimit) {
  sitesreset(3);
  float vt[6 * 32] = {};
  auto set = [&](int i, float a, float b, float c) {
    vt[6 * (i - 1)] = a;
    vt[6 * (i - 1) + 1] = b;
    vt[6 * (i - 1) + 2] = c;
  };
  set(2, 0.5f, 0.5f, 0.f);
  set(3, 0.5f, 0.f, 0.5f);
  int n = 3, ierr = 0;
  // With a first argument of 1 the set is only tested: ierr = 1 reports that it is not closed and
  // n stays at 3. With 0 the missing vectors are added.
  em50completecentr(1, vt, n, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, 3);
  em50completecentr(0, vt, n, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 4);
  // The fourth vector begins at index 6 * 3 = 18. It is the sum (1/2, 1/2, 0) + (1/2, 0, 1/2) =
  // (1, 1/2, 1/2), reduced to (0, 1/2, 1/2).
  EXPECT_FLOAT_EQ(vt[18], 0.f);
  EXPECT_FLOAT_EQ(vt[19], 0.5f);
  EXPECT_FLOAT_EQ(vt[20], 0.5f);
  em50completecentr(1, vt, n, ierr);
  EXPECT_EQ(ierr, 0);

  // Multiples of 1/40 need 40 vectors.
  n = 2;
  set(2, 0.025f, 0.f, 0.f);
  consolesetinput("\n");
  em50completecentr(0, vt, n, ierr);
  const std::string out = consolecapturestop();
  EXPECT_EQ(ierr, 1);
  // On overflow the caller's count is kept, so a partly completed set is not passed on.
  EXPECT_EQ(n, 2);
  EXPECT_NE(out.find("maximun number of 32 centring vectors exceeded"), std::string::npos) << out;
}

TEST(Comsym, ListingOfTheSectionGroupAndTheGenerators) {
  const SupercellRef& r = supercellref();
  loadsuperspace(r, 0.05f);
  const std::string file = testing::TempDir() + "comsym_listing.txt";
  ASSERT_EQ(unitopen(units.ListingUnit, file, UnitForm::Formatted, "replace"), UnitOk);
  comsym(1, 1);
  unitclose(units.ListingUnit);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::remove(file.c_str());
  // Finds a line by exact match and returns -1 if there is none, which the ordered assertions
  // below turn into a failure.
  const auto at = [&](const std::string& s) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return int(i);
    return -1;
  };
  const int head = at("Commensurate option leads to the following symmetry :");
  const int ops = at("Symmetry operators :");
  const int gens = at("The following generators will be applied to all atoms :");
  ASSERT_GE(head, 0);
  ASSERT_GT(ops, head);
  ASSERT_GT(gens, ops);
  EXPECT_TRUE(lines[head + 2] == "Centrosymmetric super-space group" ||
              lines[head + 2] == "Non-centrosymmetric super-space group");
  // Two further lines lie between the headings besides the operators. With 4 operators the second
  // heading comes 7 lines after the first, and 7 - 3 = 4.
  EXPECT_EQ(gens - ops - 3, symm.NSymm);
  EXPECT_EQ(int(lines.size()) - gens - 2, commen.NCommenGen);
  // Every operator text sits right-aligned in fields of one width, at least 5.
  std::string identity = lines[ops + 2];
  EXPECT_EQ(identity.size() % 4, 0u);
  EXPECT_GE(identity.size(), 20u);
  zhusti(identity);
  EXPECT_EQ(identity.substr(0, idel(identity)), "x1x2x3x4");
}

TEST(Comsym, ChangedSymmetryIsSplitAgain) {
  const SupercellRef& r = supercellref();
  loadsuperspace(r, 0.05f);
  comsym(1, 0);
  const int nsplit = symm.NSymm, ngen = commen.NCommenGen;
  // Without at least one generator the group would not have been split, and comparing the two runs
  // would show nothing.
  ASSERT_GT(ngen, 0);
  // The editors put a full group back and complete it: the mark of comsym goes.
  const int keepgen = commen.NCommenGen;
  loadsuperspace(r, 0.05f);
  // Recreates the state after a split, but with the full group in place. If completesym left this
  // mark set, comsym would take the group as already split and keep too many operators.
  commen.CommenSymmMade(1) = 1;
  commen.NCommenGen = keepgen;
  int ierr = 0;
  completesym(0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(commen.CommenSymmMade(1), 0);
  sitesdone();
  comsym(1, 0);
  EXPECT_EQ(symm.NSymm, nsplit);
  EXPECT_EQ(commen.NCommenGen, ngen);
}
