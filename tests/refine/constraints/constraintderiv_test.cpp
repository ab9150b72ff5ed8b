// The derivatives of one reflection carried through molecules, riding hydrogens and
// restrictions, checked against central differences of Fc over the independent parameter, the
// constraints being applied again after every step (equations, restrictions, keep commands,
// molecular atoms) as the cycles do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/setmol.h"
#include "files/m40/iom40.h"
#include "files/reset/vornreset.h"
#include "main/modkon.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/ktera.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/pass/refloop.h"
#include "refine/run/refprelim.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/keeprotor.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/constraints/seteq.h"
#include "refine/constraints/setres.h"
#include "refine/sf/sfcalc.h"
#include "refine/constraints/userequationnumbers.h"
#include "editm40/editm40.h"
#include "runprogram.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

std::string f96(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%9.6f", v);
  return b;
}
std::string f93(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%9.3f", v);
  return b;
}
std::string pad(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }
std::string i3(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%3d", n);
  return b;
}
std::string atom(const std::string& name, int type, int adp, double ai, double x, double y, double z,
                 std::vector<double> u) {
  u.resize(6, 0.);
  std::string s = pad(name, 8) + i3(type) + i3(adp) + "    " + f96(ai) + f96(x) + f96(y) + f96(z) + "\n";
  for (double v : u) s += f96(v);
  return s + "      0000000000\n";
}
std::string values(std::vector<double> v) {
  std::string s;
  for (size_t k = 0; k < v.size(); k += 6) {
    const size_t n = std::min<size_t>(6, v.size() - k);
    for (size_t j = k; j < k + n; ++j) s += f96(v[j]);
    s += std::string(6 + 9 * (6 - n), ' ') + std::string(n, '0') + "\n";
  }
  return s;
}
std::string molecule(const std::string& name, const std::string& pg, double x, double y, double z) {
  return pad(name, 8) + i3(0) + " " + pad(pg, 8) + std::string(7, ' ') + f96(x) + f96(y) + f96(z) + "\n";
}
std::string position(int k, int sign, double ai, double phi, double chi, double psi, const std::string& trans) {
  return pad("pos#" + std::to_string(k), 8) + i3(sign) + "  0" + "    " + f96(ai) + std::string(33, ' ') + "000  0  0  0\n" +
         f93(phi) + f93(chi) + f93(psi) + pad(trans, 27) + "      0000000\n";
}
std::string xyz(double x, double y, double z) { return f96(x) + f96(y) + f96(z); }

const std::string Scales =
    " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";

// Two molecules: Mol1 (point group -1, three model atoms of mixed ADP, two positions, the
// second anchored on O1) and Mol2 (TLS, one position).
std::string molecules() {
  std::string s = "    1    2    0    0\n    3    2\n    2    1\n" + Scales;
  s += atom("O1", 2, 1, 1., 0.36, 0.11, 0.29, {0.03});
  s += molecule("Mol1", "-1", 0.25, 0.25, 0.25);
  s += atom("C1", 1, 1, 1., 0.33, 0.27, 0.20, {0.02});
  s += atom("C2", 1, 2, 0.8, 0.18, 0.36, 0.27, {0.010, 0.012, 0.014, 0.001, 0.002, 0.003});
  s += atom("O3", 2, 1, 1., 0.26, 0.17, 0.36, {0.025});
  s += position(1, 1, 1.0, 10., 20., 30., xyz(0.01, -0.02, 0.03));
  s += position(2, 1, 0.7, 40., 50., 60., "O1");
  s += molecule("Mol2", "1", 0.6, 0.6, 0.6);
  s += atom("C4", 1, 0, 1., 0.66, 0.61, 0.55, {});
  s += atom("O5", 2, 0, 1., 0.52, 0.66, 0.63, {});
  s += position(1, 1, 1.0, 15., 25., 35., xyz(0.02, 0.01, -0.01));
  s += values({0.010, 0.012, 0.014, 0.001, 0.002, 0.003});
  s += values({0.0004, 0.0005, 0.0006, 0.0001, 0.0002, 0.0003});
  s += values({0.0010, 0.0020, 0.0005, -0.001, -0.0008, 0.0003, 0.0004, 0.0002, 0.0});
  return s;
}

