// Site-symmetry restrictions of atoms and molecules: free parameters on every Wyckoff
// position of 30 groups against cctbx's site and ADP constraints and an independent count of
// the invariant anharmonic tensors, the restored values obeying the site operators, and the
// wave and TLS restrictions at an inversion centre.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "refine/equation_scratch.h"
#include "platform/blocks/konst.h"
#include "refine/constraints/atspec.h"
#include "refine/site_scratch.h"

using namespace vorn;

namespace {

// beta = F U: F11 = 2 pi^2 a*^2, F12 = 2 pi^2 a* b* ... of the cell (lengths, angles in degrees).
void setfactors(const double* cell) {
  const double ca = std::cos(cell[3] * kToRad), cb = std::cos(cell[4] * kToRad), cg = std::cos(cell[5] * kToRad);
  double g[3][3] = {{cell[0] * cell[0], cell[0] * cell[1] * cg, cell[0] * cell[2] * cb},
                    {0, cell[1] * cell[1], cell[1] * cell[2] * ca},
                    {0, 0, cell[2] * cell[2]}};
  g[1][0] = g[0][1];
  g[2][0] = g[0][2];
  g[2][1] = g[1][2];
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const double r[3] = {std::sqrt((g[1][1] * g[2][2] - g[1][2] * g[1][2]) / det),
                       std::sqrt((g[0][0] * g[2][2] - g[0][2] * g[0][2]) / det),
                       std::sqrt((g[0][0] * g[1][1] - g[0][1] * g[0][1]) / det)};
  const int pi[6] = {0, 1, 2, 0, 0, 1}, pj[6] = {0, 1, 2, 1, 2, 2};
  for (int c = 0; c < 6; ++c)
    metrics.UToBetaFactor(c + 1, 1, 1) = static_cast<float>(2. * kPi * kPi * r[pi[c]] * r[pj[c]]);
}

int freekeys(int first, int count) {
  int n = 0;
  for (int k = first; k < first + count; ++k) n += keys.Key(k) != 0 ? 1 : 0;
  return n;
}

class AtSpec : public eqtest::EquationTest {
 protected:
  // One atom "A" of ADP order adp (waves per kind nw) in an ndim-dimensional structure.
  int oneatom(int adp, int ndim = 3, std::vector<int> nw = {}) {
    modeltest::resetall();
    resetortho();
    resetwaves();
    modeltest::setdim(ndim);
    modeltest::AtomSpec a{"A"};
    a.adptype = adp;
    for (std::size_t k = 0; k < nw.size(); ++k) a.nw[k] = nw[k];
    const int i = modeltest::addatom(a);
    cm4.AtPart(i) = 1;
    cm4.NAtIndLen = cm4.NAtInd;
    for (int k = cm4.AtParFirst(i); k < cm4.AtParFirst(i) + cm4.AtParCount(i); ++k) keys.Key(k) = 1;
    resetequation();
    resetseteq();
    defaultrefine();
    return i;
  }
};

TEST_F(AtSpec, WyckoffPositionsOfThirtyGroups) {
  const auto groups = sitetest::readgroups();
  ASSERT_EQ(groups.size(), 30u);
  openlisting();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> diag(0.5f, 1.5f), off(-0.3f, 0.3f);
  int sites = 0;
  for (const auto& g : groups) {
    for (const auto& st : g.sites) {
      const int i = oneatom(4);
      sitetest::setops(g.ops, g.centring);
      setfactors(g.cell);
      cm4.AdpInB = 0;  // presented as U: the equations hold for U
      savephase();
      for (int c = 1; c <= 3; ++c) cm4.AtX(c, i) = static_cast<float>(st.x[c - 1]);
      for (int c = 1; c <= 6; ++c) cm4.Beta(c, i) = (c <= 3 ? diag(rng) : off(rng)) * 0.01f;
      for (int c = 1; c <= 10; ++c) cm4.C3(c, i) = off(rng);
      for (int c = 1; c <= 15; ++c) cm4.D4(c, i) = off(rng);
      const std::string where = g.symbol + " " + st.letter;
      atspec(i, i, 0, 0, 0);
      ASSERT_EQ(units.ErrFlag, 0) << where;
      apeq(0, 0, 0);
      const int f = cm4.AtParFirst(i);
      EXPECT_EQ(freekeys(f + 1, 3), st.nxyz) << where;
      EXPECT_EQ(freekeys(f + 4, 6), st.nadp) << where;
      EXPECT_EQ(freekeys(f + 10, 10), st.nc) << where;
      EXPECT_EQ(freekeys(f + 20, 15), st.nd) << where;
      // Every site operator keeps the restored position and ADP.
      const float x[3] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)};
      float b[3][3];
      const int pi[6] = {0, 1, 2, 0, 0, 1}, pj[6] = {0, 1, 2, 1, 2, 2};
      for (int c = 0; c < 6; ++c) b[pi[c]][pj[c]] = b[pj[c]][pi[c]] = cm4.Beta(c + 1, i);
      for (const auto& op : g.ops)
        for (const auto& cen : g.centring) {
          float y[3];
          bool site = true;
          for (int r = 0; r < 3; ++r) {
            y[r] = static_cast<float>(op.tr[r] + cen[r]);
            for (int c = 0; c < 3; ++c) y[r] += op.rot[r * 3 + c] * x[c];
            const float d = y[r] - x[r];
            site = site && std::fabs(d - std::round(d)) < 1e-4f;
          }
          if (!site) continue;
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
              double v = 0.;
              for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) v += op.rot[r * 3 + k] * b[k][l] * op.rot[c * 3 + l];
              EXPECT_NEAR(v, b[r][c], 1e-5) << where;
            }
        }
      ++sites;
    }
  }
  EXPECT_EQ(sites, 309);
}