// Riding hydrogens on an anisotropic and an isotropic carbon, three atoms whose occupancies
// keep their sum and two atoms with identical ADP.
std::string riding() {
  std::string s = "    8    0    0    0\n" + Scales;
  s += atom("C1", 1, 2, 1., 0.13, 0.27, 0.08, {0.010, 0.012, 0.014, 0.001, 0.002, 0.003});
  s += atom("H1", 1, 1, 1., 0.22, 0.31, 0.12, {0.02});
  s += atom("H2", 1, 2, 1., 0.05, 0.35, 0.13, {0.015, 0.016, 0.017, 0.001, 0.001, 0.001});
  s += atom("C2", 1, 1, 1., 0.61, 0.12, 0.33, {0.02});
  s += atom("H3", 1, 1, 1., 0.70, 0.15, 0.36, {0.03});
  s += atom("O1", 2, 1, 0.3, 0.36, 0.11, 0.29, {0.03});
  s += atom("O2", 2, 1, 0.5, 0.41, 0.62, 0.19, {0.025});
  s += atom("O3", 2, 2, 0.2, 0.83, 0.44, 0.71, {0.010, 0.012, 0.014, 0.001, 0.002, 0.003});
  return s;
}

// A methyl and a hydroxyl hydrogen on C1-O1, both rotating groups, beside a C2.
std::string rotating() {
  std::string s = "    7    0    0    0\n" + Scales;
  s += atom("C1", 1, 1, 1., 0.13, 0.27, 0.08, {0.02});
  s += atom("O1", 2, 1, 1., 0.36, 0.11, 0.29, {0.03});
  s += atom("C2", 1, 1, 1., 0.61, 0.12, 0.33, {0.02});
  s += atom("H1", 1, 1, 1., 0.05, 0.40, 0.10, {0.03});
  s += atom("H2", 1, 1, 1., 0.20, 0.35, 0.00, {0.03});
  s += atom("H3", 1, 1, 1., 0.10, 0.20, -0.05, {0.03});
  s += atom("H4", 1, 1, 1., 0.45, 0.20, 0.38, {0.04});
  return s;
}

// Four O atoms of the (3+1) test structure, each with one occupation wave: O1 and O2 for
// identical waves, O3 and O4 for complementary ones, at different places so that the waves are
// rephased.
std::string occupationwaves() {
  std::string s = "    4    0    0    0\n" + Scales;
  struct W {
    const char* name;
    double ai, x, y, z, u, o, sine, cosine;
  };
  const W atoms[] = {{"O1", 0.8, 0.28, 0.15, 0.41, 0.015, 0.9, 0.12, -0.05},
                     {"O2", 0.6, 0.02, 0.41, 0.18, 0.012, 0.7, -0.04, 0.09},
                     {"O3", 0.7, 0.63, 0.22, 0.07, 0.018, 0.8, 0.10, 0.06},
                     {"O4", 0.5, 0.37, 0.71, 0.66, 0.014, 0.6, -0.08, 0.11}};
  for (const W& a : atoms) {
    std::string main = atom(a.name, 2, 1, a.ai, a.x, a.y, a.z, {a.u});
    main.insert(main.find('\n'), "      000  1  0  0");
    s += main + values({a.o}) + values({a.sine, a.cosine}) + values({0.});
  }
  return s;
}

struct Check {
  const char* what;
  const char* par;
  const char* owner;
  float step;
};

// The global index of par of owner (an atom, model atom or position).
int globalindex(const std::string& par, const std::string& owner) {
  const int a = ktatmol(owner);
  if (a == 0) return 0;
  std::string name = tofield(par, 12);
  int code = ktera(name), t40 = 0;
  if (code < 1 || !refcompressedcode(code, a, 0, t40)) return 0;
  return pocder(a) + code;
}

class ConstraintDerivatives : public ::testing::Test {
 protected:
  // The model m40 with the refine block's commands on the basic data of the fixture m50 (its
  // own blocks dropped) and the reflections m91, of which "derprint 3" takes the third.
  void load(const std::string& m40, const std::string& block, const std::string& m50 = "fourier/p21c/s.m50",
            const std::string& m91 = testrun::slurp(std::string(VORN_TEST_DATA) + "/refine/refine_p21c.m91")) {
    {
      std::string basic = testrun::slurp(std::string(VORN_TEST_DATA) + "/" + m50);
      basic = basic.substr(0, basic.find(std::string(79, '*')));
      for (const auto& [from, to] : basicedits)
        if (const size_t at = basic.find(from); at != std::string::npos) basic.replace(at, from.size(), to);
      std::ofstream(s.work / "s.m50") << basic << std::string(79, '*')
                                      << "\nrefine\ntitle\ncycles 1 autkeys 0 fsquare 0 derprint 3\n" << block
                                      << "end\n";
      std::ofstream(s.work / "s.m40") << m40;
      std::ofstream(s.work / "s.m91") << m91;
    }
    old = fs::current_path();
    fs::current_path(s.work);
    worksp.InstallDir = tofield(s.inst.string() + "/", 256);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    consolesetinput("");
    consolecapturestart();
    resetunits();
    installem40services();
    setmodkon();
    vornreset();
    ASSERT_EQ(units.ErrFlag, 0);
    refprelim(0);
    ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
    normeq.NThreads = 1;
    klicer.ICycle = 0;
    klicer.LastCycle = 0;
    klicer.WithDeriv = 1;
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    resetfile();
    resetworksp();
    if (!old.empty()) fs::current_path(old);
  }
  float fc() {
    restorephase(1);
    unitrewind(91);
    int stop = 0, list = units.ListingUnit, result = 0;
    refloop(stop, list, result);
    EXPECT_EQ(result, 2);
    return refl.fc;
  }
  void constrain() {
    apeq(0, 0, 0);
    if (vazby.NRestric > 0) setres(0);
    if (keepc.NKeep > 0) refsetkeep();
    // As after the shifts of a cycle: writing the model makes the point-group images and the
    // atoms of the positions anew.
    if (molecp.NMolec > 0) iom40(1, 0);
  }
  void set(int k, float v) {
    std::string at(12, ' '), par(12, ' ');
    float sigma = 0.f;
    kdoco(k, at, par, -1, v, sigma);
    constrain();
  }
  void verify(const std::vector<Check>& checks) {
    constrain();
    fc();
    const std::vector<float> analytic(derivs.DA.begin(), derivs.DA.end());
    for (const Check& c : checks) {
      const int k = globalindex(c.par, c.owner);
      ASSERT_GT(k, 0) << c.what << " " << ktatmol(c.owner) << " " << [&] { std::string n = tofield(c.par, 12); return ktera(n); }();
      std::string at(12, ' '), par(12, ' ');
      float v0 = 0.f, sigma = 0.f;
      kdoco(k, at, par, 1, v0, sigma);
      set(k, v0 + c.step);
      const double up = fc();
      set(k, v0 - c.step);
      const double down = fc();
      set(k, v0);
      const double numeric = (up - down) / (2. * c.step);
      const double a = analytic[static_cast<size_t>(k)];
      EXPECT_NEAR(a, numeric, 1e-3 * std::max(std::fabs(numeric), 1.0)) << c.what << ": " << c.par << "[" << c.owner << "]";
    }
  }
  void occupationwaves(const char* hklm);
  // Replacements made in the basic data before the run, each at its first occurrence.
  std::vector<std::pair<std::string, std::string>> basicedits;
  testrun::Scratch s{"vorn_constraintder_"};
  fs::path old;
};

TEST_F(ConstraintDerivatives, Molecules) {
  load(molecules(), "");
  verify({
      {"rigid-body angle", "phi", "Mol1#1", 0.2f},
      {"rigid-body angle", "chi", "Mol1#1", 0.2f},
      {"rigid-body angle", "psi", "Mol1#2", 0.2f},
      {"translation", "ytrans", "Mol1#1", 0.001f},
      {"occupancy of a position", "ai", "Mol1#2", 0.01f},
      {"model atom coordinate", "x", "C1", 0.001f},
      {"model atom coordinate", "z", "C2", 0.001f},
      {"model atom isotropic ADP", "biso", "O3", 0.05f},
      {"model atom anisotropic ADP", "beta12", "C2", 0.0005f},
      {"anchor atom", "y", "O1", 0.001f},
      {"TLS T", "T11", "Mol2#1", 0.0005f},
      {"TLS L", "L22", "Mol2#1", 0.0001f},
      {"TLS S", "S12", "Mol2#1", 0.0001f},
      {"TLS angle", "phi", "Mol2#1", 0.2f},
  });
}