// The groups with an inversion through the origin, stored without it (the inversion implied):
// the same free counts as with every operator stored.
TEST_F(AtSpec, ImpliedInversionGivesTheSameCounts) {
  const auto groups = sitetest::readgroups();
  openlisting();
  int centric = 0;
  for (const auto& g : groups) {
    bool origin = false;
    std::vector<sitetest::Op> proper;
    for (const auto& op : g.ops) {
      const auto& r = op.rot;
      const int det = r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) +
                      r[2] * (r[3] * r[7] - r[4] * r[6]);
      bool zero = true;
      for (double t : op.tr) zero = zero && std::fabs(t - std::round(t)) < 1e-9;
      if (det < 0 && zero && r[0] == -1 && r[4] == -1 && r[8] == -1) origin = true;
      if (det > 0) proper.push_back(op);
    }
    if (!origin) continue;
    ++centric;
    for (const auto& st : g.sites) {
      const int i = oneatom(3);
      sitetest::setops(proper, g.centring);
      symm.ICentro = 1;
      setfactors(g.cell);
      savephase();
      for (int c = 1; c <= 3; ++c) cm4.AtX(c, i) = static_cast<float>(st.x[c - 1]);
      atspec(i, i, 0, 0, 0);
      const int f = cm4.AtParFirst(i);
      const std::string where = g.symbol + " " + st.letter;
      EXPECT_EQ(freekeys(f + 1, 3), st.nxyz) << where;
      EXPECT_EQ(freekeys(f + 4, 6), st.nadp) << where;
      EXPECT_EQ(freekeys(f + 10, 10), st.nc) << where;
    }
  }
  EXPECT_GT(centric, 10);
}

TEST_F(AtSpec, FullEquationStoreDropsTheRestrictions) {
  const auto groups = sitetest::readgroups();
  openlisting();
  const int i = oneatom(2);
  sitetest::setops(groups[8].ops, groups[8].centring);  // P4/mmm
  savephase();
  cm4.AtX(1, i) = cm4.AtX(2, i) = 0.2f;
  cm4.AtX(3, i) = 0.3f;
  equation.NEq = MxEq;
  messages();
  atspec(i, i, 0, 0, 0);
  EXPECT_EQ(equation.NEq, MxEq);
  const std::string shown = messages();
  EXPECT_TRUE(eqtest::shows(shown, "the number of equations exceeds the limit")) << shown;
  EXPECT_TRUE(eqtest::shows(shown, "Symmetry restrictions for atom/moleculeA will be omitted")) << shown;
  EXPECT_EQ(keys.Key(cm4.AtParFirst(i) + 2), 1);
}