TEST_F(ConstraintDerivatives, RidingAndRestrictions) {
  load(riding(),
       "keep ADP riding C1 1.2 H1 H2\nkeep ADP riding C2 1.5 H3\nrestric O1 10 O2 O3\nrestric C2 13 O2\n");
  verify({
      {"riding on an anisotropic centre", "beta11", "C1", 0.0005f},
      {"riding on an anisotropic centre", "beta13", "C1", 0.0005f},
      {"riding on an isotropic centre with an identical ADP", "biso", "C2", 0.05f},
      {"kept occupancy sum", "ai", "O1", 0.01f},
      {"kept occupancy sum", "ai", "O2", 0.01f},
  });
}

// The torsion of each rotating group against central differences of Fc over its turn (half a
// degree each way), the hydrogens placed anew after every step.
TEST_F(ConstraintDerivatives, RotatingGroupTorsions) {
  load(rotating(), "keep hydro tetrahed C1 1 3 O1 0.96 H1 H2 H3\nkeep hydro tetrahed O1 1 1 C1 0.82 H4\n");
  constrain();
  fc();
  ASSERT_EQ(keeprotors.size(), 2u);
  const std::vector<float> analytic(derivs.DA.begin(), derivs.DA.end());
  for (std::size_t r = 0; r < keeprotors.size(); ++r) {
    SCOPED_TRACE(r);
    auto turned = [&](float t) {
      keeprotors[r].turn = t;
      constrain();
      return static_cast<double>(fc());
    };
    const double up = turned(0.5f), down = turned(-1.f);
    turned(0.5f);
    const double numeric = (up - down) / 1.;
    EXPECT_GT(std::fabs(numeric), 1e-3);
    EXPECT_NEAR(analytic[static_cast<std::size_t>(keeprotors[r].place)], numeric,
                2e-3 * std::max(std::fabs(numeric), 1.0));
  }
  // A disabled hydrogen (H4, the seventh atom) takes its group's torsion out of the refinement.
  const int place = keeprotors[1].place;
  ASSERT_EQ(keys.Key(place), 1);
  cm4.Ai(7) = 0.f;
  constrain();
  EXPECT_EQ(keeprotors.size(), 1u);
  EXPECT_EQ(keys.Key(place), 0);
}

// The restrictions on the four atoms of occupationwaves(), tested on reflection h k l m.
void ConstraintDerivatives::occupationwaves(const char* hklm) {
  load(::occupationwaves(), "restric O1 -14 O2\nrestric O3 -4 O4\n", "refine/mod31r/s.m50",
       std::string("   1   2   3   0   1052.2     33.5 1 0 1  0.0000\n"
                   "   1   2   3  -1     11.3      2.3 1 0 1  0.0000\n") +
           hklm + "     10.1      2.3 1 0 1  0.0000\n");
}

// A first-order satellite of a general main reflection: the wave amplitudes and their phases.
TEST_F(ConstraintDerivatives, OccupationWavesInThreePlusOneOnASatellite) {
  occupationwaves("   1   2   3   1");
  verify({
      {"identical waves: reference's sine", "osin1", "O1", 0.01f},
      {"identical waves: reference's cosine", "ocos1", "O1", 0.01f},
      {"identical waves: reference's coordinate", "x", "O1", 0.001f},
      {"identical waves: member's coordinate", "y", "O2", 0.001f},
      {"identical waves: member's occupancy", "ai", "O2", 0.01f},
      {"complementary waves: member's sine", "osin1", "O3", 0.01f},
      {"complementary waves: member's cosine", "ocos1", "O3", 0.01f},
      {"complementary waves: member's occupancy", "ai", "O3", 0.01f},
      {"complementary waves: member's coordinate", "z", "O3", 0.001f},
      {"complementary waves: reference's coordinate", "x", "O4", 0.001f},
      {"complementary waves: reference's occupancy", "ai", "O4", 0.01f},
  });
}

// The main reflection: the absolute terms.
TEST_F(ConstraintDerivatives, OccupationWavesInThreePlusOneOnAMainReflection) {
  occupationwaves("   1   2   3   0");
  verify({
      {"identical waves: reference's absolute term", "o", "O1", 0.01f},
      {"complementary waves: member's absolute term", "o", "O3", 0.01f},
      {"complementary waves: member's occupancy", "ai", "O3", 0.01f},
      {"complementary waves: reference's occupancy", "ai", "O4", 0.01f},
  });
}

class RunPreparation : public ConstraintDerivatives {};

TEST_F(RunPreparation, AnomalousTermsOfTheBasicDataGoToTheCalculation) {
  basicedits = {{"f' 0 f\" 0", "f' 0.3 f\" 0.5"}, {"f' 0 f\" 0", "f' 0.1 f\" 0.2"}};
  load(riding(), "");
  ASSERT_EQ(atomy.NAtFormula, 2);
  ASSERT_EQ(atomy.RefOfAnom, 0);
  // Not refined: the basic data's terms in the table of every data block.
  for (int b = 1; b <= std::max(atomy.NRad, 1); ++b) {
    EXPECT_FLOAT_EQ(atomy.FPrime(1, b), 0.3f) << b;
    EXPECT_FLOAT_EQ(atomy.FDoublePrime(1, b), 0.5f) << b;
    EXPECT_FLOAT_EQ(atomy.FPrime(2, b), 0.1f) << b;
    EXPECT_FLOAT_EQ(atomy.FDoublePrime(2, b), 0.2f) << b;
  }
  const float basic = fc();
  // Refined ("refofanom"): the calculation takes the table, not the basic data. f' and f'' of
  // type 1 raised in the table give what the same terms raised in the basic data give.
  atomy.RefOfAnom = atomy.RefOfAnomPhase(1) = 1;
  atomy.FPrime(1, 1) = 1.3f;
  atomy.FDoublePrime(1, 1) = 0.9f;
  const float refined = fc();
  atomy.RefOfAnom = atomy.RefOfAnomPhase(1) = 0;
  atomy.FFra(1, 1) = 1.3f;
  atomy.FFia(1, 1) = 0.9f;
  const float raised = fc();
  EXPECT_GT(std::fabs(raised - basic), 1e-3f * std::fabs(basic));
  EXPECT_NEAR(refined, raised, 1e-5f * std::fabs(raised));
}

// The slot of the atom named name (model atoms and their images included), 0 when there is
// none.
int slotof(const std::string& name) {
  for (int i = 1; i <= MaxAtom; ++i)
    if (usedpart(cm4.Atom(i)) == name) return i;
  return 0;
}

TEST_F(ConstraintDerivatives, PointGroupImagesRemadeBySetmol) {
  // Mol1 has the point group -1 about its reference point: image = 2 r - x, same ADP.
  load(molecules(), "");
  const int c1 = slotof("C1"), c2 = slotof("C2"), i1 = slotof("C1/1"), i2 = slotof("C2/1");
  ASSERT_GT(c1, 0);
  ASSERT_GT(i1, 0);
  ASSERT_GT(i2, 0);
  cm4.AtX(1, c1) += 0.02f;
  cm4.AtX(3, c1) -= 0.01f;
  cm4.Beta(4, c2) += 0.0005f;
  setmol(1, 0);
  const int m = 1;
  for (int l = 1; l <= 3; ++l)
    EXPECT_NEAR(cm4.AtX(l, i1), 2.f * molecp.MolRefPoint(l, m) - cm4.AtX(l, c1), 1e-6f) << l;
  for (int l = 1; l <= 6; ++l) EXPECT_NEAR(cm4.Beta(l, i2), cm4.Beta(l, c2), 1e-7f) << l;
}

}  // namespace