TEST_F(AtSpec, HarmonicWavesForOrthogonalisedFunctions) {
  // Functions 2k and 2k+1 are the sine and cosine of harmonic k; function 1 the constant.
  struct Case {
    std::vector<int> selected;
    int w, harmonics;
  };
  for (const Case& c : {Case{{}, 3, 3}, Case{{2, 3, 4, 5}, 2, 2}, Case{{2, 5, 7, 8}, 2, 4}}) {
    resetortho();
    units.ErrFlag = 0;
    for (int f : c.selected) ortho.OrthoUse(f, 1) = 1;
    EXPECT_EQ(kmodzort("A", c.w, c.selected.empty() ? 0 : 1), c.harmonics);
    EXPECT_EQ(units.ErrFlag, 0);
  }
  resetortho();
  messages();
  EXPECT_EQ(kmodzort("A", 1, 1), 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(eqtest::shows(messages(), "the maximum number of waves is toosmall to describe"));
  units.ErrFlag = 0;
}

TEST_F(AtSpec, MirrorMakesTheLaterCoordinateDependent) {
  // P4/mmm, site x, x, z: y = x with y dependent, and no equation left for the others.
  const auto groups = sitetest::readgroups();
  openlisting();
  for (const auto& g : groups) {
    if (g.symbol != "P4/mmm") continue;
    const int i = oneatom(1);
    sitetest::setops(g.ops, g.centring);
    savephase();
    cm4.AtX(1, i) = 0.2f;
    cm4.AtX(2, i) = 0.2f;
    cm4.AtX(3, i) = 0.3f;
    atspec(i, i, 0, 0, 0);
    const int f = cm4.AtParFirst(i);
    EXPECT_EQ(keys.Key(f + 1), 1);
    EXPECT_EQ(keys.Key(f + 2), 0);
    EXPECT_EQ(keys.Key(f + 3), 1);
    ASSERT_EQ(equation.NEq, 1);
    EXPECT_EQ(eqtest::used(equation.EqDepName(1)), "y");
    EXPECT_EQ(eqtest::used(equation.EqIndName(1, 1)), "x");
    EXPECT_FLOAT_EQ(equation.EqCoef(1, 1), 1.f);
    const auto lines = listing();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "y[A]=x[A]"), lines.end());
  }
}

// Inversion through the origin of a (3+1)-dimensional group, the operators by rows.
std::vector<sitetest::Op> inversion4() {
  sitetest::Op e{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
  sitetest::Op m{{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1}, {0, 0, 0, 0}};
  return {e, m};
}

TEST_F(AtSpec, InversionCentreOfASuperspaceGroup) {
  openlisting();
  const int i = oneatom(2, 4, {1, 1, 1});
  sitetest::setops(inversion4(), {}, 4);
  waves.KWave(1, 1, 1) = 1;
  savephase();
  for (int c = 1; c <= 3; ++c) {
    cm4.PosSin(c, 1, i) = 0.01f * c;
    cm4.PosCos(c, 1, i) = 0.02f * c;
  }
  atspec(i, i, 0, 0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  int nw[7] = {1, 1, 1, 0, 0, 0, 0}, e[10];
  atomkeygroups(2, 0, 0, nw, e);
  const int f = cm4.AtParFirst(i) - 1;  // + compressed index
  EXPECT_EQ(freekeys(f + 2, 3), 0);                // x, y, z fixed at the centre
  EXPECT_EQ(freekeys(f + 5, 6), 6);                // ADP free
  EXPECT_EQ(keys.Key(f + e[1] + 1), 1);            // "o"
  EXPECT_EQ(keys.Key(f + e[1] + 2), 0);            // occupation sine
  EXPECT_EQ(keys.Key(f + e[1] + 3), 1);            // occupation cosine
  EXPECT_EQ(freekeys(f + e[2] + 1, 3), 3);         // position sine
  EXPECT_EQ(freekeys(f + e[2] + 4, 3), 0);         // position cosine
  EXPECT_EQ(freekeys(f + e[3] + 1, 6), 0);         // ADP sine
  EXPECT_EQ(freekeys(f + e[3] + 7, 6), 6);         // ADP cosine
  for (int c = 1; c <= 3; ++c) {
    EXPECT_FLOAT_EQ(cm4.PosSin(c, 1, i), 0.01f * c);
    EXPECT_EQ(cm4.PosCos(c, 1, i), 0.f);
  }
}

TEST_F(AtSpec, WaveSetNotClosed) {
  // (3+2): the operator swaps q1 and q2, the atom has only the wave of q1.
  openlisting();
  const int i = oneatom(2, 5, {0, 1});
  sitetest::Op e{{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}};
  sitetest::Op s{{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}};
  sitetest::setops({e, s}, {}, 5);
  waves.KWave(1, 1, 1) = 1;
  waves.KWave(2, 2, 1) = 1;
  savephase();
  cm4.AtX(1, i) = cm4.AtX(2, i) = 0.1f;
  cm4.AtX(3, i) = 0.3f;
  messages();
  atspec(i, i, 0, 0, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string shown = messages();
  EXPECT_TRUE(eqtest::shows(shown, "the set of modulation waves isn't closed")) << shown;
  EXPECT_TRUE(eqtest::shows(shown, "Select another set and try again")) << shown;
}

TEST_F(AtSpec, GeneralPositionGivesNoEquation) {
  openlisting();
  const auto groups = sitetest::readgroups();
  const int i = oneatom(2);
  sitetest::setops(groups[4].ops, groups[4].centring);  // Pmmm
  savephase();
  cm4.AtX(1, i) = 0.11f;
  cm4.AtX(2, i) = 0.23f;
  cm4.AtX(3, i) = 0.37f;
  atspec(i, i, 0, 0, 0);
  EXPECT_EQ(equation.NEq, 0);
  EXPECT_EQ(freekeys(cm4.AtParFirst(i), cm4.AtParCount(i)), cm4.AtParCount(i));
}

TEST_F(AtSpec, MultipolesByLocalPointGroup) {
  // mmm: no dipole populations, two of the quadrupole ones (P20, P22+); "1" restricts none.
  openlisting();
  baskeys.MultipoleModel = 1;
  for (const char* pg : {"mmm", "1"}) {
    modeltest::resetall();
    modeltest::AtomSpec a{"A"};
    a.multorder = 4;
    const int i = modeltest::addatom(a);
    cm4.AtPart(i) = 1;
    cm4.AtLocPG(i) = tofield(pg, 8);
    for (int k = cm4.AtParFirst(i); k < cm4.AtParFirst(i) + cm4.AtParCount(i); ++k) keys.Key(k) = 1;
    resetequation();
    symm.NSymm = 1;
    symm.SymmRot3(1, 1, 1, 1, 1) = symm.SymmRot3(2, 2, 1, 1, 1) = symm.SymmRot3(3, 3, 1, 1, 1) = 1.f;
    multspec(i, i);
    const int p1 = cm4.AtParFirst(i) + 10 + 5;  // after the basic group, Pc, Pv, kappa, kappa', P00
    if (std::string(pg) == "mmm") {
      EXPECT_EQ(freekeys(p1, 3), 0);
      EXPECT_EQ(freekeys(p1 + 3, 5), 2);
      EXPECT_EQ(keys.Key(p1 + 3), 1);  // P20
    } else {
      EXPECT_EQ(freekeys(p1, 8), 8);
    }
  }
  baskeys.MultipoleModel = 0;
}

TEST_F(AtSpec, ModelAtomsInTheMoleculesFrame) {
  // A model atom restricted through its generated image: the crystal mirror y -> -y seen in a
  // frame turned by 90 degrees about z fixes the model x; the molecule's own mirror fixes y.
  struct Case {
    bool turned;  // the position turned, the group Pm; else unturned, P1 with the molecule's mirror
    int fixed;    // model coordinate fixed at 0
    int zeroadp[2];
  };
  openlisting();
  for (const Case& c : {Case{true, 1, {4, 5}}, Case{false, 2, {4, 6}}}) {
    modeltest::resetall();
    resetequation();
    resetseteq();
    const int P = modeltest::addmolecule("Mol", 0, 1, {modeltest::PosSpec{}});
    const int a = 501;
    cm4.NAtMol = 1;
    cm4.Atom(a) = tofield("Cm", 8);
    cm4.AdpType(a) = 2;
    cm4.AtPart(a) = cm4.AtPhase(a) = 1;
    cm4.AtParFirst(a) = 30000;
    cm4.AtParCount(a) = 10;
    molecp.NMolAt(1) = 1;
    for (int k = 30000; k < 30010; ++k) keys.Key(k) = 1;
    const float model[3] = {c.turned ? 0.f : 0.3f, c.turned ? 0.3f : 0.f, 0.2f};
    for (int q = 1; q <= 3; ++q) cm4.AtX(q, a) = model[q - 1];
    for (int q = 1; q <= 6; ++q) cm4.Beta(q, a) = 0.01f * q;
    // Rm by columns (90 degrees about z: x -> y) and its inverse; slot 1 the generated atom.
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, back[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int e = 0; e < 9; ++e) {
      (&molecd.RotMol(1, 1, P))[e] = c.turned ? turn[e] : unit[e];
      (&molecd.RotMolInv(1, 1, P))[e] = c.turned ? back[e] : unit[e];
    }
    for (int r = 1; r <= 3; ++r) {
      float v = 0.f;
      for (int q = 1; q <= 3; ++q) v += molecd.RotMol(r, q, P) * model[q - 1];
      cm4.AtX(r, 1) = v;
    }
    sitetest::Op e{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}, m{{1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0}};
    if (c.turned) {
      sitetest::setops({e, m}, {});
    } else {
      sitetest::setops({e}, {});
      molecc.MolPgN(1) = 2;
      for (int r = 1; r <= 3; ++r)
        for (int q = 1; q <= 3; ++q) {
          molecc.MolPgRot(r, q, 1, 1) = r == q ? 1.f : 0.f;
          molecc.MolPgRot(r, q, 2, 1) = r == q ? (r == 2 ? -1.f : 1.f) : 0.f;
        }
    }
    cm4.AdpInB = 1;
    savephase();
    atspec(a, a, P, 1, 1);
    ASSERT_EQ(units.ErrFlag, 0);
    for (int q = 1; q <= 3; ++q) EXPECT_EQ(keys.Key(30000 + q), q == c.fixed ? 0 : 1) << c.turned << q;
    EXPECT_EQ(cm4.AtX(c.fixed, a), 0.f);
    for (int q = 1; q <= 6; ++q) {
      const bool zero = q == c.zeroadp[0] || q == c.zeroadp[1];
      EXPECT_EQ(keys.Key(30003 + q), zero ? 0 : 1) << c.turned << " U" << q;
      if (zero) { EXPECT_EQ(cm4.Beta(q, a), 0.f); }
    }
  }
}

TEST_F(AtSpec, MoleculeAtAnInversionCentre) {
  // TLS at an inversion centre: the translation and the nine S terms fixed at 0, T and L free.
  openlisting();
  modeltest::resetall();
  const int P = modeltest::addmolecule("Mol", 1, 1, {modeltest::PosSpec{}});
  molecp.NMolAt(1) = 0;
  molecp.PosAi(P) = 1.f;
  for (int c = 1; c <= 9; ++c) molecp.PosS(c, P) = 0.01f * c;
  for (int c = 1; c <= 3; ++c) molecd.RotMol(c, c, P) = molecd.RotMolInv(c, c, P) = 1.f;
  const int f = molecp.PosParFirst(P);
  for (int k = f; k < f + molecp.PosParCount(P); ++k) keys.Key(k) = 1;
  resetequation();
  resetseteq();
  const auto groups = sitetest::readgroups();
  sitetest::setops(groups[0].ops, groups[0].centring);  // P-1
  savephase();
  molspec(1, 1);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(freekeys(f + 1, 3), 3);   // angles
  EXPECT_EQ(freekeys(f + 4, 3), 0);   // translation
  EXPECT_EQ(freekeys(f + 7, 12), 12); // T and L
  EXPECT_EQ(freekeys(f + 19, 9), 0);  // S
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(molecp.PosS(c, P), 0.f);
  int sequations = 0;
  const auto lines = listing();
  for (const std::string& l : lines)
    if (l.size() > 1 && l[0] == 's' && l.find("[Mol#1]=0") != std::string::npos) ++sequations;
  EXPECT_EQ(sequations, 9);
}

}  // namespace
